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
    // Qt moves an opaque widget by copying its pixels, the background beneath it included:
    // that must be painted afresh at the new place.
    if (m_opaqueOverBackground)
        update();
}

void Element::setOpaqueOverBackground()
{
    const auto *window = qobject_cast<const Window *>(this->window());
    Q_ASSERT(window && parentWidget() == window->client());
    m_opaqueOverBackground = true;
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool Element::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && m_opaqueOverBackground) {
        const auto *window = static_cast<const Window *>(this->window());
        QPainter painter(this);
        painter.translate(-pos());
        window->paintBackground(painter, static_cast<QPaintEvent *>(event)->rect().translated(pos()));
    }
    return QWidget::event(event);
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
