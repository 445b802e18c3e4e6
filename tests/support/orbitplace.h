#pragma once
// Where the main window places a body: the orbit maths with the sun's geometry as the
// window reads it, without a window.
#include "orbit.h"

namespace orbitplace {

// The sun element's rectangle, px; by default where the main window lays it out.
struct SunGeometry {
    double left = 284;
    double top = 291;
    double width = 28;
    double height = 29;
};

// A body element's top-left corner, px.
struct Placement {
    float left = 0;
    float top = 0;
};

inline Placement place(const OrbitBody &body, const SunGeometry &sun = {})
{
    const orbit::Offset d = orbit::offset(body, orbit::phase(body));
    return {orbit::placeLeft(sun.width, sun.left, d.dx), orbit::placeTop(sun.height, sun.top, d.dy)};
}

} // namespace orbitplace
