// The figures behind `make bench`, for the program and its floors: the widget baseline
// (bench/baseline, a bare QWidget program), the widgetless floor (bench/widgetless, Qt's GUI
// layer alone) and, for the minimised rows, the minimised floor (orrery-baseline
// --minimised-floor, a bare window whose one very coarse timer fires every second). Each figure
// is printed as one line for bench/run.sh to tabulate:
//   figure|program|widget baseline|widgetless floor|minimised floor|unit|program / floor|target|mark
// where the floor of the ratio is the minimised floor on the rows that have one, else the
// widgetless floor.
// The modes:
//   launches PROGRAM BASELINE FLOOR ROUNDS  (xcb, in tools/with-x.sh) runs the three binaries
//       in turn, ROUNDS times each: time to the first painted frame, CPU in steady running with
//       the message window up, peak resident memory, orbit ticks per second and the largest gap;
//       then again with the message window up and every window minimised: wakeups and CPU,
//       and the same for the minimised floor, once a round;
//   paint     (xcb) the three main windows in this process, only the benchmark ticking their
//       orbits: the pixels repainted per orbit tick against the moved bodies' old and new
//       rectangles;
//   handlers  (offscreen) the cost of the tick handlers and the scale switch, and what they
//       allocate.
// Targets are judged on the medians.
#include "accessibility.h"
#include "baselinewindow.h"
#include "heapcounter.h"
#include "layout.h"
#include "mainwindow.h"
#include "pictures.h"
#include "procstat.h"
#include "screenimage.h"
#include "tickline.h"
#include "widgetlesswindow.h"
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
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>


namespace {

using layout::MainClient;
using layout::MainSize;
constexpr int LimitMs = 60000;   // for anything that should take a second or two
constexpr int Iterations = 20000; // calls per handler
constexpr int PaintTicks = 200;   // orbit ticks watched for repaints

// ---- Figures ------------------------------------------------------------------------------

enum Run { Program, Baseline, Floor, MinimisedFloor, RunCount };
constexpr std::array<const char *, RunCount> RunNames = {"program", "widget baseline", "widgetless floor",
                                                         "minimised floor"};
const QString MinimisedFloorFlag = QStringLiteral("--minimised-floor"); // orrery-baseline's

// What the program's median must meet.
struct Target {
    enum class Kind { None, TimesFloor, TimesMinimisedFloor, PlusBaseline, Equals, AtMost } kind = Kind::None;
    double value = 0;
};
Target timesFloor(double factor) { return {Target::Kind::TimesFloor, factor}; }
Target timesMinimisedFloor(double factor) { return {Target::Kind::TimesMinimisedFloor, factor}; }
Target plusBaseline(double margin) { return {Target::Kind::PlusBaseline, margin}; }
Target equals(double value) { return {Target::Kind::Equals, value}; }
Target atMost(double value) { return {Target::Kind::AtMost, value}; }

struct Figure {
    std::array<std::vector<double>, RunCount> values;
    QString unit;
    Target target;
};
std::map<QString, Figure> g_figures;
std::vector<QString> g_order;

void record(const QString &name, Run run, double value, const QString &unit, Target target = {})
{
    if (!g_figures.count(name))
        g_order.push_back(name);
    Figure &f = g_figures[name];
    f.unit = unit;
    if (target.kind != Target::Kind::None)
        f.target = target;
    f.values[run].push_back(value);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int digitsFor(double value)
{
    return std::abs(value) < 10 ? 2 : 1;
}

QString number(double value)
{
    return QString::number(value, 'f', digitsFor(value));
}

QString describe(const std::vector<double> &values)
{
    if (values.empty())
        return QStringLiteral("-");
    const double m = median(values);
    if (values.size() == 1)
        return number(m);
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const int digits = digitsFor(m);
    return QStringLiteral("%1 (%2..%3)").arg(m, 0, 'f', digits).arg(*lo, 0, 'f', digits).arg(*hi, 0, 'f', digits);
}

// The target as text, and whether the program's median meets it ("pass", "FAIL", or "-"
// when there is no target or a figure it needs is missing).
std::pair<QString, QString> judge(const Figure &f)
{
    const Target &t = f.target;
    if (t.kind == Target::Kind::None)
        return {QStringLiteral("-"), QStringLiteral("-")};
    const bool has[RunCount] = {!f.values[Program].empty(), !f.values[Baseline].empty(), !f.values[Floor].empty(),
                                !f.values[MinimisedFloor].empty()};
    const double program = median(f.values[Program]);
    QString text;
    bool known = has[Program];
    bool ok = false;
    switch (t.kind) {
    case Target::Kind::TimesFloor:
        text = QStringLiteral("<= %1x floor").arg(t.value, 0, 'f', 2);
        known = known && has[Floor];
        ok = program <= t.value * median(f.values[Floor]);
        break;
    case Target::Kind::TimesMinimisedFloor:
        text = QStringLiteral("<= %1x minimised floor").arg(t.value, 0, 'f', 2);
        known = known && has[MinimisedFloor];
        ok = program <= t.value * median(f.values[MinimisedFloor]);
        break;
    case Target::Kind::PlusBaseline: {
        const double limit = median(f.values[Baseline]) + t.value;
        text = QStringLiteral("<= baseline + %1 = %2").arg(t.value).arg(number(limit));
        known = known && has[Baseline];
        ok = program <= limit;
        break;
    }
    case Target::Kind::Equals:
        text = QString::number(t.value, 'f', 1);
        ok = std::abs(program - t.value) < 0.05; // the same to one decimal
        break;
    case Target::Kind::AtMost:
        text = t.value == 0 ? QStringLiteral("0") : QStringLiteral("<= %1").arg(t.value);
        ok = program <= t.value;
        break;
    case Target::Kind::None:
        break;
    }
    return {text, !known ? QStringLiteral("-") : ok ? QStringLiteral("pass") : QStringLiteral("FAIL")};
}

void printFigures()
{
    for (const QString &name : g_order) {
        const Figure &f = g_figures[name];
        const std::vector<double> &floor = f.values[f.values[MinimisedFloor].empty() ? Floor : MinimisedFloor];
        QString ratio = QStringLiteral("-");
        if (!f.values[Program].empty() && !floor.empty() && median(floor) != 0)
            ratio = QString::number(median(f.values[Program]) / median(floor), 'f', 2);
        const auto [target, mark] = judge(f);
        std::printf("%s|%s|%s|%s|%s|%s|%s|%s|%s\n", qPrintable(name), qPrintable(describe(f.values[Program])),
                    qPrintable(describe(f.values[Baseline])), qPrintable(describe(f.values[Floor])),
                    qPrintable(describe(f.values[MinimisedFloor])), qPrintable(f.unit), qPrintable(ratio),
                    qPrintable(target), qPrintable(mark));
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

// Where a main window shows its first frame: its client area, centred.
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
    // A small patch away from the message and the bodies is looked at first: grabbing the
    // whole window at every poll loads the X server, and with it the program being timed.
    bool shown() const
    {
        constexpr int Slack = 3;
        constexpr QRect Patch = layout::SkinPatch;
        const QRect patch = Patch.translated(area.topLeft() + expected).adjusted(-Slack, -Slack, Slack, Slack);
        const QPoint patchOrigin = QPoint(Slack, Slack) - Patch.topLeft();
        return screenimage::locate(xdriver::grabScreen(patch), patchOrigin, Slack, reference, Patch, 0.75)
               && screenimage::locate(xdriver::grabScreen(area), expected, Slack, reference, MainClient, 0.75);
    }
};

// Starts BINARY with ARGUMENTS and waits until its main window shows its first frame, polling
// every POLL_MS.
bool startShowing(QProcess &process, const QString &binary, const QStringList &arguments, const char *who,
                  const FirstFrame &first, int pollMs)
{
    process.start(binary, arguments);
    if (!process.waitForStarted(LimitMs)
        || !xdriver::waitFor([&] { return first.shown() || process.state() != QProcess::Running; }, LimitMs, pollMs)
        || process.state() != QProcess::Running) {
        std::fprintf(stderr, "orrery-bench: the %s showed no main window\n", who);
        return false;
    }
    return true;
}

// BENCH_STEADY_SECONDS and BENCH_MINIMISED_SECONDS shorten a trial run's samples.
int secondsFromEnvironment(const char *name, int fallback)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

// BENCH_FIRST_FRAME_ONLY: a quick trial of the start alone, each launch ended at its first frame.
bool firstFrameOnly()
{
    return qEnvironmentVariableIsSet("BENCH_FIRST_FRAME_ONLY");
}

// Waits until the binary shows its WINDOWS windows: two, the main window and the message (the
// program greets at start-up, the floors show theirs at once); the minimised floor's one.
bool waitForWindows(const QProcess &process, const char *who, int windows = 2)
{
    if (!xdriver::waitFor([&] { return xdriver::visibleWindows(process.processId()).size() >= windows; }, LimitMs)) {
        std::fprintf(stderr, "orrery-bench: the %s showed fewer than %d windows\n", who, windows);
        return false;
    }
    return true;
}

// One run of a binary: the first frame, then a steady stretch with its message window up.
bool launch(const QString &binary, Run run, const FirstFrame &first, int steadySeconds)
{
    const char *who = RunNames[run];
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QLatin1String(toolkit::ticklog::EnableRule));
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    if (!startShowing(process, binary, {}, who, first, 2))
        return false;
    record(QStringLiteral("time to first painted frame"), run, clock.nsecsElapsed() / 1e6, QStringLiteral("ms"),
           timesFloor(1.25));
    if (firstFrameOnly()) {
        process.kill();
        process.waitForFinished(LimitMs);
        return xdriver::waitFor([&] { return !first.shown(); }, LimitMs);
    }

    // Settle, then a steady stretch: CPU, and the orbit ticks the binary reports.
    if (!waitForWindows(process, who))
        return false;
    QThread::msleep(2000);
    process.readAllStandardError();
    const double cpuBefore = cpuSeconds(process.processId());
    const double wakeupsBefore = wakeups(process.processId());
    QElapsedTimer steady;
    steady.start();
    QByteArray log;
    while (steady.elapsed() < steadySeconds * 1000) {
        process.waitForReadyRead(200);
        log += process.readAllStandardError();
    }
    const double cpu = cpuSeconds(process.processId()) - cpuBefore;
    const double woken = wakeups(process.processId()) - wakeupsBefore;
    const double minutes = steady.nsecsElapsed() / 60e9;
    record(QStringLiteral("CPU in steady running, message up"), run, cpu / minutes, QStringLiteral("s/min"),
           timesFloor(1.15));
    record(QStringLiteral("  its wakeups (voluntary context switches)"), run, woken / (minutes * 60),
           QStringLiteral("1/s"));
    record(QStringLiteral("peak resident memory"), run, peakResidentMiB(process.processId()), QStringLiteral("MiB"),
           plusBaseline(2));

    std::vector<qint64> ns;
    for (const QByteArray &line : log.split('\n')) {
        const std::optional<TickLine> tick = TickLine::parse(line);
        if (tick && tick->timer == "Timer1")
            ns.push_back(tick->ns);
    }
    if (ns.size() < 2) {
        std::fprintf(stderr, "orrery-bench: the %s reported no orbit ticks\n", who);
        return false;
    }
    double maxGap = 0;
    for (size_t i = 1; i < ns.size(); ++i)
        maxGap = std::max(maxGap, (ns[i] - ns[i - 1]) / 1e6);
    record(QStringLiteral("orbit ticks per second"), run, (ns.size() - 1) / ((ns.back() - ns.front()) / 1e9),
           QStringLiteral("1/s"), equals(20));
    record(QStringLiteral("largest gap between orbit ticks"), run, maxGap, QStringLiteral("ms"), atMost(80));

    process.kill();
    process.waitForFinished(LimitMs);
    // The next run must not see this run's window.
    if (!xdriver::waitFor([&] { return !first.shown(); }, LimitMs)) {
        std::fprintf(stderr, "orrery-bench: the %s's window stayed on the screen\n", who);
        return false;
    }
    return true;
}

// A second run of a binary, without the tick report (whose lines would cost more than the
// ticks): the greeting left up and every window minimised, main and message, as a user leaves
// the program for hours without reading it. The minimised floor, its one window minimised the
// same way, is what the program's CPU is held to.
bool minimised(const QString &binary, Run run, const FirstFrame &first)
{
    const char *who = RunNames[run];
    const bool isFloor = run == MinimisedFloor;
    QProcess process;
    if (!startShowing(process, binary, isFloor ? QStringList{MinimisedFloorFlag} : QStringList{}, who, first, 20)
        || !waitForWindows(process, who, isFloor ? 1 : 2))
        return false;
    QThread::msleep(2000);
    const QList<xdriver::WindowId> windows = xdriver::visibleWindows(process.processId());
    for (const xdriver::WindowId w : windows)
        xdriver::xdotool({QStringLiteral("windowminimize"), QString::number(w)});
    if (!xdriver::waitFor([&] { return xdriver::visibleWindows(process.processId()).isEmpty(); }, LimitMs)) {
        std::fprintf(stderr, "orrery-bench: the %s's windows did not minimise\n", who);
        return false;
    }
    QThread::msleep(2000);
    const double idleCpuBefore = cpuSeconds(process.processId());
    const double idleWakeupsBefore = wakeups(process.processId());
    QElapsedTimer idle;
    idle.start();
    QThread::msleep(secondsFromEnvironment("BENCH_MINIMISED_SECONDS", 20) * 1000);
    const double idleSeconds = idle.nsecsElapsed() / 1e9;
    // Minimised, not dismissed: the message is still up behind its icon.
    for (const xdriver::WindowId w : windows) {
        if (!xdriver::property(w, "WM_STATE").contains("Iconic")) {
            std::fprintf(stderr, "orrery-bench: a window of the %s left the screen other than minimised\n", who);
            return false;
        }
    }
    record(QStringLiteral("minimised, message up: wakeups per second"), run,
           (wakeups(process.processId()) - idleWakeupsBefore) / idleSeconds, QStringLiteral("1/s"), atMost(1));
    record(QStringLiteral("minimised, message up: CPU per second"), run,
           (cpuSeconds(process.processId()) - idleCpuBefore) * 1000 / idleSeconds, QStringLiteral("ms/s"),
           timesMinimisedFloor(1.25));

    process.kill();
    process.waitForFinished(LimitMs);
    return xdriver::waitFor([&] { return !first.shown(); }, LimitMs);
}

int benchLaunches(const std::array<QString, 3> &binaries, int rounds)
{
    const int steadySeconds = secondsFromEnvironment("BENCH_STEADY_SECONDS", 60);
    // The program and the widgetless floor show the same skin inside the same frame.
    const FirstFrame skinFrame(
        QImage(QString::fromLatin1(pictures::main::Skin)).convertToFormat(QImage::Format_RGB32), 1);
    QImage fill(MainSize, QImage::Format_RGB32);
    fill.fill(baseline::Fill);
    const FirstFrame fillFrame(fill, 0);
    if (skinFrame.shown() || fillFrame.shown()) {
        std::fprintf(stderr, "orrery-bench: the screen already shows a main window\n");
        return 1;
    }
    // The minimised floor is the baseline's binary, showing the baseline's colour.
    const std::array<const FirstFrame *, RunCount> frames = {&skinFrame, &fillFrame, &skinFrame, &fillFrame};
    const std::array<QString, RunCount> paths = {binaries[Program], binaries[Baseline], binaries[Floor],
                                                 binaries[Baseline]};
    for (int round = 0; round < rounds; ++round) {
        // Each round starts with the next binary, so that none always follows the same one. The
        // minimised floor is only measured minimised.
        for (int i = 0; i < RunCount; ++i) {
            const auto run = Run((round + i) % RunCount);
            if ((run != MinimisedFloor && !launch(paths[run], run, *frames[run], steadySeconds))
                || (!firstFrameOnly() && !minimised(paths[run], run, *frames[run])))
                return 1;
        }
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

// The paint regions a window receives between two orbit ticks, summed and as one region,
// and the old and new rectangles of what the tick moved; all in window coordinates.
class RepaintWatch
{
public:
    // bodies: where the moving things stand now; a tick moved those whose rectangle changed.
    explicit RepaintWatch(std::function<std::vector<QRect>()> bodies) : m_bodies(std::move(bodies)) {}

    void painted(const QRegion &region)
    {
        m_paintSum += area(region);
        m_paintUnion += region;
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
        m_before = m_bodies();
    }
    void tickEnds()
    {
        const std::vector<QRect> after = m_bodies();
        if (after.size() != m_before.size())
            qFatal("orrery-bench: the window's elements changed in number during an orbit tick");
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] != m_before[i])
                m_movedRegion += QRegion(m_before[i]) + QRegion(after[i]);
        }
    }
    size_t ticks() const { return m_sum.size(); }
    bool report(Run run) const
    {
        if (median(m_moved) == 0) {
            std::fprintf(stderr, "orrery-bench: nothing of the %s's window moved in its orbit ticks\n", RunNames[run]);
            return false;
        }
        record(QStringLiteral("pixels repainted per orbit tick (sum of paint regions)"), run, median(m_sum),
               QStringLiteral("px"));
        record(QStringLiteral("pixels repainted per orbit tick (distinct)"), run, median(m_union), QStringLiteral("px"));
        record(QStringLiteral("moved bodies' old and new rectangles (union)"), run, median(m_moved),
               QStringLiteral("px"));
        std::vector<double> ratio;
        for (size_t i = 0; i < m_sum.size(); ++i) {
            if (m_moved[i] > 0)
                ratio.push_back(m_sum[i] / m_moved[i]);
        }
        record(QStringLiteral("repainted sum / moved rectangles"), run, median(ratio), QStringLiteral("x"), atMost(1.1));
        return true;
    }

private:
    std::function<std::vector<QRect>()> m_bodies;
    std::vector<QRect> m_before;
    bool m_started = false;
    double m_paintSum = 0;
    QRegion m_paintUnion;
    QRegion m_movedRegion;
    std::vector<double> m_sum, m_union, m_moved;
};

// Feeds a watch with the paint events of a top-level widget and of every widget inside it,
// however the window divides its painting among them.
class WidgetPaints : public QObject
{
public:
    WidgetPaints(QWidget *window, RepaintWatch &watch) : m_window(window), m_watch(watch)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->window() == m_window)
                m_watch.painted(static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(m_window, QPoint())));
        }
        return false;
    }

private:
    QWidget *m_window;
    RepaintWatch &m_watch;
};

// Where the elements of CONTAINER stand, in window coordinates, each panel's own after it: read
// from the toolkit itself, not from what a screen reader is shown, which leaves the bodies out.
// CLIENT is where the window's client area begins; CLIP what of the container shows. A hidden
// element stands nowhere: an empty rectangle keeps every element's place in the list.
void collectElements(const toolkit::Container &container, QPoint client, const QRect &clip, std::vector<QRect> &rects)
{
    for (const toolkit::Element *element : container.elements()) {
        const QRect shown = element->isVisible() ? element->clientGeometry().translated(client) & clip : QRect();
        rects.push_back(shown);
        if (const auto *panel = qobject_cast<const toolkit::Panel *>(element))
            collectElements(*panel, client, shown, rects);
    }
}

std::vector<QRect> elementBounds(const toolkit::Window &window)
{
    std::vector<QRect> rects;
    const QRect client = window.clientRect();
    collectElements(window, client.topLeft(), client, rects);
    return rects;
}

// The same for the widget baseline, whose bodies are child widgets.
std::vector<QRect> childBounds(const QWidget &window)
{
    std::vector<QRect> rects;
    for (const QWidget *child : window.findChildren<QWidget *>()) {
        rects.push_back(child->isVisibleTo(&window) ? QRect(child->mapTo(&window, QPoint()), child->size())
                                                    : QRect());
    }
    return rects;
}

// Runs the window's orbit tick from a timer of this process, so the watch sees each tick's
// start and end. The window is shown, its own timers stopped.
void watchTicks(QWindow *window, RepaintWatch &watch, const std::function<void()> &tick)
{
    if (!window || !xdriver::waitFor([&] { return window->isExposed(); }, LimitMs))
        qFatal("orrery-bench: the window was never exposed");
    QThread::msleep(200);
    QCoreApplication::processEvents();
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
    timer.start(50);
    loop.exec();
}

// The program's own timers stop, so that only the benchmark's calls tick; once before the
// window shows and again after, in case the window starts them at its first showing.
void stopTimers(MainWindow &window)
{
    for (toolkit::Timer *timer : window.findChildren<toolkit::Timer *>())
        timer->setEnabled(false);
}

void showProgram(MainWindow &window)
{
    stopTimers(window);
    window.show(); // the toolkit's show, which loads the window
    xdriver::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, LimitMs);
    QCoreApplication::processEvents();
    stopTimers(window);
}

// The widgetless floor, its paints reported to a watch (QRasterWindow paints without an event
// that filters could see).
class WatchedFloor : public widgetless::MainWindow
{
public:
    RepaintWatch *watch = nullptr;

    std::vector<QRect> bodies() const
    {
        std::vector<QRect> rects;
        for (int i = 0; i < BodyCount; ++i)
            rects.push_back(body(i));
        return rects;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (watch)
            watch->painted(event->region());
        widgetless::MainWindow::paintEvent(event);
    }
};

int benchPaint()
{
    {
        MainWindow window;
        RepaintWatch watch([&] { return elementBounds(window); });
        WidgetPaints paints(&window, watch);
        showProgram(window);
        watchTicks(window.windowHandle(), watch, [&] { toolkit::dispatch([&] { window.Timer1_Timer(); }); });
        window.hide();
        if (!watch.report(Program))
            return 1;
    }
    {
        baseline::MainWindow window;
        window.stopTimers();
        RepaintWatch watch([&] { return childBounds(window); });
        WidgetPaints paints(&window, watch);
        window.show();
        watchTicks(window.windowHandle(), watch, [&] { window.orbitTick(); });
        window.hide();
        if (!watch.report(Baseline))
            return 1;
    }
    {
        WatchedFloor window;
        window.stopTimers();
        RepaintWatch watch([&] { return window.bodies(); });
        window.watch = &watch;
        window.show();
        watchTicks(&window, watch, [&] { window.orbitTick(); });
        window.hide();
        if (!watch.report(Floor))
            return 1;
    }
    printFigures();
    return 0;
}

// ---- Handlers -----------------------------------------------------------------------------

// Calls the handler Iterations times and records the median cost of a call and the heap
// allocations per call. Between calls, outside the measurement, settle() lets the window
// repaint.
template <class Handler>
void measure(const QString &figure, Run run, const std::function<void()> &settle, Handler &&handler,
             Target allocationTarget = {})
{
    std::vector<double> micros;
    micros.reserve(Iterations);
    std::uint64_t mallocs = 0;
    QElapsedTimer clock;
    for (int i = 0; i < Iterations; ++i) {
        settle();
        qint64 ns = 0;
        const heapcounter::Allocations used = heapcounter::during([&] {
            clock.start();
            handler(i);
            ns = clock.nsecsElapsed();
        });
        mallocs += std::uint64_t(used.mallocs);
        micros.push_back(ns / 1e3);
    }
    record(figure, run, median(micros), QStringLiteral("us"));
    record(QStringLiteral("  its heap allocations (") + figure + QLatin1Char(')'), run, double(mallocs) / Iterations,
           QStringLiteral("/call"), allocationTarget);
}

int benchHandlers()
{
    const QString orbit = QStringLiteral("orbit tick with its repaint requests");
    const QString clock = QStringLiteral("clock tick (days)");
    const std::function<void()> events = [] { QCoreApplication::processEvents(); };

    // The handler itself allocates nothing: on a window off the screen it asks for no repaint.
    // On the screen its repaint requests allocate in Qt's region bookkeeping, as the widgetless
    // floor's requests for the same rectangles do: that tick is held to the floor's count.
    {
        MainWindow offScreen;
        offScreen.Form_Load();
        measure(QStringLiteral("orbit tick handler, window off the screen"), Program, events,
                [&](int) { toolkit::dispatch([&] { offScreen.Timer1_Timer(); }); }, atMost(0));
    }
    MainWindow window;
    showProgram(window);
    measure(orbit, Program, events, [&](int) { toolkit::dispatch([&] { window.Timer1_Timer(); }); }, timesFloor(1));
    measure(clock, Program, events, [&](int) { toolkit::dispatch([&] { window.time_Timer(); }); });
    measure(QStringLiteral("scale switch (seca / daya)"), Program, events, [&](int i) {
        toolkit::dispatch([&] { i % 2 ? window.daya_Click() : window.seca_Click(); });
    });
    window.hide();

    baseline::MainWindow widgets;
    widgets.stopTimers();
    widgets.show();
    QCoreApplication::processEvents();
    measure(orbit, Baseline, events, [&](int) { widgets.orbitTick(); });
    measure(clock, Baseline, events, [&](int) { widgets.clockTick(); });
    widgets.hide();

    widgetless::MainWindow floor;
    floor.stopTimers();
    floor.show();
    QCoreApplication::processEvents();
    // The window paints at the platform's next update request, which processEvents() need not
    // see yet: the paint is asked for now, so that no call finds an earlier call's region.
    const std::function<void()> paintFloor = [&] {
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&floor, &update);
        QCoreApplication::processEvents();
    };
    measure(orbit, Floor, paintFloor, [&](int) { floor.orbitTick(); });
    measure(clock, Floor, paintFloor, [&](int) { floor.clockTick(); });
    printFigures();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    toolkit::installAccessibility(); // as the program does: the handlers run with its listener
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("launches") && args.size() == 6)
        return benchLaunches({args.at(2), args.at(3), args.at(4)}, args.at(5).toInt());
    if (mode == QLatin1String("paint"))
        return benchPaint();
    if (mode == QLatin1String("handlers"))
        return benchHandlers();
    std::fprintf(stderr, "usage: orrery-bench launches PROGRAM BASELINE FLOOR ROUNDS | paint | handlers\n");
    return 2;
}
