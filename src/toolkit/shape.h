#pragma once
// A shape: the largest circle centred in its rectangle, or a rounded rectangle
// on its edges. Shapes never take the mouse.
#include "element.h"

namespace toolkit {

class Shape : public Element
{
    Q_OBJECT
public:
    enum class Kind { Circle, RoundedRectangle };

    // An invalid fill colour means no fill.
    Shape(QWidget *parent, const QRect &rect, Kind kind, const QColor &outline, const QColor &fill = QColor());

    void paint(QPainter &painter) const override;

private:
    Kind m_kind;
    QColor m_outline;
    QColor m_fill;
};

} // namespace toolkit
