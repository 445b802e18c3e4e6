#include "shape.h"

#include <QPainter>

namespace toolkit {

namespace {
constexpr qreal CornerRadius = 4; // px, of the rounded rectangle
}

Shape::Shape(QWidget *parent, const QRect &rect, Kind kind, const QColor &outline, const QColor &fill)
    : Element(parent, rect), m_kind(kind), m_outline(outline), m_fill(fill)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paint(QPainter &painter) const
{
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
}

} // namespace toolkit
