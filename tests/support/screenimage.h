#pragma once
// Reading screen grabs against the pictures a window is known to draw.
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>

#include <functional>
#include <optional>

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

} // namespace screenimage
