#include "panel.h"

#include <QPainter>
#include <QPaintEvent>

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

Panel::Panel(QWidget *parent, const QRect &rect, const QPixmap &picture) : QWidget(parent), m_picture(picture)
{
    setGeometry(rect);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintUnscaled(painter, m_picture, Qt::black, event->rect());
}

} // namespace toolkit
