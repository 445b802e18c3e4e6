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
    QGuiApplication app(argc, argv);
    widgetless::MainWindow main;
    widgetless::MessageWindow message;
    centre(main);
    centre(message);
    main.show();
    message.show();
    return app.exec();
}
