#pragma once
// Base of every element: a child widget with a fractional position and the
// click, double-click and mouse-down events.
#include <QWidget>

#include <functional>

class QPainter;

namespace toolkit {

class Element : public QWidget
{
    Q_OBJECT
public:
    explicit Element(QWidget *parent, const QRect &rect);
    ~Element() override;

    // Positions keep the value the handler set; the widget stands at the nearest pixel
    // once the handler returns, so a handler that sets left and then top moves the widget
    // once (each move costs Qt a round of invalidation).
    float left() const { return m_left; }
    float top() const { return m_top; }
    void setLeft(float left);
    void setTop(float top);
    // Places the widget where left() and top() say.
    void applyPosition();

    // For an element of a window's client area that moves often: the client area paints it
    // together with the background, beneath every other element. A move then costs one
    // repaint of the rectangles it left and entered, instead of Qt's widget machinery.
    void setPaintedByClientArea();
    bool isPaintedByClientArea() const { return m_paintedByClientArea; }

    // Draws the element's face, the painter in its own coordinates.
    virtual void paint(QPainter &painter) const;

    void setClickHandler(std::function<void()> handler) { m_click = std::move(handler); }
    void setDoubleClickHandler(std::function<void()> handler) { m_doubleClick = std::move(handler); }
    void setMouseDownHandler(std::function<void()> handler) { m_mouseDown = std::move(handler); }

protected:
    // Asks for the element to be painted afresh, wherever it is painted.
    void refresh();

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void movePending();

    float m_left; // px
    float m_top;  // px
    bool m_movePending = false;
    bool m_paintedByClientArea = false;
    bool m_leftPressed = false;
    std::function<void()> m_click;
    std::function<void()> m_doubleClick;
    std::function<void()> m_mouseDown;
};

} // namespace toolkit
