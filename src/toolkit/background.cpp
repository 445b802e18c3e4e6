/*
 * Fills with the colour where needed, then lays the picture over it.
 */
#include "background.h"

#include <QPainter>

namespace toolkit {

void paintUnscaled(QPainter &painter, const QPixmap &picture, const QColor &colour, const QRect &dirty)
{
    if (!QRectF(QPointF(), picture.deviceIndependentSize()).contains(dirty))
        painter.fillRect(dirty, colour);
    if (picture.isNull())
        return;
    const qreal ratio = picture.devicePixelRatio();
    // At ratio 2, a dirty 10x10 at (5, 5) reads 20x20 pixels from (10, 10).
    painter.drawPixmap(QRectF(dirty), picture, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

} // namespace toolkit
