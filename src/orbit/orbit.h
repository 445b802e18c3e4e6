#pragma once
// The orbit table and the maths of one orbit tick. Plain C++, no Qt.
#include <array>
#include <cmath>
#include <cstdint>

// One orbiting body.
struct OrbitBody {
    std::int16_t radius = 0; // px, from the orbit centre to the placed point
    double period = 0;       // orbit ticks per revolution, signed; negative runs clockwise
    double counter = 0;      // orbit ticks taken in the current revolution
};

using OrbitTable = std::array<OrbitBody, 5>;

namespace orbit {

inline constexpr double FullTurn = 6.28318530717958;     // a little less than 2 pi
inline constexpr double QuarterTurn = 1.570796326794895; // a little less than pi / 2

// The load-time table: radii 40..180, periods -200..-1000, counters 0.
OrbitTable initialTable();

// A tick's count: back to 0 at the period's magnitude, else one further.
void stepCounter(OrbitBody &body);

// The body's angle: counter * FullTurn / period - QuarterTurn, in that order.
double phase(const OrbitBody &body);

struct Offset {
    double dx = 0; // px
    double dy = 0; // px
};
// The body's offset from the orbit's centre: radius * cos(theta), radius * sin(theta).
Offset offset(const OrbitBody &body, double theta);

// The body's left and top, from the sun's geometry as read.
float placeLeft(double sunWidth, double sunLeft, double dx);
float placeTop(double sunHeight, double sunTop, double dy);

// The models' checked arithmetic: a zero divisor is a division by zero and a NaN an invalid
// operation (std::domain_error), an infinity an overflow (std::overflow_error). The throwing
// paths stay out of line, so that a check on the hot path is a compare and a branch.
[[noreturn, gnu::noinline, gnu::cold]] void failDivisionByZero();
[[noreturn, gnu::noinline, gnu::cold]] void failInvalid();
[[noreturn, gnu::noinline, gnu::cold]] void failOverflow();

inline double checked(double value)
{
    if (!std::isfinite(value)) [[unlikely]] {
        if (std::isnan(value))
            failInvalid();
        failOverflow();
    }
    return value;
}

inline double dividedBy(double numerator, double denominator)
{
    if (denominator == 0) [[unlikely]]
        failDivisionByZero();
    return checked(numerator / denominator);
}

} // namespace orbit
