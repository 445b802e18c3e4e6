#pragma once
// A shape: the largest circle centred in its rectangle, or a rounded rectangle
// on its edges. Shapes never take the mouse.
//
// Its face is drawn once, for the screen's pixel density, and then only copied: an
// antialiased outline costs some fifty times what copying its pixels does, and bodies that
// circle are repainted twenty times a second.
#include "element.h"

#include <QColor>
#include <QPixmap>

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
    void draw(QPainter &painter) const;

    Kind m_kind;
    QColor m_outline;
    QColor m_fill;
    mutable QPixmap m_face; // drawn at the first paint, again if the pixel density changes
};

} // namespace toolkit
