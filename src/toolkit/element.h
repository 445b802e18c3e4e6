#pragma once
// Base of every element: a child widget with a fractional position and the
// click, double-click and mouse-down events.
#include <QWidget>

#include <functional>

namespace toolkit {

class Element : public QWidget
{
    Q_OBJECT
public:
    explicit Element(QWidget *parent, const QRect &rect);

    // Positions keep the value the handler set; the widget stands at the nearest pixel.
    float left() const { return m_left; }
    float top() const { return m_top; }
    void setLeft(float left);
    void setTop(float top);

    void setClickHandler(std::function<void()> handler) { m_click = std::move(handler); }
    void setDoubleClickHandler(std::function<void()> handler) { m_doubleClick = std::move(handler); }
    void setMouseDownHandler(std::function<void()> handler) { m_mouseDown = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    float m_left; // px
    float m_top;  // px
    bool m_leftPressed = false;
    std::function<void()> m_click;
    std::function<void()> m_doubleClick;
    std::function<void()> m_mouseDown;
};

} // namespace toolkit
