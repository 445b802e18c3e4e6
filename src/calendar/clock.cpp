/*
 * Keeps time in decimal text: tick reads and writes the fields through ClockFields and holds
 * nothing itself between calls. It first advances one field by the scale's step, then tests the
 * fields from seconds up to months; one past its limit is reset and adds one to the next. The
 * tests and sums go through exceeds and advanced, which throw std::invalid_argument unless a text
 * is all decimal digits.
 */
#include "clock.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace calendar {

namespace {

// A field text that is not a plain decimal number can only come from a fault elsewhere.
[[noreturn, gnu::noinline, gnu::cold]] void failNotDecimal()
{
    throw std::invalid_argument("clock field is not a decimal number");
}

void requireDecimal(std::string_view digits)
{
    // The loop below would pass an empty text, so it is refused here.
    if (digits.empty())
        failNotDecimal();
    for (const char c : digits) {
        if (c < '0' || c > '9')
            failNotDecimal();
    }
}

std::string_view withoutLeadingZeros(std::string_view digits)
{
    const auto first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

void advance(ClockFields &fields, Field field, unsigned n)
{
    fields.setText(field, advanced(fields.text(field), n));
}

// Only the carries into the minutes and the hours add a leading zero.
void padSingleDigit(ClockFields &fields, Field field)
{
    const std::string text = fields.text(field);
    if (text.size() == 1)
        fields.setText(field, '0' + text);
}

bool fieldExceeds(const ClockFields &fields, Field field, unsigned limit)
{
    return exceeds(fields.text(field), limit);
}

} // namespace

bool exceeds(std::string_view digits, unsigned limit)
{
    requireDecimal(digits);
    const std::string_view significant = withoutLeadingZeros(digits);
    // Ten where unsigned has 32 bits. A longer number is above any limit, and one that passes the
    // length test cannot overflow the 64-bit value.
    constexpr std::size_t limitDigits = std::numeric_limits<unsigned>::digits10 + 1;
    if (significant.size() > limitDigits)
        return true;
    std::uint64_t value = 0;
    for (const char c : significant)
        value = value * 10 + std::uint64_t(c - '0');
    return value > limit;
}

std::string advanced(std::string_view digits, unsigned n)
{
    requireDecimal(digits);
    const std::string_view significant = withoutLeadingZeros(digits);

    // Written least significant digit first, then turned around.
    std::size_t nDigits = 1;
    for (unsigned rest = n / 10; rest != 0; rest /= 10)
        ++nDigits;
    std::string sum;
    sum.reserve(std::max(significant.size(), nDigits) + 1);
    // The whole of n enters as the carry at the units: "95" and 10 make 15, so 5 carry 1, then 10,
    // so 0 carry 1, and the second loop writes the 1: "105".
    std::uint64_t carry = n;
    for (auto it = significant.rbegin(); it != significant.rend(); ++it) {
        const std::uint64_t place = std::uint64_t(*it - '0') + carry;
        sum.push_back(char('0' + place % 10));
        carry = place / 10;
    }
    while (carry != 0) {
        sum.push_back(char('0' + carry % 10));
        carry /= 10;
    }
    // Zeros were stripped from the input, so "00" plus 0 arrives here with no digit at all.
    if (sum.empty())
        sum.push_back('0');
    std::reverse(sum.begin(), sum.end());
    return sum;
}

void tick(ClockFields &fields, TimeScale scale)
{
    switch (scale) {
    case TimeScale::Seconds:
        advance(fields, Field::Seconds, 10);
        break;
    case TimeScale::Minutes:
        advance(fields, Field::Minutes, 10);
        break;
    case TimeScale::Days:
        advance(fields, Field::Day, 1);
        break;
    default:
        // Thrown before any field has been written.
        throw std::invalid_argument("unknown time scale");
    }

    // Finest field first, so that one tick can carry all the way: 23:59:50 on day 30 of month 12
    // becomes 0:00:00 on day 1 of month 1, a year later.
    if (fieldExceeds(fields, Field::Seconds, 59)) {
        fields.setText(Field::Seconds, "00");
        advance(fields, Field::Minutes, 1);
        padSingleDigit(fields, Field::Minutes);
    }
    if (fieldExceeds(fields, Field::Minutes, 59)) {
        fields.setText(Field::Minutes, "00");
        advance(fields, Field::Hours, 1);
        padSingleDigit(fields, Field::Hours);
    }
    if (fieldExceeds(fields, Field::Hours, 23)) {
        fields.setText(Field::Hours, "0");
        advance(fields, Field::Day, 1);
    }
    if (fieldExceeds(fields, Field::Day, 30)) {
        fields.setText(Field::Day, "1");
        advance(fields, Field::Month, 1);
    }
    if (fieldExceeds(fields, Field::Month, 12)) {
        fields.setText(Field::Month, "1");
        advance(fields, Field::Year, 1);
    }
}

} // namespace calendar
