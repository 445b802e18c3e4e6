#pragma once
// Switching the time scale: rescales the orbit table and resets the finer clock fields.
#include "clock.h"
#include "orbit.h"

namespace calendar {

struct Rescale {
    enum Op { None, Multiply, Divide } op = None;
    double factor = 1;
};

// The factor for a switch: 60 between Seconds and Minutes, 720 between Minutes
// and Days, 43200 between Seconds and Days; None for the same scale.
Rescale rescaleFor(TimeScale from, TimeScale to);

// Applies a rescale to the ten values in order: periods 1-5, then counters 1-5.
void rescale(OrbitTable &table, Rescale r);

// Writes the reset texts of the clock fields finer than the new scale.
void resetFinerFields(ClockFields &fields, TimeScale to);

// What a click on a scale button does to the orbits and the clock (the caller sets the
// outlines and the scale).
void switchScale(TimeScale from, TimeScale to, OrbitTable &table, ClockFields &fields);

} // namespace calendar
