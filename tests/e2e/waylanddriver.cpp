/*
 * Runs the tested program as a child process on the Wayland platform, then works on it from
 * outside through X. Input methods build one xdotool argument list, which brings the pointer in
 * from the parking point, acts, and in most cases parks it again. For finding windows, a screen
 * grab goes to locate(), which scores candidate places with showing(); sway's window tree is a
 * second source. Apart from the process itself no state is kept, so an action relies on where the
 * previous one left the pointer.
 */
#include "waylanddriver.h"
#include "screenimage.h"
#include "xdriver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QScreen>
#include <QRegularExpression>

namespace {

constexpr int Tolerance = 4;    // per channel; the compositors copy the pixels as they are, or nearly
constexpr int SampleStep = 4;   // px between the sample points of an area
constexpr auto AppId = "io.github.orrery.Orrery"; // the desktop file name the program gives Qt
constexpr double MinShare = 0.9; // the pointer may stand over a window

// Reads four bytes per pixel with no checks: the image must be in a 32-bit format and the point
// inside it.
QRgb at(const QImage &image, int x, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
}

// The bottom left pixel of the X screen: at a height of 1080 this is (0, 1079).
QPoint parking()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return {0, screen ? screen->geometry().height() - 1 : 0};
}

// Every action ends with the pointer below the output, where tools/with-wayland.sh leaves a
// strip of X screen: out of the next screenshot, and the next action enters the output afresh.
bool xdotool(QStringList args)
{
    // The parking move is appended to the same command, so it runs after the action's own steps.
    return xdriver::xdotool(args << xdriver::moveTo(parking()));
}

// The pointer enters the output at the point, from below it. Nested mutter loses the first entry after a
// window under its last known pointer position unmaps (it takes the pointer to be still there,
// over the window below, and drops the entry and its clicks): there it enters twice.
QStringList moveTo(QPoint at)
{
    QStringList args = xdriver::moveTo(at);
    if (WaylandDriver::compositor() == QLatin1String("mutter"))
        args << xdriver::moveTo(parking()) << xdriver::moveTo(at);
    return args;
}

} // namespace

WaylandDriver::WaylandDriver() = default;

WaylandDriver::~WaylandDriver()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(WaitTimeoutMs);
    }
}

QString WaylandDriver::unavailable()
{
    // An empty result means that tests can run, so a missing compositor must be reported before
    // the second variable is read.
    if (qEnvironmentVariableIsEmpty("ORRERY_COMPOSITOR"))
        return QStringLiteral("no compositor: run under tools/with-wayland.sh");
    return qEnvironmentVariable("ORRERY_WAYLAND_UNAVAILABLE");
}

QString WaylandDriver::compositor()
{
    return qEnvironmentVariable("ORRERY_COMPOSITOR");
}

QProcessEnvironment WaylandDriver::programEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the child's copy loses DISPLAY; this process still needs it for xdotool and screen
    // grabs.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return env;
}

bool WaylandDriver::start(const QString &binary, const QStringList &args, const QProcessEnvironment &extra)
{
    QProcessEnvironment env = programEnvironment();
    env.insert(extra);
    m_process.setProcessEnvironment(env);
    m_process.start(binary, args);
    // True says that the process started, not that it has drawn a window yet.
    return m_process.waitForStarted(StartTimeoutMs);
}

qint64 WaylandDriver::peakMemoryKiB() const
{
    // Without a running process there is no valid pid to look up.
    return m_process.state() == QProcess::Running ? peakMemoryKiB(m_process.processId()) : -1;
}

qint64 WaylandDriver::peakMemoryKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line "VmHWM:    51200 kB" yields 51200.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

QImage WaylandDriver::screenshot()
{
    return xdriver::grabScreen();
}

double WaylandDriver::showing(const QImage &shot, QPoint origin, const QImage &picture, const QRect &area)
{
    return screenimage::matchFraction(shot, origin, picture, area, SampleStep, Tolerance);
}

std::optional<QPoint> WaylandDriver::locate(const QImage &shot, const QImage &picture, const QRect &area)
{
    // at() reads raw 32-bit pixels, so other formats are turned away here, not converted.
    if (shot.format() != QImage::Format_RGB32 || picture.format() != QImage::Format_RGB32)
        return std::nullopt;
    // Three far-apart probes pick the candidates cheaply; the pointer covers one of them at most.
    const QPoint probes[] = {area.topLeft() + QPoint(area.width() / 5, area.height() / 5), area.center(),
                             area.bottomRight() - QPoint(area.width() / 5, area.height() / 5)};
    std::optional<QPoint> best;
    double bestShare = MinShare;
    // The picture's origin may lie outside the shot as long as the area fits. With area rows 30 to
    // 129 and a shot 800 high, y runs from -30 to 670.
    for (int y = -area.top(); y + area.bottom() < shot.height(); ++y) {
        for (int x = -area.left(); x + area.right() < shot.width(); ++x) {
            int hits = 0;
            for (const QPoint &p : probes)
                hits += screenimage::similar(at(shot, x + p.x(), y + p.y()), at(picture, p.x(), p.y()), Tolerance);
            // Two of three probes suffice, so a pointer over one doesn't lose the window; full
            // sampling is left to these candidates.
            if (hits < 2)
                continue;
            const double share = showing(shot, {x, y}, picture, area);
            // A share of exactly MinShare is accepted, and among equal shares the last one scanned
            // wins: the lowest, then the rightmost.
            if (share >= bestShare) {
                bestShare = share;
                best = QPoint(x, y);
            }
        }
    }
    return best;
}

std::optional<QList<WaylandDriver::Toplevel>> WaylandDriver::toplevels()
{
    if (qEnvironmentVariableIsEmpty("SWAYSOCK"))
        return std::nullopt;
    const xdriver::CommandResult tree =
        xdriver::runCommand(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree"), QStringLiteral("-r")});
    // No value means that the windows can't be listed; an empty list means that sway answered and
    // none matched.
    if (!tree.ok())
        return std::nullopt;
    QList<Toplevel> found;
    // Depth first, children in the order given, which keeps the stacking order of floating
    // windows. It is a std::function because it calls itself.
    const std::function<void(const QJsonObject &)> walk = [&](const QJsonObject &node) {
        if (node.value(QLatin1String("app_id")).toString() == QLatin1String(AppId)) {
            const QJsonObject r = node.value(QLatin1String("rect")).toObject();
            found.append({node.value(QLatin1String("name")).toString(),
                          QRect(r.value(QLatin1String("x")).toInt(), r.value(QLatin1String("y")).toInt(),
                                r.value(QLatin1String("width")).toInt(), r.value(QLatin1String("height")).toInt()),
                          node.value(QLatin1String("focused")).toBool()});
        }
        for (const char *children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
                walk(child.toObject());
        }
    };
    walk(QJsonDocument::fromJson(tree.out).object());
    return found;
}

bool WaylandDriver::click(QPoint at)
{
    return xdotool(moveTo(at) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
}

bool WaylandDriver::clickAndRest(QPoint at)
{
    // The qualified call bypasses the local wrapper and so leaves out the parking move.
    return xdriver::xdotool(moveTo(at) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
}

bool WaylandDriver::doubleClick(QPoint at)
{
    return xdotool(moveTo(at) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                            QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

bool WaylandDriver::key(QPoint over, const QString &name)
{
    return xdotool(moveTo(over) + QStringList{QStringLiteral("key"), name});
}

bool WaylandDriver::hover(QPoint at)
{
    return xdotool(moveTo(at));
}

bool WaylandDriver::hover(QPoint from, QPoint to)
{
    // The second move is the plain one: the local moveTo() would leave the output and enter it
    // again under mutter.
    return xdotool(moveTo(from) + xdriver::moveTo(to));
}

bool WaylandDriver::drag(QPoint from, QPoint to, int button)
{
    QStringList args = moveTo(from);
    args << QStringLiteral("mousedown") << QString::number(button) << QStringLiteral("sleep") << QStringLiteral("0.3");
    constexpr int Steps = 10;
    for (int i = 1; i <= Steps; ++i) {
        // Multiplying before dividing keeps the fractions small: from x 100 to 137 the first step
        // is 3.7, rounded to 104, and the tenth lands exactly on 137.
        args << xdriver::moveTo(from + (to - from) * i / Steps);
        args << QStringLiteral("sleep") << QStringLiteral("0.02");
    }
    // The release comes before the parking move that xdotool() adds, so the drag ends at its
    // target.
    args << QStringLiteral("mouseup") << QString::number(button);
    return xdotool(args);
}
