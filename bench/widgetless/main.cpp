// orrery-widgetless: the benchmark's widgetless floor (see widgetlesswindow.h). Runs until killed.
#include "widgetlesswindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
void centre(QWindow &window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.setPosition((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}
} // namespace

int main(int argc, char **argv)
{
    // A window's update waits 5 ms by default before it paints: a wakeup of its own after every
    // tick, where widgets paint in the tick's wakeup. Painted at once, the floor wakes as often as
    // the widget baseline does (about 80 times a second here, against 100).
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    widgetless::MainWindow main;
    widgetless::MessageWindow message;
    centre(main);
    centre(message);
    main.show();
    message.show();
    return app.exec();
}
