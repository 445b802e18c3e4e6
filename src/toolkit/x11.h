#pragma once
// What the toolkit asks of an X11 server and window manager that Qt has no word for: every
// xcb call of the program is here, with the X11 notes that explain them (the others stand with
// the code they shape: toolkit.h lists where). Every function does nothing, or answers "no",
// on any other platform.
#include <QPoint>
#include <Qt>

#include <optional>

class QString;
class QWidget;
class QWindow;

namespace toolkit::x11 {

// Keeps the window out of task bars and pagers. Must be called before every showing:
// the window manager forgets the hint when the window is hidden.
void skipTaskBar(QWidget *window);

// Makes the window's next mapping a normal one. Qt asks for an iconic start (WM_HINTS) when
// a window is minimised and leaves that there when the window manager restores it; some
// window managers (openbox, xfwm4) then map the window minimised every time it is shown again.
void mapNormally(QWidget *window);

// Gives the keyboard, as Qt sees it, back to the window that has X's input focus once HIDDEN
// has gone from the screen. Qt's xcb takes the program's own activation requests
// (_NET_ACTIVE_WINDOW, which it receives too) for a focus change before the window manager
// has decided; one that declines the request (mutter at times, openbox under load) leaves X's
// focus where it was, and no focus event ever tells Qt so. Qt sends every key to the window it
// believes focused: once that window had hidden, every key went to it until a click.
void keyboardAfterHide(QWidget *hidden);

// Where the pointer is now (global, device-independent), if BUTTON is still down and the
// window manager offers to move windows with the pointer; else nothing.
std::optional<QPointF> pointerHeldDown(QWidget *window, Qt::MouseButton button);
// Asks the window manager to move the window with the pointer, from POINTER (as given by
// pointerHeldDown()), for as long as the button stays down.
void beginWindowManagerMove(QWidget *window, QPointF pointer, Qt::MouseButton button);
// Ends such a move, should the release reach the window before the window manager took over.
void cancelWindowManagerMove(QWidget *window, Qt::MouseButton button);

// Where the window really stands, as the X server has it: a window manager may have kept it
// from where it was asked to go (at a screen edge, say) without telling the toolkit.
std::optional<QPoint> position(QWidget *window);

// The connection to the X server is broken (the server went away): MESSAGE, one of Qt's, says
// so, or the connection has failed. The xcb platform reports it with a warning and then exits
// on its own (or Xlib prints its own lines and exits).
bool connectionLost(const QString &message);

} // namespace toolkit::x11
