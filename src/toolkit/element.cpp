#include "element.h"
#include "changes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace toolkit {

Element::Element(Container *container, const QRect &rect)
    : QObject(container->m_elementParent), m_container(container), m_left(float(rect.left())), m_top(float(rect.top())),
      m_size(rect.size())
{
    container->m_elements.push_back(this);
    refresh();
}

Element::~Element()
{
    if (!m_container)
        return;
    refresh();
    auto &siblings = m_container->m_elements;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

QRect Element::clientGeometry() const
{
    return geometry().translated(m_container->clientOffset());
}

QPoint Element::pos() const
{
    return {int(std::lround(m_left)), int(std::lround(m_top))};
}

// A move along one axis leaves and enters one strip: one request for it, not two. (Left and
// top are set one at a time, so every move is along one axis.)
void Element::repaintMoved(QPoint from)
{
    const QRect before(from, m_size);
    const QRect after = geometry();
    if (!m_visible || before == after)
        return;
    if (before.intersects(after)) {
        m_container->invalidate(before | after);
    } else {
        m_container->invalidate(before);
        refresh();
    }
}

// Off the screen a move only takes the element to its place: where it stood and stands is
// worked out only when somebody can see it (the orbit tick moves five bodies twice each, 20
// times a second, minimised too).
void Element::setLeft(float left)
{
    if (!m_visible || !m_container->showsOnScreen()) {
        if (std::exchange(m_left, left) != left && m_visible)
            m_container->changedOffScreen();
        return;
    }
    const QPoint from = pos();
    m_left = left;
    repaintMoved(from);
}

void Element::setTop(float top)
{
    if (!m_visible || !m_container->showsOnScreen()) {
        if (std::exchange(m_top, top) != top && m_visible)
            m_container->changedOffScreen();
        return;
    }
    const QPoint from = pos();
    m_top = top;
    repaintMoved(from);
}

void Element::setGeometry(const QRect &rect)
{
    if (rect == geometry())
        return;
    refresh();
    m_left = float(rect.left());
    m_top = float(rect.top());
    m_size = rect.size();
    refresh();
}

void Element::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_container->invalidate(geometry());
    tell(this, visible ? Change::Shown : Change::Hidden);
}

void Element::refresh()
{
    if (!m_visible)
        return;
    if (m_container->showsOnScreen())
        m_container->invalidate(geometry());
    else
        m_container->changedOffScreen();
}

void Element::paint(QPainter &) const
{
}

Element *Element::hitTest(QPoint)
{
    return this;
}

void Element::setCheckMark(Element *mark)
{
    m_checkMark = mark;
}

void Element::setAccessible(QAccessible::Role role, const QString &name)
{
    m_role = role;
    m_name = name;
}

} // namespace toolkit
