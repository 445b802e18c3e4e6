#include "element.h"
#include "dispatch.h"

#include <QMouseEvent>

#include <cmath>

namespace toolkit {

Element::Element(QWidget *parent, const QRect &rect)
    : QWidget(parent), m_left(float(rect.left())), m_top(float(rect.top()))
{
    setGeometry(rect);
}

void Element::setLeft(float left)
{
    m_left = left;
    move(int(std::lround(left)), y());
}

void Element::setTop(float top)
{
    m_top = top;
    move(x(), int(std::lround(top)));
}

// An element takes every press, handled or not, so that nothing reaches the window below it.
void Element::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    if (m_mouseDown)
        dispatch(m_mouseDown);
}

void Element::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_leftPressed)
        return;
    m_leftPressed = false;
    if (m_click && rect().contains(event->position().toPoint()))
        dispatch(m_click);
}

// The second press of a double-click is the double-click; an element without
// a double-click handler takes it as an ordinary press, so quick clicks all count.
void Element::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_doubleClick) {
        event->accept();
        dispatch(m_doubleClick);
        return;
    }
    mousePressEvent(event);
}

} // namespace toolkit
