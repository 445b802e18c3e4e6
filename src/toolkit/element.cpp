#include "element.h"
#include "dispatch.h"
#include "window.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace toolkit {

namespace {
// Elements whose position changed since the last applyPendingMoves(). Reserved up front:
// a tick that moves elements allocates nothing.
std::vector<Element *> &pendingMoves()
{
    static std::vector<Element *> pending = [] {
        std::vector<Element *> v;
        v.reserve(64);
        return v;
    }();
    return pending;
}
} // namespace

void applyPendingMoves()
{
    std::vector<Element *> &pending = pendingMoves();
    // By index: a move may run code that marks further elements.
    for (size_t i = 0; i < pending.size(); ++i)
        pending[i]->applyPosition();
    pending.clear();
}

Element::Element(QWidget *parent, const QRect &rect)
    : QWidget(parent), m_left(float(rect.left())), m_top(float(rect.top()))
{
    setGeometry(rect);
}

Element::~Element()
{
    if (m_movePending) {
        std::vector<Element *> &pending = pendingMoves();
        pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
    }
}

void Element::movePending()
{
    if (m_movePending)
        return;
    m_movePending = true;
    pendingMoves().push_back(this);
}

void Element::setLeft(float left)
{
    m_left = left;
    movePending();
}

void Element::setTop(float top)
{
    m_top = top;
    movePending();
}

void Element::applyPosition()
{
    m_movePending = false;
    const QPoint to(int(std::lround(m_left)), int(std::lround(m_top)));
    if (to == pos())
        return;
    move(to);
    // Qt repaints where a widget left, and where it comes only if the widget paints itself.
    if (m_paintedByClientArea)
        refresh();
}

void Element::setPaintedByClientArea()
{
    const auto *window = qobject_cast<const Window *>(this->window());
    Q_ASSERT(window && parentWidget() == window->client());
    m_paintedByClientArea = true;
    // Qt neither paints the widget nor copies its pixels on a move: it must not be opaque.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setUpdatesEnabled(false);
    refresh();
}

void Element::paint(QPainter &) const
{
}

void Element::refresh()
{
    if (m_paintedByClientArea) {
        if (isVisible())
            parentWidget()->update(geometry());
    } else {
        update();
    }
}

bool Element::event(QEvent *event)
{
    // Qt paints nothing for a widget without updates, neither where it appears nor where it goes.
    if (m_paintedByClientArea && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        parentWidget()->update(geometry());
    return QWidget::event(event);
}

void Element::paintEvent(QPaintEvent *)
{
    if (m_paintedByClientArea)
        return; // a grab of the window paints every widget: the client area has painted this one
    QPainter painter(this);
    paint(painter);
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
