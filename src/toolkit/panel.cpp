#include "panel.h"

#include <QPainter>

namespace toolkit {

void paintUnscaled(QPainter &painter, const QPixmap &picture, const QColor &colour, const QRect &dirty)
{
    if (!QRectF(QPointF(), picture.deviceIndependentSize()).contains(dirty))
        painter.fillRect(dirty, colour);
    if (picture.isNull())
        return;
    const qreal ratio = picture.devicePixelRatio();
    painter.drawPixmap(QRectF(dirty), picture, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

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
