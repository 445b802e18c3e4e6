#include "focusmark.h"

#include <QPainter>

namespace toolkit {

namespace {
constexpr QColor Amber(0xff, 0xc4, 0x38); // the skin's indicator lamps, lit
constexpr int Gap = 2; // px between the control and the mark: the scale buttons stand 3 px apart
} // namespace

FocusMark::FocusMark(Container *container) : Element(container, {}) {}

void FocusMark::surround(const Element &element, const QRect &area)
{
    setGeometry(element.clientGeometry().adjusted(-Gap, -Gap, Gap, Gap) & area);
}

// One lit pixel in two, so that it reads as a mark over any part of the skin, the white
// outlines included.
void FocusMark::paint(QPainter &painter) const
{
    QPen pen(Amber, 1, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({1, 1});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace toolkit
