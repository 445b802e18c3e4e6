/*
 * Changes the unit that the orbits count in and clears the clock fields the new scale no longer
 * shows moving. A table gives the factor for each pair of scales, and periods and counters take
 * the same one, so their ratio, and with it each body's angle, holds but for rounding.
 */
#include "timescale.h"

#include <cmath>
#include <stdexcept>

namespace calendar {

namespace {

// Rows: old scale, columns: new scale; Seconds, Minutes, Days in turn.
constexpr Rescale factors[3][3] = {
    {{Rescale::None, 1}, {Rescale::Divide, 60}, {Rescale::Divide, 43200}},
    {{Rescale::Multiply, 60}, {Rescale::None, 1}, {Rescale::Divide, 720}},
    {{Rescale::Multiply, 43200}, {Rescale::Multiply, 720}, {Rescale::None, 1}},
};

int indexOf(TimeScale scale)
{
    switch (scale) {
    case TimeScale::Seconds:
        return 0;
    case TimeScale::Minutes:
        return 1;
    case TimeScale::Days:
        return 2;
    }
    // Reached by a value cast from outside the enumerators, which would otherwise index past the
    // table.
    throw std::invalid_argument("unknown time scale");
}

double scaled(double value, Rescale r)
{
    switch (r.op) {
    case Rescale::Multiply:
        return orbit::checked(value * r.factor);
    case Rescale::Divide:
        return orbit::dividedBy(value, r.factor);
    case Rescale::None:
        break;
    }
    return orbit::checked(value);
}

} // namespace

Rescale rescaleFor(TimeScale from, TimeScale to)
{
    return factors[indexOf(from)][indexOf(to)];
}

void rescale(OrbitTable &table, Rescale r)
{
    // Choosing the current scale again leaves the values as they are, unchecked too.
    if (r.op == Rescale::None)
        return;
    for (OrbitBody &body : table)
        body.period = scaled(body.period, r);
    for (OrbitBody &body : table)
        body.counter = scaled(body.counter, r);
}

void resetFinerFields(ClockFields &fields, TimeScale to)
{
    // Day, month and year are kept at every scale.
    switch (to) {
    case TimeScale::Seconds:
        return;
    case TimeScale::Minutes:
        fields.setText(Field::Seconds, "00");
        return;
    case TimeScale::Days:
        fields.setText(Field::Seconds, "00");
        fields.setText(Field::Minutes, "00");
        fields.setText(Field::Hours, "0");
        return;
    }
    throw std::invalid_argument("unknown time scale");
}

void switchScale(TimeScale from, TimeScale to, OrbitTable &table, ClockFields &fields)
{
    // The arithmetic can throw, so it runs before any clock text is reset.
    rescale(table, rescaleFor(from, to));
    resetFinerFields(fields, to);
}

} // namespace calendar
