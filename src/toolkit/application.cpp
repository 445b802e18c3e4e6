#include "application.h"
#include "ending.h"
#include "translation.h"
#include "wayland.h"
#include "x11.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace toolkit {

namespace {

// Per process, as Qt's message handler and the signal handlers below are: set by the one
// Application, which tests do not make.
QtMessageHandler g_qtHandler = nullptr; // Qt's own, for everything we let through
QString g_platformProblem;

// Says LINE after the program's name and ends at once: no handler, no destructor touching
// the dead connection may run.
[[noreturn]] void giveUp(const QString &line)
{
    printError(line);
    std::_Exit(1);
}

// Until the application stands, Qt's platform messages are held back, and a fatal one
// becomes a single line and a clean exit instead of an abort.
void startupMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg) {
        if (g_platformProblem.isEmpty())
            g_platformProblem = message;
        return;
    }
    const QString reason = g_platformProblem.isEmpty() ? message.section('\n', 0, 0) : g_platformProblem;
    giveUp(translate("Application", "cannot start the user interface: %1").arg(reason));
}

// Once running, a lost display (x11.h) says so in lines of Qt's and Xlib's own, and what was
// painting at the time may warn first; one line of ours replaces all that. A fatal message would abort with a core dump: it
// too becomes one line.
void runningMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg) // the tick reports, when asked for: nothing to look into
        return g_qtHandler(type, context, message);
    if (x11::connectionLost(message))
        giveUp(translate("Application", "the display connection was lost"));
    if (type == QtFatalMsg)
        giveUp(translate("Application", "fatal error: %1").arg(message.section('\n', 0, 0)));
    g_qtHandler(type, context, message);
}

// Termination signals reach the event loop through a pipe: the handler only writes a byte.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// A second signal, should the end hang, takes the default action (SA_RESETHAND).
bool endOnSignals(QObject *parent)
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        endProgram(0);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (::sigaction(signal, &action, nullptr) != 0)
            return false;
    }
    return true;
}

// Runs before QApplication's constructor, which takes ARGC from it: sets what Qt's platform
// reads as it starts, and holds back what it says meanwhile.
int &configurePlatform(int &argc)
{
    wayland::configure();
    g_qtHandler = qInstallMessageHandler(startupMessages);
    return argc;
}

} // namespace

Application::Application(int &argc, char **argv, const QString &desktopFileName)
    : QApplication(configurePlatform(argc), argv)
{
    qInstallMessageHandler(runningMessages);
    g_platformProblem.clear();
    setDesktopFileName(desktopFileName);
    if (!endOnSignals(this)) {
        const QString cause = QString::fromLocal8Bit(std::strerror(errno));
        printError(translate("Application", "cannot catch termination signals") + QLatin1String(": ") + cause);
    }
}

// Qt 6.4 tears its Wayland connection down by waiting for its event thread, which it may have
// left in wl_display_read_events for a second reader that never comes: the process would
// linger for ever, its windows gone (seen under load on sway and weston, about one end in
// five). There the program ends as soon as its event loop returns, its output flushed; it
// keeps nothing that a teardown would save.
int Application::run()
{
    const int code = isEnding() ? exitCode() : exec();
    if (wayland::running()) {
        std::fflush(nullptr);
        ::_exit(code);
    }
    return code;
}

} // namespace toolkit
