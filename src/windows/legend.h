#pragma once
// The legend strip along the bottom of the main and close-up windows: an icon for each body,
// drawn as the body is drawn in the porthole. Both windows make their icons here.
#include "pictures.h"
#include "toolkit.h"

#include <QColor>
#include <QRect>

#include <array>

namespace legend {

// How a body is drawn: its picture stretched to its box, or else a black-ringed circle.
struct BodyLook {
    const char *picture; // a built-in picture, or nullptr for a circle
    QColor fill;         // the circle's inside
};

// Bodies pl1 to pl5.
inline constexpr std::array<BodyLook, 5> Looks = {{
    {pictures::main::Planet1, QColor()},
    {nullptr, QColor(0x41, 0x50, 0x63)},
    {nullptr, QColor(0x5e, 0x44, 0x31)},
    {pictures::main::Planet4, QColor()},
    {nullptr, QColor(0x40, 0x40, 0x40)},
}};

// The icons pl1i to pl5i, client coordinates.
inline constexpr std::array<QRect, 5> IconRects = {{
    {462, 567, 13, 12},
    {508, 567, 14, 14},
    {562, 564, 20, 20},
    {630, 561, 24, 25},
    {736, 567, 13, 14},
}};

// Makes the icon of body n (1 to 5), named "pl<n>i", on top of the window's elements so far.
toolkit::Element *addIcon(toolkit::Window *window, int body);

} // namespace legend
