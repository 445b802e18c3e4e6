#pragma once
// Reading screen grabs against the pictures a window is known to draw.
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>

#include <functional>
#include <optional>
#include <span>

namespace layout {
struct Control;
}

namespace screenimage {

// Every channel within the tolerance.
bool similar(QRgb a, QRgb b, int tolerance);

// The share of sample points of the reference's area (a grid with the given step) that
// the shot reproduces, with the reference's (0, 0) at origin in the shot. Points that
// fall outside the shot count as not reproduced.
double matchFraction(const QImage &shot, QPoint origin, const QImage &reference, const QRect &area, int step = 8,
                     int tolerance = 2);

// Where in the shot the reference stands, searched within radius pixels of expected:
// the best origin reproducing at least minFraction of the area, if any.
std::optional<QPoint> locate(const QImage &shot, QPoint expected, int radius, const QImage &reference,
                             const QRect &area, double minFraction);

// A connected group of differing pixels.
struct Blob {
    QRect bounds;
    int pixels = 0;
    // The middle of the bounds, in continuous coordinates (pixel n spans n .. n + 1).
    QPointF centre() const { return QRectF(bounds).center(); }
};

// The groups (eight-connected) of pixels where the shot differs from the reference by
// more than the threshold on some channel, among the pixels that include accepts.
// Shot and reference share their coordinates.
QList<Blob> differingBlobs(const QImage &shot, const QImage &reference, const std::function<bool(QPoint)> &include,
                           int threshold);

// What tells the chosen time scale apart on the screen: the share of the straight runs of a
// button's top and bottom edges that are white (layout::ScaleButtons' rectangles, in the
// main window's client area).
double whiteEdgeShare(const QImage &client, const QRect &button);
// The one button whose outline shows (a layout::Scale), or -1 when none or several do.
int outlinedButton(const QImage &client);

// The focus mark's colour: the skin's lamps, lit.
inline constexpr QRgb FocusMarkAmber = 0xffffc438;
// The pixels of the shot in the area that show the focus mark's amber where the reference,
// a picture of the same window, does not (the skin has a few amber pixels of its own).
int markPixels(const QImage &shot, const QImage &reference, const QRect &area);
// Whether the focus mark stands on the edge of the rectangle (layout::focusMark()): along
// each side, corners apart, every other pixel amber.
bool showsFocusMark(const QImage &shot, const QRect &mark);
// Which of a window's controls (layout::MainControls...) the focus mark surrounds in a shot of
// its client area, read against the window's picture: the control's name when the mark stands
// there and nothing else is amber, "none" when nothing is, or else what the shot shows.
QString markedControl(const QImage &client, const QImage &picture, std::span<const layout::Control> controls);

} // namespace screenimage
