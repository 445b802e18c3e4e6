#include "panel.h"

#include <QPainter>
#include <QPaintEvent>

namespace toolkit {

Panel::Panel(QWidget *parent, const QRect &rect, const QPixmap &picture) : QWidget(parent), m_picture(picture)
{
    setGeometry(rect);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!m_picture.rect().contains(event->rect()))
        painter.fillRect(event->rect(), Qt::black);
    painter.drawPixmap(event->rect(), m_picture, event->rect());
}

} // namespace toolkit
