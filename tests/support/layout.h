#pragma once
// Where things stand in the program's windows, in client coordinates, and what tells
// the chosen time scale apart on the screen.
#include "screenimage.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

namespace layout {

// The main window: outer size and frame.
inline constexpr QSize MainSize(800, 600);
inline constexpr int MainFrame = 1;
inline constexpr QRect MainClient(0, 0, 798, 598);
inline constexpr QPoint CloseGlyph(784, 11);
inline constexpr QPoint MinimiseGlyph(771, 12);
inline constexpr QPoint Image3(46, 558); // the picture that brings the message back
inline constexpr QPoint Planet4Icon(642, 573); // double-clicked for the close-up
inline constexpr QRect DateLabels(596, 307, 133, 22); // day, month and year

// The three time-scale buttons: the face that takes the click, where its outline is drawn.
struct ScaleButton {
    const char *face;
    QRect rect;
};
inline constexpr std::array<ScaleButton, 3> ScaleButtons = {{
    {"10sec", {733, 277, 55, 16}},
    {"10min", {733, 296, 55, 16}},
    {"1den", {733, 315, 55, 16}},
}};
enum Scale { Seconds, Minutes, Days };

// The share of the straight runs of a button's top and bottom edges that are white.
inline double whiteEdgeShare(const QImage &client, const QRect &button)
{
    constexpr int Corner = 5; // the rounded corners are left out
    int white = 0, all = 0;
    for (int y : {button.top(), button.bottom()}) {
        for (int x = button.left() + Corner; x <= button.right() - Corner; ++x) {
            ++all;
            white += screenimage::similar(client.pixel(x, y), qRgb(255, 255, 255), 16);
        }
    }
    return double(white) / all;
}

// The one button whose outline shows, or -1 when none or several do.
inline int outlinedButton(const QImage &client)
{
    int shown = -1;
    for (int i = 0; i < int(ScaleButtons.size()); ++i) {
        const double share = whiteEdgeShare(client, ScaleButtons[i].rect);
        if (share >= 0.9) {
            if (shown >= 0)
                return -1;
            shown = i;
        } else if (share > 0.1) {
            return -1; // half drawn
        }
    }
    return shown;
}

// The close-up window: the main window's size and frame, its own glyphs and legend icon.
inline constexpr QPoint ZoomClose(789, 8);
inline constexpr QPoint ZoomMinimise(771, 12);
inline constexpr QPoint ZoomPlanet4Icon(642, 573);
inline constexpr QRect ZoomPlanetBox(27, 391, 240, 180);
inline constexpr QRect ZoomTopBar(0, 0, 798, 70);

// The message window: no frame.
inline constexpr QSize MessageSize(300, 100);
inline constexpr QPoint MessageOk(147, 86); // the middle of the "ok" button

} // namespace layout
