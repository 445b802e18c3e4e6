#pragma once
// Moving a window with the mouse, as by its title bar, on every desktop: the platform's own
// move where it has one, else the window follows the pointer itself. What each window manager
// and compositor does with a move, and what the drag does about it, is written here.
#include <QPoint>
#include <QPointF>
#include <Qt>

class QMouseEvent;
class QWidget;

namespace toolkit {

class WindowDrag
{
public:
    explicit WindowDrag(QWidget *window) : m_window(window) {}

    // Every press on the window, before its handler runs: a drag that the handler begins
    // starts from there, so that pointer motion before the handler runs still moves the window.
    void pressed(const QMouseEvent &press);
    // From a press handler: the window follows the pointer until the pressed button is released.
    void begin();
    // Every pointer motion and release on the window.
    void track(const QMouseEvent &mouse);
    // The window hides or is blocked: its release may never reach it, so the drag ends here.
    void end();

private:
    bool beginPlatformMove();

    QWidget *m_window;
    QPointF m_pressGlobal;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    enum class State { None, Armed, Platform, Following } m_state = State::None;
    QPoint m_origin; // where the window stood when the drag began
};

} // namespace toolkit
