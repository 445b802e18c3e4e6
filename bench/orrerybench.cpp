// The figures behind `make bench`, for the program and for the baseline (bench/baseline), each
// printed as "figure|program|baseline|unit|note" lines for bench/run.sh to tabulate:
//   launches PROGRAM BASELINE PAIRS  (xcb, in tools/with-x.sh) runs the two binaries in turn,
//       PAIRS times each: time to the first painted frame, CPU in steady running with the
//       message window up, peak resident memory, orbit ticks per second and the largest gap;
//   paint     (xcb) both main windows in this process, only their orbit timers running: the
//       pixels repainted per orbit tick against the moved sprites' old and new rectangles;
//   handlers  (offscreen) the cost of the tick handlers and the scale switch, and what they
//       allocate.
#include "baselinewindow.h"
#include "heapcounter.h"
#include "mainwindow.h"
#include "pictures.h"
#include "screenimage.h"
#include "xdriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>


namespace {

constexpr QSize MainSize(800, 600);
constexpr QRect MainClient(0, 0, 798, 598);
constexpr int LimitMs = 60000;   // for anything that should take a second or two
constexpr int Iterations = 20000; // calls per handler
constexpr int PaintTicks = 200;   // orbit ticks watched for repaints

// ---- Figures ------------------------------------------------------------------------------

struct Figure {
    std::vector<double> program, baseline;
    QString unit;
};
std::map<QString, Figure> g_figures;
std::vector<QString> g_order;

void record(const QString &name, bool ofProgram, double value, const QString &unit)
{
    if (!g_figures.count(name))
        g_order.push_back(name);
    Figure &f = g_figures[name];
    f.unit = unit;
    (ofProgram ? f.program : f.baseline).push_back(value);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString describe(const std::vector<double> &values)
{
    if (values.empty())
        return QStringLiteral("-");
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const int digits = median(values) < 10 ? 2 : 1;
    return QStringLiteral("%1 (%2..%3)").arg(median(values), 0, 'f', digits).arg(*lo, 0, 'f', digits).arg(*hi, 0, 'f', digits);
}

void printFigures()
{
    for (const QString &name : g_order) {
        const Figure &f = g_figures[name];
        QString ratio = QStringLiteral("-");
        if (!f.program.empty() && !f.baseline.empty() && median(f.baseline) != 0)
            ratio = QString::number(median(f.program) / median(f.baseline), 'f', 2);
        std::printf("%s|%s|%s|%s|%s\n", qPrintable(name), qPrintable(describe(f.program)),
                    qPrintable(describe(f.baseline)), qPrintable(f.unit), qPrintable(ratio));
    }
    std::fflush(stdout);
}

// ---- Launches -----------------------------------------------------------------------------

QList<QByteArray> procLines(qint64 pid, const char *file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().split('\n');
}

// The CPU time a process has run, in seconds: the scheduler's own count in nanoseconds, all
// threads. (utime + stime count whole clock ticks, charged to whoever runs when one strikes:
// too coarse for programs that wake for a fraction of a millisecond.)
double cpuSeconds(qint64 pid)
{
    double seconds = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (f.open(QIODevice::ReadOnly))
            seconds += f.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

double peakResidentMiB(qint64 pid)
{
    for (const QByteArray &line : procLines(pid, "status")) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// Where the main window of either program shows its first frame: its client area, centred.
struct FirstFrame {
    QImage reference; // what the client area shows
    QRect area;       // the part of the screen grabbed: the centred window with a margin
    QPoint expected;  // the client's top-left within that part
    int frame;        // px

    FirstFrame(QImage picture, int frameWidth) : reference(std::move(picture)), frame(frameWidth)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect window(QPoint((screen.width() - MainSize.width()) / 2, (screen.height() - MainSize.height()) / 2),
                           MainSize);
        area = window.adjusted(-8, -8, 8, 8);
        expected = QPoint(8 + frame, 8 + frame);
    }
    // Three pixels of slack for where exactly "centred" lands; the message window covers some.
    // A small patch away from the message is looked at first: grabbing the whole window at
    // every poll loads the X server, and with it the program being timed.
    bool shown() const
    {
        constexpr int Slack = 3;
        const QRect patch = Patch.translated(area.topLeft() + expected).adjusted(-Slack, -Slack, Slack, Slack);
        const QPoint patchOrigin = QPoint(Slack, Slack) - Patch.topLeft();
        return screenimage::locate(xdriver::grabScreen(patch), patchOrigin, Slack, reference, Patch, 0.75)
               && screenimage::locate(xdriver::grabScreen(area), expected, Slack, reference, MainClient, 0.75);
    }
    static constexpr QRect Patch{48, 160, 64, 64}; // of the client area
};

// One run of a program: the first frame, then a steady stretch with its message window up.
bool launch(const QString &binary, bool isProgram, const FirstFrame &first, int steadySeconds)
{
    const char *who = isProgram ? "program" : "baseline";
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orrery.ticks.debug=true"));
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(binary, {});
    if (!process.waitForStarted(LimitMs)
        || !xdriver::waitFor([&] { return first.shown() || process.state() != QProcess::Running; }, LimitMs, 2)
        || process.state() != QProcess::Running) {
        std::fprintf(stderr, "orrery-bench: the %s showed no main window\n", who);
        return false;
    }
    record(QStringLiteral("time to first frame"), isProgram, clock.nsecsElapsed() / 1e6, QStringLiteral("ms"));

    // Settle, then a steady stretch: CPU, and the orbit ticks the program reports.
    QThread::msleep(2000);
    process.readAllStandardError();
    const double cpuBefore = cpuSeconds(process.processId());
    QElapsedTimer steady;
    steady.start();
    QByteArray log;
    while (steady.elapsed() < steadySeconds * 1000) {
        process.waitForReadyRead(200);
        log += process.readAllStandardError();
    }
    const double cpu = cpuSeconds(process.processId()) - cpuBefore;
    const double minutes = steady.nsecsElapsed() / 60e9;
    record(QStringLiteral("CPU in steady running, message up"), isProgram, cpu / minutes, QStringLiteral("s/min"));
    record(QStringLiteral("peak resident memory"), isProgram, peakResidentMiB(process.processId()),
           QStringLiteral("MiB"));

    std::vector<qint64> ns;
    for (const QByteArray &line : log.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 3 && words[0] == "orrery.ticks:" && words[1] == "Timer1")
            ns.push_back(words[2].toLongLong());
    }
    if (ns.size() < 2) {
        std::fprintf(stderr, "orrery-bench: the %s reported no orbit ticks\n", who);
        return false;
    }
    double maxGap = 0;
    for (size_t i = 1; i < ns.size(); ++i)
        maxGap = std::max(maxGap, (ns[i] - ns[i - 1]) / 1e6);
    record(QStringLiteral("orbit ticks per second (nominal 20)"), isProgram,
           (ns.size() - 1) / ((ns.back() - ns.front()) / 1e9), QStringLiteral("1/s"));
    record(QStringLiteral("largest gap between orbit ticks"), isProgram, maxGap, QStringLiteral("ms"));

    process.kill();
    process.waitForFinished(LimitMs);
    // The next run must not see this run's window.
    if (!xdriver::waitFor([&] { return !first.shown(); }, LimitMs)) {
        std::fprintf(stderr, "orrery-bench: the %s's window stayed on the screen\n", who);
        return false;
    }
    return true;
}

int benchLaunches(const QString &program, const QString &baseline, int pairs)
{
    const int steadySeconds = qEnvironmentVariableIsSet("BENCH_STEADY_SECONDS")
                                  ? qEnvironmentVariableIntValue("BENCH_STEADY_SECONDS")
                                  : 60;
    const FirstFrame programFrame(
        pictures::load(pictures::main::Skin).toImage().convertToFormat(QImage::Format_RGB32), 1);
    QImage fill(MainSize, QImage::Format_RGB32);
    fill.fill(baseline::Fill);
    const FirstFrame baselineFrame(fill, 0);
    if (programFrame.shown() || baselineFrame.shown()) {
        std::fprintf(stderr, "orrery-bench: the screen already shows a main window\n");
        return 1;
    }
    for (int pair = 0; pair < pairs; ++pair) {
        if (!launch(program, true, programFrame, steadySeconds) || !launch(baseline, false, baselineFrame, steadySeconds))
            return 1;
    }
    printFigures();
    return 0;
}

// ---- Repaints -----------------------------------------------------------------------------

double area(const QRegion &region)
{
    double sum = 0;
    for (const QRect &r : region)
        sum += double(r.width()) * r.height();
    return sum;
}

// Watches one top-level window: the paint regions of it and its children between two orbit
// ticks, summed and as one region, and the moved sprites' old and new rectangles.
class RepaintWatch : public QObject
{
public:
    RepaintWatch(QWidget *window, std::vector<QWidget *> sprites) : m_window(window), m_sprites(std::move(sprites))
    {
        qApp->installEventFilter(this);
    }
    void tickStarts()
    {
        if (m_started) {
            m_sum.push_back(m_paintSum);
            m_union.push_back(area(m_paintUnion));
            m_moved.push_back(area(m_movedRegion));
        }
        m_started = true;
        m_paintSum = 0;
        m_paintUnion = QRegion();
        m_movedRegion = QRegion();
        m_before.clear();
        for (QWidget *s : m_sprites)
            m_before.push_back(s->geometry());
    }
    void tickEnds()
    {
        for (size_t i = 0; i < m_sprites.size(); ++i) {
            if (m_sprites[i]->geometry() != m_before[i])
                m_movedRegion += QRegion(m_before[i]) + QRegion(m_sprites[i]->geometry());
        }
    }
    size_t ticks() const { return m_sum.size(); }
    void report(bool isProgram) const
    {
        const auto perTick = [&](const char *name, const std::vector<double> &values) {
            record(QLatin1String(name), isProgram, median(values), QStringLiteral("px"));
        };
        perTick("pixels repainted per orbit tick (sum of paint regions)", m_sum);
        perTick("pixels repainted per orbit tick (distinct)", m_union);
        perTick("moved sprites' old and new rectangles", m_moved);
        std::vector<double> ratio;
        for (size_t i = 0; i < m_sum.size(); ++i) {
            if (m_moved[i] > 0)
                ratio.push_back(m_sum[i] / m_moved[i]);
        }
        record(QStringLiteral("repainted sum / moved rectangles"), isProgram, median(ratio), QStringLiteral("x"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->window() == m_window) {
                const QRegion region = static_cast<QPaintEvent *>(event)->region();
                m_paintSum += area(region);
                m_paintUnion += region.translated(widget->mapTo(m_window, QPoint()));
            }
        }
        return false;
    }

private:
    QWidget *m_window;
    std::vector<QWidget *> m_sprites;
    std::vector<QRect> m_before;
    bool m_started = false;
    double m_paintSum = 0;
    QRegion m_paintUnion;
    QRegion m_movedRegion;
    std::vector<double> m_sum, m_union, m_moved;
};

bool exposed(QWidget &window)
{
    return xdriver::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, LimitMs);
}

// Runs the window's orbit tick from a timer of this process, so the watch sees each tick's
// start and end; the window's own timers are stopped.
void watchTicks(QWidget &window, RepaintWatch &watch, const std::function<void()> &tick)
{
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        watch.tickStarts();
        tick();
        watch.tickEnds();
        if (watch.ticks() >= PaintTicks)
            loop.quit();
    });
    window.show();
    if (!exposed(window))
        qFatal("orrery-bench: the window was never exposed");
    QThread::msleep(200);
    QCoreApplication::processEvents();
    timer.start(50);
    loop.exec();
    window.hide();
}

int benchPaint()
{
    {
        MainWindow window;
        for (const char *name : {"welcome", "time", "Timer1"})
            window.findChild<toolkit::Timer *>(QLatin1String(name))->setEnabled(false);
        std::vector<QWidget *> bodies;
        for (const char *name : {"pl1", "pl2", "pl3", "pl4", "pl5"})
            bodies.push_back(window.findChild<QWidget *>(QLatin1String(name)));
        RepaintWatch watch(&window, bodies);
        window.show(); // the toolkit's show, which loads the window
        watchTicks(window, watch, [&] { toolkit::dispatch([&] { window.Timer1_Timer(); }); });
        watch.report(true);
    }
    {
        baseline::MainWindow window;
        window.stopTimers();
        std::vector<QWidget *> bodies;
        for (QWidget *w : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            bodies.push_back(w);
        RepaintWatch watch(&window, bodies);
        watchTicks(window, watch, [&] { window.orbitTick(); });
        watch.report(false);
    }
    printFigures();
    return 0;
}

// ---- Handlers -----------------------------------------------------------------------------

// Calls the handler Iterations times and records the median cost of a call and the heap
// allocations per call. The window repaints between calls, outside the measurement.
template <class Handler>
void measure(const QString &figure, bool isProgram, Handler &&handler)
{
    std::vector<double> micros;
    micros.reserve(Iterations);
    std::uint64_t mallocs = 0;
    QElapsedTimer clock;
    for (int i = 0; i < Iterations; ++i) {
        QCoreApplication::processEvents();
        qint64 ns = 0;
        const heapcounter::Allocations used = heapcounter::during([&] {
            clock.start();
            handler(i);
            ns = clock.nsecsElapsed();
        });
        mallocs += std::uint64_t(used.mallocs);
        micros.push_back(ns / 1e3);
    }
    record(figure, isProgram, median(micros), QStringLiteral("us"));
    record(QStringLiteral("  its heap allocations (") + figure + QLatin1Char(')'), isProgram,
           double(mallocs) / Iterations, QStringLiteral("/call"));
}

int benchHandlers()
{
    MainWindow window;
    for (const char *timer : {"welcome", "Timer1", "time"})
        window.findChild<toolkit::Timer *>(QLatin1String(timer))->setEnabled(false); // only the calls below run
    window.show();
    QCoreApplication::processEvents();
    measure(QStringLiteral("orbit tick handler alone"), true, [&](int) { window.Timer1_Timer(); });
    measure(QStringLiteral("orbit tick with its five moves"), true,
            [&](int) { toolkit::dispatch([&] { window.Timer1_Timer(); }); });
    measure(QStringLiteral("clock tick handler (Days)"), true, [&](int) { toolkit::dispatch([&] { window.time_Timer(); }); });
    measure(QStringLiteral("scale switch (seca / daya)"), true, [&](int i) {
        toolkit::dispatch([&] { i % 2 ? window.daya_Click() : window.seca_Click(); });
    });

    baseline::MainWindow floor;
    floor.stopTimers();
    floor.show();
    QCoreApplication::processEvents();
    measure(QStringLiteral("orbit tick with its five moves"), false, [&](int) { floor.orbitTick(); });
    measure(QStringLiteral("clock tick handler (Days)"), false, [&](int) { floor.clockTick(); });
    printFigures();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("launches") && args.size() == 5)
        return benchLaunches(args.at(2), args.at(3), args.at(4).toInt());
    if (mode == QLatin1String("paint"))
        return benchPaint();
    if (mode == QLatin1String("handlers"))
        return benchHandlers();
    std::fprintf(stderr, "usage: orrery-bench launches PROGRAM BASELINE PAIRS | paint | handlers\n");
    return 2;
}
