#pragma once
// The skins' way of painting a background, for windows and panels alike.
#include <QColor>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace toolkit {

// Paints a picture unscaled from the top-left corner over the dirty rectangle, and the colour
// where the picture does not reach. A picture for a denser screen (device pixel ratio 2)
// is read in its own pixels, twice as many.
void paintUnscaled(QPainter &painter, const QPixmap &picture, const QColor &colour, const QRect &dirty);

} // namespace toolkit
