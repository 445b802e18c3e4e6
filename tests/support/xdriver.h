#pragma once
// Helpers for driving programs in the current X server: short helper commands,
// polling, screen grabs, window lookup (xdotool, xwininfo, xprop) and synthetic
// mouse input (xdotool). The caller must be a QGuiApplication on the xcb platform.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

namespace xdriver {

using WindowId = quint64;

// Generous limits: the tests run on a busy two-core machine.
inline constexpr int CommandTimeoutMs = 20000;
inline constexpr int PollIntervalMs = 20;

struct CommandResult {
    bool finished = false; // ran to its end within the limit
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return finished && exitCode == 0; }
};
// Runs a helper command to its end; one that overruns the limit is killed.
CommandResult runCommand(const QString &program, const QStringList &args, int timeoutMs = CommandTimeoutMs);

// Polls the condition, keeping events flowing, until it holds or the limit passes.
bool waitFor(const std::function<bool()> &condition, int timeoutMs, int intervalMs = PollIntervalMs);

// The screen, or a part of it, as Format_RGB32.
QImage grabScreen(const QRect &area = QRect());
// A part of a window (in its own coordinates) as the window itself holds it, as Format_RGB32:
// what it drew last, however a compositing window manager shows it; null if it cannot be
// read. Without a compositing manager, the parts that others cover hold nothing of its own.
QImage grabWindow(WindowId window, const QRect &area);

struct WindowInfo {
    bool exists = false;
    bool viewable = false; // mapped, and its ancestors too
    QRect geometry;        // outer, in screen pixels
};
WindowInfo windowInfo(WindowId window);

// The mapped windows that carry the process's _NET_WM_PID.
QList<WindowId> visibleWindows(qint64 pid);

// The mapped windows whose WM_CLASS instance name is this (for programs that set no _NET_WM_PID).
QList<WindowId> visibleWindows(const QString &instanceName);

// What xprop prints for one property of a window, or of the root window (empty if none).
QByteArray property(WindowId window, const char *name);
QByteArray rootProperty(const char *name);
// The icons a window carries for window managers and task bars (_NET_WM_ICON), as ARGB32.
QList<QImage> windowIcons(WindowId window);
// The window manager framed the window with nothing: no frame extents, or all zero.
bool undecorated(WindowId window);
// A window manager runs (and says so on the root window).
bool hasWindowManager();
// The window has the focus: the window manager says so (_NET_ACTIVE_WINDOW), and the X server
// gives it the keyboard. The window manager names the window it activates before the client
// has taken the keyboard (WM_TAKE_FOCUS): a key typed between goes to the window before.
bool isActive(WindowId window);
// Iconified: WM_STATE Iconic, or _NET_WM_STATE_HIDDEN.
bool isMinimized(WindowId window);

// Runs one xdotool command line: for input sequences of a test's own.
bool xdotool(const QStringList &args);
// Keys as xdotool names them ("Tab Tab Return", "ctrl+q"), one after the other, to whichever
// window has the keyboard.
bool keys(const QString &names);
// The xdotool words that move the pointer to a screen point.
QStringList moveTo(QPoint screen);

// Where the pointer is on the screen; a null point if it cannot be told.
QPoint pointer();

// Mouse input at screen points; button 1 is the left, 3 the right.
bool click(QPoint screen);
bool doubleClick(QPoint screen);
bool drag(QPoint from, QPoint to, int button = 1);

// What a task bar does to bring a window back: asks the window manager to activate it.
bool activate(WindowId window);
// What a task bar's "Close" does: asks the window manager to close the window
// (_NET_CLOSE_WINDOW), which asks the program (WM_DELETE_WINDOW).
bool closeByWindowManager(WindowId window);

// A property of a window (or of the root window, for window 0) as it changes from now on, every
// change told (xprop -spy): what polling would miss, a window that the window manager made
// active for a moment, a window unmapped and mapped again at once. Read while events flow.
class PropertyLog
{
public:
    PropertyLog(WindowId window, const char *name);
    ~PropertyLog();
    PropertyLog(const PropertyLog &) = delete;
    PropertyLog &operator=(const PropertyLog &) = delete;

    // Until the property's value at the start has come.
    bool waitUntilStarted(int timeoutMs = CommandTimeoutMs);
    // The lines xprop printed so far, the value at the start first.
    QList<QByteArray> lines();

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_pending;
    QList<QByteArray> m_lines;
};

// The windows that the window manager made active from the log's start on, in turn
// (a PropertyLog of the root window's _NET_ACTIVE_WINDOW); 0 for none.
QList<WindowId> activeWindows(PropertyLog &log);

} // namespace xdriver
