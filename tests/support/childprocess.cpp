/*
 * Starts the test executable a second time to play one scenario, and collects how that copy ended
 * and what it printed. The parent's run() passes the scenario's name behind Flag, and the copy
 * reads it back with scenario(). In the copy, when() acts from the event loop that endOfProgram()
 * runs, and the closing line printed there reaches the parent in Ending::out.
 */
#include "childprocess.h"

#include "toolkit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace childprocess {
namespace {

constexpr char Flag[] = "--orrery-child";
constexpr int LimitMs = 60000; // for the whole child; generous, the machine may be busy

// Empty lines are dropped, so "a\n\nb\n" gives two entries.
QStringList lines(const QByteArray &output)
{
    return QString::fromLocal8Bit(output).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

QByteArray scenario(int argc, char **argv)
{
    return argc >= 3 && qstrcmp(argv[1], Flag) == 0 ? QByteArray(argv[2]) : QByteArray();
}

QString Ending::transcript() const
{
    // The last arg() fills %2 and %3 in one pass, so a percent sign in the child's stdout is not
    // taken for a placeholder.
    return QStringLiteral("exit code %1\nstdout:\n%2\nstderr:\n%3")
        .arg(exitCode)
        .arg(out.join(u'\n'), err.join(u'\n'));
}

Ending run(const QString &scenario, const QStringList &environment)
{
    Ending ending;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Without one Qt warns on stderr, which the scenarios keep for the program's own lines.
    const QTemporaryDir runtimeDir;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    for (const QString &setting : environment) {
        // Only the first equals sign splits: A=b=c sets A to "b=c". These settings come after the
        // two above and can override them.
        const qsizetype equals = setting.indexOf(u'=');
        if (equals < 0)
            env.remove(setting);
        else
            env.insert(setting.left(equals), setting.mid(equals + 1));
    }
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(Flag), scenario});
    ending.ended = child.waitForFinished(LimitMs);
    if (!ending.ended) {
        child.kill();
        // Waits again after the kill, so that the exit status and the remaining output can be
        // read; ended stays false.
        child.waitForFinished(LimitMs);
    }
    ending.exitStatus = child.exitStatus();
    ending.exitCode = child.exitCode();
    ending.out = lines(child.readAllStandardOutput());
    ending.err = lines(child.readAllStandardError());
    return ending;
}

void say(std::FILE *stream, const char *line)
{
    std::fprintf(stream, "%s\n", line);
    std::fflush(stream);
}

void when(std::function<bool()> ready, std::function<void()> act)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, ready = std::move(ready), act = std::move(act)] {
        if (!ready())
            return;
        // Stopped before acting, because act may run a nested event loop, where a running timer
        // would call it again.
        poll->stop();
        act();
    });
    poll->start(1);
}

int endOfProgram(QApplication &app)
{
    const int code = app.exec();

    // Timers of the program's that still ran would come due many times over meanwhile.
    int plainTicks = 0;
    QTimer plain;
    plain.callOnTimeout([&] { ++plainTicks; });
    plain.start(20);
    // Five ticks of 20 ms need about 100 ms; this limit of 20 s ends the wait if they fail to
    // come.
    const QDeadlineTimer limit(LimitMs / 3);
    while (plainTicks < 5 && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    int visible = 0;
    for (const QWidget *widget : QApplication::topLevelWidgets())
        visible += widget->isVisible() ? 1 : 0;
    std::printf("after the end: %d visible windows, ending=%d\n", visible, int(toolkit::isEnding()));
    std::fflush(stdout);
    return code;
}

} // namespace childprocess
