#pragma once
// The program under test in the current X server: started, found by its windows,
// driven with the mouse at client coordinates, and stopped at the end whatever happens.
#include "xdriver.h"

#include <QImage>
#include <QProcess>
#include <QSize>

class ProgramDriver
{
public:
    // Generous: the machine may be busy.
    static constexpr int StartTimeoutMs = 60000;
    static constexpr int WaitTimeoutMs = 30000;

    // A top-level window of the program and the width of the frame around its client area.
    struct Window {
        xdriver::WindowId id = 0;
        int frame = 0; // px
        bool isValid() const { return id != 0; }
    };

    explicit ProgramDriver(const QString &binary);
    ~ProgramDriver();
    ProgramDriver(const ProgramDriver &) = delete;
    ProgramDriver &operator=(const ProgramDriver &) = delete;

    // Starts the program and waits until it maps its main window of the given outer size.
    bool start(QSize mainSize, int mainFrame, int timeoutMs = StartTimeoutMs);
    // Starts the program, answers the welcome message and waits until the main window
    // shows its skin and takes input.
    bool startPastWelcome(const QImage &skin);
    // The second half of start(), for a caller that started process() itself.
    bool waitForMainWindow(QSize mainSize, int mainFrame, int timeoutMs = StartTimeoutMs);
    // Kills the program if it still runs.
    void stop();
    bool waitForExit(int timeoutMs = WaitTimeoutMs);
    QString error() const { return m_error; }

    QProcess &process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    Window mainWindow() const { return m_main; }

    // A mapped window of the program with this outer size that is not among the known ones
    // (as visibleWindows() listed them before the action that brings the new one).
    Window waitForNewWindow(QSize size, int frame, const QList<xdriver::WindowId> &known,
                            int timeoutMs = WaitTimeoutMs);

    // The client area on the screen, as the X server has it now; null once the window is gone.
    QRect clientRect(Window w) const;
    QPoint toScreen(Window w, QPoint client) const;
    QImage grabClient(Window w) const;
    // The client area as the window itself holds it (xdriver::grabWindow()).
    QImage grabOwnClient(Window w) const;
    // Until the client area shows the background picture, drawn unscaled at its top-left,
    // over at least the given share of the area (other windows and elements may cover the rest).
    bool waitUntilShowing(Window w, const QImage &background, const QRect &area, double share,
                          int timeoutMs = WaitTimeoutMs);

    bool click(Window w, QPoint client);
    bool doubleClick(Window w, QPoint client);
    bool drag(Window w, QPoint fromClient, QPoint toClient, int button = 1);

    // Empty if the window carries the application's icon at each size it comes in, exactly;
    // else what is wrong.
    static QString iconProblem(Window w);

    // The modal message window (300 x 100, no frame) once it is up.
    Window waitForMessage(int timeoutMs = WaitTimeoutMs);
    // Waits for the message window, clicks its "ok" button and waits until it is gone.
    bool dismissMessage(int timeoutMs = WaitTimeoutMs);

    // The program as a user finds it just started: its greeting up, painted, with the keyboard.
    // The greeting is then greeting().
    bool startAtGreeting();
    Window greeting() const { return m_greeting; }
    // The greeting answered with Return: gone, and the main window painted, with the keyboard.
    bool answerGreetingByKey();
    // Tab from no focus to the planet icon and Return there: the close-up, painted, with the
    // keyboard; an invalid window if it does not come so.
    Window openCloseUpByKeys();
    // Until the window manager gives the window the keyboard (at once when none runs).
    bool waitUntilActive(Window w, int timeoutMs = WaitTimeoutMs);

private:
    Window findWindow(QSize size, int frame, const QList<xdriver::WindowId> &known, int timeoutMs);
    bool fail(const QString &why);

    QString m_binary;
    QProcess m_process;
    Window m_main;
    Window m_greeting;
    QString m_error;
};
