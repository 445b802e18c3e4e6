// orrery-baseline: the benchmark's widget baseline (see baselinewindow.h). Runs until killed.
// With --minimised-floor it is the minimised floor instead: a bare frameless window of the same
// size and colour whose one timer, very coarse, fires every second, and nothing else; minimised,
// it shows what Qt itself spends on one wakeup a second.
#include "baselinewindow.h"

#include <QApplication>
#include <QScreen>

namespace {
void centre(QWidget &window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}

int minimisedFloor(QApplication &app)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(800, 600);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, baseline::Fill); // what the benchmark looks for on the screen
    window.setPalette(palette);
    QTimer timer;
    timer.setTimerType(Qt::VeryCoarseTimer);
    timer.start(1000);
    centre(window);
    window.show();
    return app.exec();
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().contains(QLatin1String("--minimised-floor")))
        return minimisedFloor(app);
    baseline::MainWindow main;
    baseline::MessageWindow message;
    centre(main);
    centre(message);
    main.show();
    message.show();
    return app.exec();
}
