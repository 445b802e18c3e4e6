#pragma once
// Base of every element: a windowless object of a window or a panel, with a rectangle whose
// left and top keep the fractions the handler set, a visible flag, a face its owner paints,
// the click, double-click and mouse-down events, and what a screen reader says of it.
#include "container.h"

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>

#include <functional>
#include <vector>

class QPainter;

namespace toolkit {

class Window;

class Element : public QObject
{
    Q_OBJECT
public:
    Element(Container *container, const QRect &rect);
    ~Element() override;

    // The position keeps the value the handler set; the element stands at the nearest pixel.
    float left() const { return m_left; }
    float top() const { return m_top; }
    void setLeft(float left);
    void setTop(float top);
    QPoint pos() const;
    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    QRect geometry() const { return {pos(), m_size}; } // in its container's coordinates
    QRect clientGeometry() const;                      // in its window's client area
    QRect rect() const { return {QPoint(), m_size}; }  // in its own

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    Container *container() const { return m_container; }
    Window *hostWindow() const { return m_container->hostWindow(); }

    // Draws the element's face, the painter in its own coordinates.
    virtual void paint(QPainter &painter) const;
    // The element the mouse meets at POINT (its own coordinates): itself, unless it lets the
    // mouse through (shapes), or one of its own (panels).
    virtual Element *hitTest(QPoint point);

    void setClickHandler(std::function<void()> handler) { m_click = std::move(handler); }
    void setDoubleClickHandler(std::function<void()> handler) { m_doubleClick = std::move(handler); }
    void setMouseDownHandler(std::function<void()> handler) { m_mouseDown = std::move(handler); }
    // Copies, which the window runs: a handler may set another in its place, or delete its
    // element, as it runs.
    std::function<void()> clickHandler() const { return m_click; }
    std::function<void()> doubleClickHandler() const { return m_doubleClick; }
    std::function<void()> mouseDownHandler() const { return m_mouseDown; }
    // What the keyboard or an assistive tool does to the control (Window::activate): its
    // click, or its double-click if it takes no click; empty if it takes neither.
    std::function<void()> action() const { return m_click ? m_click : m_doubleClick; }
    bool hasAction() const { return m_click || m_doubleClick; }

    // What assistive tools see. An element without a role is decoration: it is left out.
    // Without a name of its own, an element is named by its text (labels).
    void setAccessible(QAccessible::Role role, const QString &name = {});
    QAccessible::Role accessibleRole() const { return m_role; }
    virtual QString accessibleName() const { return m_name; }
    // The text a reader reads, asked afresh each time it reads it: one that changes as the
    // program runs is read on demand and never announced. Labels have their own.
    void setAccessibleText(std::function<QString()> text) { m_accessibleText = std::move(text); }
    virtual QString accessibleText() const { return m_accessibleText ? m_accessibleText() : QString(); }
    virtual bool hasAccessibleText() const { return bool(m_accessibleText); }
    // A choice that is current exactly while MARK, an element of the same container, is visible
    // (a radio button's dot); assistive tools hear of it when the mark shows or hides.
    void setCheckMark(Element *mark);
    const Element *checkMark() const { return m_checkMark.data(); }

protected:
    // Asks for the element to be painted afresh, where it stands.
    void refresh();
    // Moves and resizes the element: where it stood and where it stands are painted afresh.
    void setGeometry(const QRect &rect);

private:
    friend class Container;
    void repaintMoved(QPoint from);

    Container *m_container;
    float m_left; // px
    float m_top;  // px
    QSize m_size;
    bool m_visible = true;
    std::function<void()> m_click;
    std::function<void()> m_doubleClick;
    std::function<void()> m_mouseDown;
    std::function<QString()> m_accessibleText; // read on demand
    QAccessible::Role m_role = QAccessible::NoRole;
    QString m_name;
    QPointer<const Element> m_checkMark; // may die first: a container deletes its last elements first
};

} // namespace toolkit
