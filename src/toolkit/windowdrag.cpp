#include "windowdrag.h"
#include "wayland.h"
#include "x11.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace toolkit {

void WindowDrag::pressed(const QMouseEvent &press)
{
    m_pressGlobal = press.globalPosition();
    m_pressButton = press.button();
    m_state = State::None; // a new press: any earlier move has ended
}

// As on a title bar, the drag begins with the first motion while the button is held: a press
// and release together (a quick click) move nothing.
//
// Wayland: a compositor starts its move from where the pointer is when asked, and refuses it
// once the button is up, so it is asked at once. A window cannot follow the pointer itself
// there, and xdg-shell cannot cancel a move: only the buttons whose release ends a move on
// every compositor start one. Mutter 43 ends it on a left or middle release alone; a
// right-button move would leave the window glued to the pointer.
void WindowDrag::begin()
{
    if (m_pressButton == Qt::NoButton || m_state != State::None)
        return;
    // From where the window really stands: an X11 window manager may have kept it from where
    // it was last asked to go (at a screen edge, say).
    m_origin = x11::position(m_window).value_or(m_window->pos());
    if (m_origin != m_window->pos())
        m_window->move(m_origin);
    if (!wayland::running())
        m_state = State::Armed;
    else if ((m_pressButton == Qt::LeftButton || m_pressButton == Qt::MiddleButton) && beginPlatformMove())
        m_state = State::Platform;
}

// The platform's own move, where it has one and the button is still down.
//
// X11: window managers end it on a left-button release only, and the release may already have
// happened when the request arrives: the button's real state is asked first. The window first
// goes where the pointer has taken it since the press, and the window manager's move starts
// from where the pointer is now: KWin puts the pointer on the point it is given, and a window
// manager that finds the button already up ends its move at once.
// Wayland: the move ends when every button is up, whichever began it.
bool WindowDrag::beginPlatformMove()
{
    QWindow *handle = m_window->windowHandle();
    bool moving = false;
    if (wayland::running()) {
        wayland::detach(*m_window);
        moving = handle->startSystemMove();
    } else if (m_pressButton == Qt::LeftButton) {
        if (const std::optional<QPointF> pointer = x11::pointerHeldDown(m_window, m_pressButton)) {
            m_window->move(m_origin + (*pointer - m_pressGlobal).toPoint());
            x11::beginWindowManagerMove(m_window, *pointer, m_pressButton);
            moving = true;
        }
    }
    if (moving) {
        // The platform now owns the pointer, and the release may never reach us: end the
        // press here so that the next click lands where it is aimed.
        const QPointF local = handle->mapFromGlobal(m_pressGlobal);
        QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonRelease, local, m_pressGlobal,
                                                            m_pressButton, Qt::NoButton, Qt::NoModifier));
    }
    return moving;
}

// Other buttons, and desktops without a move of their own (no window manager), follow the
// pointer here, from where the window really stood.
void WindowDrag::track(const QMouseEvent &mouse)
{
    if (m_state == State::None)
        return;
    const bool release = mouse.type() == QEvent::MouseButtonRelease;
    // A motion with the button up: its release went elsewhere, and the drag is over.
    if (!release && !mouse.buttons().testFlag(m_pressButton)) {
        end();
        return;
    }
    if (m_state == State::Armed) {
        if (release) {
            end();
            return;
        }
        m_state = beginPlatformMove() ? State::Platform : State::Following;
    }
    if (m_state == State::Platform) {
        // Only a real release that reaches the window matters: the window manager had not yet
        // taken the pointer, and its move would begin now and outlive the button.
        if (!release || !mouse.spontaneous() || mouse.button() != m_pressButton)
            return;
        x11::cancelWindowManagerMove(m_window, m_pressButton);
    }
    // The pointer's offset from the press, as the events report it: the cursor may already
    // be further on.
    m_window->move(m_origin + (mouse.globalPosition() - m_pressGlobal).toPoint());
    if (release && (m_state == State::Platform || mouse.buttons() == Qt::NoButton))
        end();
}

void WindowDrag::end()
{
    m_state = State::None;
    m_pressButton = Qt::NoButton;
}

} // namespace toolkit
