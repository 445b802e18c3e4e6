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
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_outline, 1));
    painter.setBrush(m_fill.isValid() ? QBrush(m_fill) : Qt::NoBrush);
    if (m_kind == Kind::Circle) {
        const int d = qMin(width(), height());
        const QRectF box((width() - d) / 2.0, (height() - d) / 2.0, d, d);
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5)); // the pen's centre line, inside the box
    } else {
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    }
    painter.restore();
}

} // namespace toolkit
