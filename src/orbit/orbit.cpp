/*
 * Turns a body's tick count into a place on its circle round the sun: stepCounter, phase, offset,
 * then placeLeft and placeTop. Results pass through checked, so a NaN or an infinity throws at the
 * step that made it.
 */
#include "orbit.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orbit {

void failDivisionByZero()
{
    throw std::domain_error("division by zero");
}

void failInvalid()
{
    throw std::domain_error("invalid floating-point operation");
}

void failOverflow()
{
    throw std::overflow_error("overflow");
}

} // namespace orbit

namespace {

using orbit::checked;
using orbit::dividedBy;
using orbit::failOverflow;

// A double outside the float range has no single-precision value.
inline float toSingle(double value)
{
    checked(value);
    // NaN compares false here, hence the check before it.
    if (std::fabs(value) > double(std::numeric_limits<float>::max())) [[unlikely]]
        failOverflow();
    return float(value);
}

} // namespace

namespace orbit {

OrbitTable initialTable()
{
    return {{
        {40, -200, 0},
        {60, -400, 0},
        {90, -600, 0},
        {130, -800, 0},
        {180, -1000, 0},
    }};
}

void stepCounter(OrbitBody &body)
{
    // Matches a period of either sign. With -200 the counter climbs to 200, and the next tick
    // returns it to 0.
    const double negated = checked(-body.counter);
    if (negated == body.period || body.counter == body.period)
        body.counter = 0;
    else
        body.counter = checked(body.counter + 1);
}

double phase(const OrbitBody &body)
{
    const double turned = checked(body.counter * FullTurn);
    const double fraction = dividedBy(turned, body.period);
    // The quarter turn starts a body straight above the centre. With period -200, counter 50 gives
    // about minus pi, so dx is -radius.
    return checked(fraction - QuarterTurn);
}

Offset offset(const OrbitBody &body, double theta)
{
    const double radius = body.radius;
    const double dx = checked(radius * checked(std::cos(theta)));
    const double dy = checked(radius * checked(std::sin(theta)));
    return {dx, dy};
}

float placeLeft(double sunWidth, double sunLeft, double dx)
{
    const double half = dividedBy(sunWidth, 2);
    const double centre = checked(half + sunLeft);
    // Subtracting dx puts that body on the right, a quarter turn clockwise.
    return toSingle(centre - dx);
}

float placeTop(double sunHeight, double sunTop, double dy)
{
    const double half = dividedBy(sunHeight, 2);
    const double centre = checked(half + sunTop);
    return toSingle(centre + dy);
}

} // namespace orbit
