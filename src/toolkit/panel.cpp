#include "panel.h"
#include "background.h"

#include <QPainter>

namespace toolkit {

Panel::Panel(Container *container, const QRect &rect, const QPixmap &picture)
    : Element(container, rect), Container(this), m_picture(picture)
{
}

void Panel::paint(QPainter &painter) const
{
    painter.save();
    painter.setClipRect(rect(), Qt::IntersectClip);
    paintUnscaled(painter, m_picture, Qt::black, rect());
    paintElements(painter, QRegion(rect()));
    painter.restore();
}

void Panel::invalidate(const QRect &rect)
{
    if (isVisible())
        Element::container()->invalidate((rect & this->rect()).translated(pos()));
}

// A hidden panel shows none of its elements: it paints them all when it is shown again.
void Panel::changedOffScreen()
{
    if (isVisible())
        Element::container()->changedOffScreen();
}

QPoint Panel::clientOffset() const
{
    return Element::container()->clientOffset() + pos();
}

} // namespace toolkit
