#pragma once
// The program under test as a Wayland client of the compositor that tools/with-wayland.sh
// started: found on the compositor's output by the pictures its windows draw, driven with
// the mouse at output points, measured through /proc. The compositor is nested in the
// current X server, output (0, 0) at X (0, 0): input is X input (xdotool) and what the
// output shows is an X screen grab. The caller must be a QGuiApplication on the xcb platform.
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

#include <optional>

class WaylandDriver
{
public:
    // Generous: the machine may be busy.
    static constexpr int StartTimeoutMs = 60000;
    static constexpr int WaitTimeoutMs = 30000;

    WaylandDriver();
    ~WaylandDriver(); // kills the program if it still runs
    WaylandDriver(const WaylandDriver &) = delete;
    WaylandDriver &operator=(const WaylandDriver &) = delete;

    // Why no compositor is there to test against (not installed, did not start), or empty.
    static QString unavailable();
    // Which one: weston, sway, mutter or kwin.
    static QString compositor();

    // The program's environment: the compositor's socket and Qt's Wayland platform, no way back to X11.
    static QProcessEnvironment programEnvironment();
    // With that environment, and the variables of EXTRA over it.
    bool start(const QString &binary, const QStringList &args = {}, const QProcessEnvironment &extra = {});
    QProcess &process() { return m_process; }
    const QProcess &process() const { return m_process; }
    // The peak resident set (VmHWM) of the running program, in KiB; -1 if unknown.
    qint64 peakMemoryKiB() const;
    static qint64 peakMemoryKiB(qint64 pid);

    // The compositor's whole output.
    static QImage screenshot();

    // Where the shot shows the picture's area, with the picture's (0, 0) at the returned
    // point: the place where most of the area's sample points match (the pointer may cover
    // a few), or nothing.
    static std::optional<QPoint> locate(const QImage &shot, const QImage &picture, const QRect &area);
    // The share of the area's sample points that the shot shows with the picture's (0, 0) at origin.
    static double showing(const QImage &shot, QPoint origin, const QImage &picture, const QRect &area);

    // The program's top-level windows as the compositor lists them, where it tells (sway's
    // IPC); nothing where it does not. Floating windows come in their stacking order, the
    // topmost last.
    struct Toplevel {
        QString title;
        QRect rect; // content, on the output
        bool focused = false; // it has the keyboard
    };
    static std::optional<QList<Toplevel>> toplevels();

    // Mouse input at output points; button 1 is the left, 3 the right. The pointer then
    // waits outside the output.
    static bool click(QPoint at);
    // A click after which the pointer rests where it clicked, as a person's does; the next
    // action takes it away.
    static bool clickAndRest(QPoint at);
    static bool doubleClick(QPoint at);
    // Presses, holds the button a moment as a person does, moves in small steps, releases.
    static bool drag(QPoint from, QPoint to, int button);
    // The pointer passes over the output point with no button held.
    static bool hover(QPoint at);
    // The pointer comes over the output at one point and moves on to another, with no button
    // held: the window there sees it move (weston's nested pointer only enters at the first).
    static bool hover(QPoint from, QPoint to);
    // A key press and release (xdotool's name for the key) with the pointer over the output
    // point, through which X hands the keyboard to the compositor; the compositor gives it to
    // the window with its keyboard focus (or, where the focus follows the mouse, to the one
    // under the pointer).
    static bool key(QPoint over, const QString &name);

private:
    QProcess m_process;
};
