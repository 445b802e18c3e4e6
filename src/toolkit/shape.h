#pragma once
// A shape: the largest circle centred in its rectangle, or a rounded rectangle
// on its edges. Shapes never take the mouse.
#include "element.h"

#include <QColor>

namespace toolkit {

class Shape : public Element
{
    Q_OBJECT
public:
    enum class Kind { Circle, RoundedRectangle };

    // An invalid fill colour means no fill.
    Shape(Container *container, const QRect &rect, Kind kind, const QColor &outline, const QColor &fill = QColor());

    void paint(QPainter &painter) const override;
    Element *hitTest(QPoint) override { return nullptr; }

private:
    Kind m_kind;
    QColor m_outline;
    QColor m_fill;
};

} // namespace toolkit
