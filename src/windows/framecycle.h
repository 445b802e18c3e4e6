#pragma once
// The animations of the message and close-up windows: four frames held by hidden picture
// elements, shown in turn by one visible picture element.
#include "toolkit.h"

#include <array>
#include <cstdint>

// One tick: the step counter goes 1, 2, 3, 4 and the shown element takes that holder's
// picture (shared, not copied); at 4 the counter wraps to 0, so the next tick shows frame 1.
inline void showNextFrame(std::uint8_t &frame, const std::array<toolkit::Picture *, 4> &holders,
                          toolkit::Picture *shown)
{
    ++frame;
    shown->setPicture(holders[frame - 1]->picture());
    if (frame == 4)
        frame = 0;
}
