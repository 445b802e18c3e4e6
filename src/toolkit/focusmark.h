#pragma once
// Where the keyboard is in a window: a dotted amber outline just around the focused control,
// the weight of the skin's one-pixel outlines but unlike any of them. It never takes the mouse.
#include "element.h"

namespace toolkit {

class FocusMark : public Element
{
    Q_OBJECT
public:
    explicit FocusMark(Container *container);

    // Stands around ELEMENT, a panel's too, inside AREA (client coordinates).
    void surround(const Element &element, const QRect &area);

    void paint(QPainter &painter) const override;
    Element *hitTest(QPoint) override { return nullptr; }
};

} // namespace toolkit
