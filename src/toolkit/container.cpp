/*
 * Painting walks the element list forwards and hit-testing walks it backwards, so what is drawn
 * last is hit first.
 */
#include "container.h"
#include "element.h"

#include <QPainter>

namespace toolkit {

Container::~Container()
{
    while (!m_elements.empty()) {
        Element *last = m_elements.back();
        m_elements.pop_back();
        // Cleared so that ~Element returns early, without calling pure virtuals of the
        // half-destroyed container.
        last->m_container = nullptr;
        delete last;
    }
}

Element *Container::elementAt(QPoint point) const
{
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        Element *e = *it;
        if (e->isVisible() && e->geometry().contains(point)) {
            // A null hit lets the search go on to the elements beneath.
            if (Element *hit = e->hitTest(point - e->pos()))
                return hit;
        }
    }
    return nullptr;
}

void Container::paintElements(QPainter &painter, const QRegion &dirty) const
{
    for (const Element *e : m_elements) {
        if (!e->isVisible() || !dirty.intersects(e->geometry()))
            continue;
        const QPoint at = e->pos();
        painter.translate(at);
        e->paint(painter);
        painter.translate(-at);
    }
}

} // namespace toolkit
