// The figures behind `make bench`. Three modes, each printing "figure|value|unit|note" lines
// for bench/run.sh to tabulate:
//   program BINARY  (xcb, in tools/with-x.sh) the real program: time to its first painted
//                   frame, CPU time in steady running, peak resident memory;
//   ticks           (xcb) a MainWindow on the real event loop: orbit and clock ticks delivered
//                   per second;
//   handlers        (offscreen) the cost of one orbit tick, clock tick and scale switch, and the
//                   heap allocations each makes.
#include "heapcounter.h"
#include "mainwindow.h"
#include "pictures.h"
#include "programdriver.h"
#include "screenimage.h"
#include "xdriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

constexpr QSize MainSize(800, 600);
constexpr int MainFrame = 1;
constexpr QRect MainClient(0, 0, 798, 598);
constexpr int OrbitTickMs = 50;
constexpr int ClockTickMs = 250;
constexpr int LaunchRuns = 5;
constexpr int SettleMs = 2000;        // after the first frame, before steady running is measured
constexpr int SteadyMs = 20000;       // the window for CPU time
constexpr int TickWindowMs = 15000;   // the window for ticks per second
constexpr int Iterations = 20000;     // calls per handler
constexpr int LimitMs = 60000;        // for anything that should take a second or two
constexpr int MessageLimitMs = 10000; // for the welcome message to come up

void report(const char *figure, double value, const char *unit, const QString &note = QString())
{
    std::printf("%s|%.*f|%s|%s\n", figure, value < 100 ? 2 : 1, value, unit, qPrintable(note));
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QList<QByteArray> procLines(qint64 pid, const char *file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().split('\n');
}

// utime + stime of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    const QList<QByteArray> lines = procLines(pid, "stat");
    if (lines.isEmpty())
        return 0;
    // The fields after the command name, which may hold spaces, start at state (field 3).
    const QByteArray &line = lines.first();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double peakResidentMiB(qint64 pid)
{
    for (const QByteArray &line : procLines(pid, "status")) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// The skin of the main window, as the program draws it at the centred client's top-left.
struct SkinOnScreen {
    QImage skin;
    QRect area;     // the part of the screen grabbed: the centred window with a margin
    QPoint expected; // the client's top-left within that part

    SkinOnScreen()
        : skin(pictures::load(pictures::main::Skin).toImage().convertToFormat(QImage::Format_RGB32))
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect window(QPoint((screen.width() - MainSize.width()) / 2, (screen.height() - MainSize.height()) / 2),
                           MainSize);
        area = window.adjusted(-8, -8, 8, 8);
        expected = QPoint(8 + MainFrame, 8 + MainFrame);
    }
    // Three pixels of slack for where exactly "centred" lands.
    bool shown() const
    {
        return screenimage::locate(xdriver::grabScreen(area), expected, 3, skin, MainClient, 0.75).has_value();
    }
};

int benchProgram(const QString &binary)
{
    const SkinOnScreen skin;
    if (skin.shown()) {
        std::fprintf(stderr, "orrery-bench: the screen already shows the skin\n");
        return 1;
    }
    std::vector<double> firstFrameMs;
    for (int run = 0; run < LaunchRuns; ++run) {
        ProgramDriver program(binary);
        QProcess &process = program.process();
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        clock.start();
        process.start(binary, {});
        if (!process.waitForStarted(LimitMs)
            || !xdriver::waitFor([&] { return skin.shown() || process.state() != QProcess::Running; }, LimitMs, 2)
            || process.state() != QProcess::Running) {
            std::fprintf(stderr, "orrery-bench: %s showed no window\n", qPrintable(binary));
            return 1;
        }
        firstFrameMs.push_back(clock.nsecsElapsed() / 1e6);

        if (run == LaunchRuns - 1) {
            // Steady running is the main window alone, the greeting dismissed.
            if (!program.waitForMainWindow(MainSize, MainFrame) || !program.dismissMessage(MessageLimitMs))
                std::fprintf(stderr, "orrery-bench: no welcome message dismissed: %s\n", qPrintable(program.error()));
            QThread::msleep(SettleMs);
            const double cpuBefore = cpuSeconds(program.pid());
            QElapsedTimer window;
            window.start();
            QThread::msleep(SteadyMs);
            const double cpu = cpuSeconds(program.pid()) - cpuBefore;
            const double minutes = window.nsecsElapsed() / 60e9;
            const double peak = peakResidentMiB(program.pid());
            QString runs;
            for (double ms : firstFrameMs)
                runs += QString::number(ms, 'f', 0) + QLatin1Char(' ');
            report("time to first frame (median of 5)", median(firstFrameMs), "ms", "runs: " + runs.trimmed());
            report("CPU time in steady running", cpu / minutes, "s/min",
                   QStringLiteral("over %1 s").arg(window.elapsed() / 1000.0, 0, 'f', 1));
            report("peak resident memory (VmHWM)", peak, "MiB");
        }
        program.stop();
        // The next run must not see this run's window.
        if (!xdriver::waitFor([&] { return !skin.shown(); }, LimitMs)) {
            std::fprintf(stderr, "orrery-bench: the window stayed on the screen\n");
            return 1;
        }
    }
    return 0;
}

template <class T>
T *child(MainWindow &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("orrery-bench: the main window has no %s", name);
    return found;
}

// The simulated time of day in seconds, from the three top-row labels.
int clockSeconds(MainWindow &window)
{
    return child<toolkit::Label>(window, "hrs")->text().toInt() * 3600
           + child<toolkit::Label>(window, "min")->text().toInt() * 60
           + child<toolkit::Label>(window, "sec")->text().toInt();
}

// Watches the timer events of one interval on the real event loop. At each, just before
// the tick runs, it notes the time and the state the tick advances; ticks delivered per
// second are then the state's growth over the time between the first and the last note.
class TickWatch : public QObject
{
public:
    TickWatch(int intervalMs, std::function<double()> state) : m_interval(intervalMs), m_read(std::move(state))
    {
        m_clock.start();
        qApp->installEventFilter(this);
    }

    void report(const char *figure) const
    {
        if (m_ns.size() < 2) {
            ::report(figure, 0, "1/s", QStringLiteral("no ticks seen"));
            return;
        }
        const double seconds = (m_ns.back() - m_ns.front()) / 1e9;
        std::vector<double> gaps;
        for (size_t i = 1; i < m_ns.size(); ++i)
            gaps.push_back((m_ns[i] - m_ns[i - 1]) / 1e6);
        std::sort(gaps.begin(), gaps.end());
        ::report(figure, (m_states.back() - m_states.front()) / seconds, "1/s",
                 QStringLiteral("over %1 s; interval median %2, p99 %3, max %4 ms")
                     .arg(seconds, 0, 'f', 1)
                     .arg(median(gaps), 0, 'f', 1)
                     .arg(gaps[gaps.size() * 99 / 100], 0, 'f', 1)
                     .arg(gaps.back(), 0, 'f', 1));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            const auto *timer = qobject_cast<QTimer *>(watched);
            if (timer && timer->interval() == m_interval) {
                m_ns.push_back(m_clock.nsecsElapsed());
                m_states.push_back(m_read());
            }
        }
        return false;
    }

private:
    int m_interval; // ms
    std::function<double()> m_read;
    QElapsedTimer m_clock;
    std::vector<qint64> m_ns;
    std::vector<double> m_states;
};

// In Seconds a body's counter grows by exactly one per orbit tick (its period of -8640000
// ticks is never reached) and the clock gains ten seconds per clock tick, so the state
// itself counts the ticks that ran, not just the timer events.
int benchTicks()
{
    MainWindow window;
    child<toolkit::Timer>(window, "welcome")->setEnabled(false); // no modal greeting in the way
    window.show();
    if (!xdriver::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, LimitMs)) {
        std::fprintf(stderr, "orrery-bench: the main window was never exposed\n");
        return 1;
    }
    window.seca_Click();
    const TickWatch orbit(OrbitTickMs, [&] { return window.orbits()[0].counter; });
    const TickWatch clock(ClockTickMs, [&] { return clockSeconds(window) / 10.0; });
    QEventLoop loop;
    QTimer::singleShot(TickWindowMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    orbit.report("orbit ticks per second (nominal 20)");
    clock.report("clock ticks per second (nominal 4)");
    return 0;
}

// Calls the handler Iterations times and reports the median cost of a call and the
// heap allocations per call. The window repaints between calls, outside the measurement.
template <class Handler>
void measure(const char *figure, const char *allocFigure, Handler &&handler)
{
    std::vector<double> micros;
    micros.reserve(Iterations);
    std::uint64_t mallocs = 0;
    std::uint64_t news = 0;
    QElapsedTimer clock;
    for (int i = 0; i < Iterations; ++i) {
        QCoreApplication::processEvents();
        qint64 ns = 0;
        const heapcounter::Allocations used = heapcounter::during([&] {
            clock.start();
            handler(i);
            ns = clock.nsecsElapsed();
        });
        news += std::uint64_t(used.news);
        mallocs += std::uint64_t(used.mallocs);
        micros.push_back(ns / 1e3);
    }
    double total = 0;
    for (double us : micros)
        total += us;
    report(figure, median(micros), "us", QStringLiteral("median of %1, mean %2").arg(Iterations).arg(total / Iterations, 0, 'f', 2));
    report(allocFigure, double(mallocs) / Iterations, "/call",
           QStringLiteral("operator new: %1").arg(double(news) / Iterations, 0, 'f', 2));
}

int benchHandlers()
{
    MainWindow window;
    for (const char *timer : {"welcome", "Timer1", "time"})
        child<toolkit::Timer>(window, timer)->setEnabled(false); // only the calls below run
    window.show();
    QCoreApplication::processEvents();
    measure("orbit tick handler (Timer1_Timer)", "  heap allocations per orbit tick",
            [&](int) { window.Timer1_Timer(); });
    measure("clock tick handler (time_Timer, Days)", "  heap allocations per clock tick",
            [&](int) { window.time_Timer(); });
    measure("scale switch (seca_Click / daya_Click)", "  heap allocations per switch", [&](int i) {
        if (i % 2)
            window.daya_Click();
        else
            window.seca_Click();
    });
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("program") && args.size() == 3)
        return benchProgram(args.at(2));
    if (mode == QLatin1String("ticks"))
        return benchTicks();
    if (mode == QLatin1String("handlers"))
        return benchHandlers();
    std::fprintf(stderr, "usage: orrery-bench program BINARY | ticks | handlers\n");
    return 2;
}
