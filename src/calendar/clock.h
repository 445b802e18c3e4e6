#pragma once
// The calendar clock. Its only state is the six field texts, reached through
// ClockFields so that a window keeps them in labels and a test in an array.
#include <cstdint>
#include <string>
#include <string_view>

enum class TimeScale : std::uint8_t { Seconds = 1, Minutes = 2, Days = 3 };

namespace calendar {

enum class Field { Hours, Minutes, Seconds, Day, Month, Year };

class ClockFields {
public:
    virtual ~ClockFields() = default;
    virtual std::string text(Field field) const = 0;
    virtual void setText(Field field, const std::string &text) = 0;
};

// Reads a field text as a decimal number of any length (leading zeros allowed)
// and compares it with a limit.
bool exceeds(std::string_view digits, unsigned limit);

// The decimal sum of a field text and n, written without sign or leading zero.
std::string advanced(std::string_view digits, unsigned n);

// One tick of the clock: the scale's advance, then the five carries in order.
void tick(ClockFields &fields, TimeScale scale);

} // namespace calendar
