// Orrery: creates the application and the main window.
#include "mainwindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray g_platformProblem;

// Until the application stands, Qt's platform messages are held back, and a
// fatal one becomes a single line and a clean exit instead of an abort.
void startupMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg) {
        if (g_platformProblem.isEmpty())
            g_platformProblem = message.toLocal8Bit();
        return;
    }
    const QByteArray reason = g_platformProblem.isEmpty() ? message.section('\n', 0, 0).toLocal8Bit()
                                                           : g_platformProblem;
    std::fprintf(stderr, "orrery: cannot start the user interface: %s\n", reason.constData());
    std::fflush(stderr);
    std::_Exit(1);
}

bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !(platform.isEmpty() || platform.startsWith("xcb")) || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "orrery: no display: DISPLAY is not set\n");
        return 1;
    }
    qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    g_platformProblem.clear();

    MainWindow window;
    toolkit::dispatch([&] { window.show(); });
    if (toolkit::isEnding())
        return toolkit::exitCode();
    return app.exec();
}
