/*
 * Paints a circle or rounded rectangle by way of a cached pixmap: paint() has draw() render the
 * face when there is none or the device's pixel ratio differs, then copies it.
 */
#include "shape.h"

#include <QPainter>

namespace toolkit {

namespace {
constexpr qreal CornerRadius = 4; // px, of the rounded rectangle
}

Shape::Shape(Container *container, const QRect &rect, Kind kind, const QColor &outline, const QColor &fill)
    : Element(container, rect), m_kind(kind), m_outline(outline), m_fill(fill)
{
}

void Shape::paint(QPainter &painter) const
{
    const qreal ratio = painter.device()->devicePixelRatio();
    if (m_face.isNull() || m_face.devicePixelRatio() != ratio) {
        m_face = QPixmap(size() * ratio);
        m_face.setDevicePixelRatio(ratio);
        // A new pixmap's pixels are undefined, and draw() leaves the corners untouched.
        m_face.fill(Qt::transparent);
        QPainter facePainter(&m_face);
        draw(facePainter);
    }
    painter.drawPixmap(0, 0, m_face);
}

void Shape::draw(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_outline, 1));
    painter.setBrush(m_fill.isValid() ? QBrush(m_fill) : Qt::NoBrush);
    if (m_kind == Kind::Circle) {
        const int d = qMin(width(), height());
        // Centred along the longer side: 30 by 20 gives d = 20 and a box at (5, 0).
        const QRectF box((width() - d) / 2.0, (height() - d) / 2.0, d, d);
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5)); // the pen's centre line, inside the box
    } else {
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    }
}

} // namespace toolkit
