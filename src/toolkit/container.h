#pragma once
// What holds elements: a window's client area, or a panel.
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <vector>

class QObject;
class QPainter;

namespace toolkit {

class Element;
class Window;

// Its elements in declaration order: a later element lies over an earlier one.
class Container
{
public:
    const std::vector<Element *> &elements() const { return m_elements; }
    // The topmost visible element at POINT (the container's coordinates) that takes the mouse.
    Element *elementAt(QPoint point) const;
    // Asks for RECT (the container's coordinates) to be painted afresh.
    virtual void invalidate(const QRect &rect) = 0;
    // Whether what the container paints shows on the screen now. Off it, a change asks for no
    // repaint, where it stood nor where it stands: it only tells the container that something
    // changed unseen, and the window paints afresh when it comes back.
    virtual bool showsOnScreen() const = 0;
    virtual void changedOffScreen() = 0;
    virtual Window *hostWindow() = 0;
    // Where the container's origin lies in its window's client area.
    virtual QPoint clientOffset() const = 0;

protected:
    explicit Container(QObject *elementParent) : m_elementParent(elementParent) {}
    ~Container(); // deletes the elements, last first
    // Paints every visible element that DIRTY (the container's coordinates) touches.
    void paintElements(QPainter &painter, const QRegion &dirty) const;

private:
    friend class Element;
    QObject *m_elementParent; // the elements' QObject parent
    std::vector<Element *> m_elements;
};

} // namespace toolkit
