#pragma once
// The floors' five bodies: where each stands after its counter's ticks, the program's own
// circles and periods without its toolkit.
#include <QPointF>

#include <array>
#include <cmath>
#include <numbers>

namespace floororbits {

inline constexpr int BodyCount = 5;
inline constexpr QPointF Centre(298, 305);
inline constexpr std::array<double, BodyCount> Radii = {40, 60, 90, 130, 180};
inline constexpr std::array<double, BodyCount> Periods = {200, 400, 600, 800, 1000};

// One tick of body I: its counter one further, and the centre it then stands at.
inline QPointF step(std::array<double, BodyCount> &counters, size_t i)
{
    counters[i] = std::fmod(counters[i] + 1, Periods[i]);
    const double angle = 2 * std::numbers::pi * counters[i] / Periods[i] - std::numbers::pi / 2;
    return Centre + Radii[i] * QPointF(std::cos(angle), std::sin(angle));
}

} // namespace floororbits
