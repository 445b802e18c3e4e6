// orrery-baseline: the benchmark's widget baseline (see baselinewindow.h). Runs until killed.
#include "baselinewindow.h"

#include <QApplication>
#include <QScreen>

namespace {
void centre(QWidget &window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    baseline::MainWindow main;
    baseline::MessageWindow message;
    centre(main);
    centre(message);
    main.show();
    message.show();
    return app.exec();
}
