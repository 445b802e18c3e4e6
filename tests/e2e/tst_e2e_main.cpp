// The real program in a real X server (run through tools/with-x.sh): its main window
// as the window manager and the screen see it, driven with the mouse.
#include "layout.h"
#include "pictures.h"
#include "procstat.h"
#include "programdriver.h"
#include "screenimage.h"
#include "xdriver.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {

using namespace layout;

// The sun's outline, with its antialiased edge.
constexpr QRect SunArea = Sun.adjusted(-2, -2, 2, 2);

struct Body {
    int radius;    // px
    double period; // orbit ticks per revolution, magnitude, at the start-up time scale
    QRect declared; // where the body stands until the first orbit tick
    // The point that the middle of the body circles.
    QPointF centre() const { return OrbitCentre + QPointF(declared.width() / 2.0, declared.height() / 2.0); }
};
constexpr std::array<Body, 5> Bodies = {{
    {40, 200, BodyBoxes[0]},
    {60, 400, BodyBoxes[1]},
    {90, 600, BodyBoxes[2]},
    {130, 800, BodyBoxes[3]},
    {180, 1000, BodyBoxes[4]},
}};
constexpr double OnCircleTolerance = 1.5; // px

QString describe(const QList<screenimage::Blob> &blobs)
{
    QString text;
    for (const screenimage::Blob &b : blobs) {
        const QPointF c = b.centre();
        text += QStringLiteral(" [centre %1,%2 size %3x%4]")
                    .arg(c.x())
                    .arg(c.y())
                    .arg(b.bounds.width())
                    .arg(b.bounds.height());
    }
    return text;
}

// What is new in the porthole of a shot of the main window's client area: the groups of
// pixels that differ from the skin, leaving out the sun's outline.
QList<screenimage::Blob> porthole(const QImage &client, const QImage &skin)
{
    const auto inPorthole = [](QPoint p) {
        const QPointF d = QPointF(p) + QPointF(0.5, 0.5) - PortholeCentre;
        return std::hypot(d.x(), d.y()) <= PortholeRadius && !SunArea.contains(p);
    };
    return screenimage::differingBlobs(client, skin, inPorthole, 10);
}

// Five separate bodies, and no longer (all) where the layout declares them.
bool bodiesOnTheirWay(const QList<screenimage::Blob> &blobs)
{
    if (blobs.size() != int(Bodies.size()))
        return false;
    return !std::all_of(blobs.begin(), blobs.end(), [](const screenimage::Blob &b) {
        return std::any_of(Bodies.begin(), Bodies.end(), [&](const Body &body) {
            const QPointF d = b.centre() - QRectF(body.declared).center();
            return std::hypot(d.x(), d.y()) <= 2;
        });
    });
}

struct Sighting {
    std::array<QRect, 5> bounds; // in body order
    QPointF centre(int body) const { return QRectF(bounds[body]).center(); }
};

// Each of five blobs on a different body's circle; otherwise why not.
std::optional<Sighting> assign(const QList<screenimage::Blob> &blobs, QString *why)
{
    *why = QStringLiteral("not five bodies on their circles:") + describe(blobs);
    if (blobs.size() != int(Bodies.size()))
        return std::nullopt;
    Sighting sighting;
    std::array<bool, 5> taken{};
    for (const screenimage::Blob &b : blobs) {
        int match = -1;
        for (int i = 0; i < int(Bodies.size()); ++i) {
            const QPointF d = b.centre() - Bodies[i].centre();
            if (std::abs(std::hypot(d.x(), d.y()) - Bodies[i].radius) <= OnCircleTolerance)
                match = i;
        }
        if (match < 0 || taken[match])
            return std::nullopt;
        taken[match] = true;
        sighting.bounds[match] = b.bounds;
    }
    return sighting;
}

// Where a body stands on its circle: the screen angle, growing clockwise.
double angleOf(const Sighting &s, int body)
{
    const QPointF d = s.centre(body) - Bodies[body].centre();
    return std::atan2(d.y(), d.x());
}

// An angle difference brought into (-pi, pi].
double wrapped(double a)
{
    a = std::remainder(a, 2 * std::numbers::pi);
    return a <= -std::numbers::pi ? a + 2 * std::numbers::pi : a;
}

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

// A display number with no server behind it.
QString unusedDisplay()
{
    for (int n = 9999;; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
}

} // namespace

class MainWindowE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startsCentredWithoutDecorations();
    void hasTaskBarEntry();
    void bodiesCircleTheSunClockwise();
    void closeGlyphEndsProgram_data();
    void closeGlyphEndsProgram();
    void closeByWindowManagerEndsProgram();
    void withoutDisplayReportsOneLine_data();
    void withoutDisplayReportsOneLine();
    void minimiseKeepsTheClockRunning();
    void scaleButtonsMoveTheOutline();

private:
    bool launch();
    QList<screenimage::Blob> lookAtPorthole();
    std::optional<Sighting> waitForBodies();

    QImage m_skin;
    std::unique_ptr<ProgramDriver> m_program;
    QString m_failure;
};

void MainWindowE2E::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(QFileInfo(QStringLiteral(ORRERY_BINARY)).isExecutable(), ORRERY_BINARY);
    m_skin = pictures::load(pictures::main::Skin).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(m_skin.size(), QSize(800, 600));
}

void MainWindowE2E::cleanup()
{
    m_program.reset(); // kills the program if a test left it running
}

// Starts the program and waits until its main window is painted and free for input.
bool MainWindowE2E::launch()
{
    m_program = std::make_unique<ProgramDriver>(QStringLiteral(ORRERY_BINARY));
    const bool ready = m_program->startPastWelcome(m_skin);
    m_failure = m_program->error();
    return ready;
}

QList<screenimage::Blob> MainWindowE2E::lookAtPorthole()
{
    return porthole(m_program->grabClient(m_program->mainWindow()), m_skin);
}

// Waits until the porthole shows five separate bodies that have left their declared
// places, then requires them on their circles.
std::optional<Sighting> MainWindowE2E::waitForBodies()
{
    QList<screenimage::Blob> blobs;
    if (!xdriver::waitFor([&] { return bodiesOnTheirWay(blobs = lookAtPorthole()); }, ProgramDriver::WaitTimeoutMs)) {
        m_failure = QStringLiteral("never five separate bodies on their way; last seen:") + describe(blobs);
        return std::nullopt;
    }
    return assign(blobs, &m_failure);
}

void MainWindowE2E::startsCentredWithoutDecorations()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(screen.size(), QSize(1280, 1024));
    const QRect centred(QPoint((screen.width() - MainSize.width()) / 2, (screen.height() - MainSize.height()) / 2),
                        MainSize);
    QCOMPARE(centred.topLeft(), QPoint(240, 212));

    const xdriver::WindowId main = m_program->mainWindow().id;
    QCOMPARE(xdriver::windowInfo(main).geometry, centred);
    // The window manager adds nothing around it.
    QVERIFY2(xdriver::undecorated(main), xdriver::property(main, "_NET_FRAME_EXTENTS").constData());

    // The skin stands unscaled at the client's top-left, one frame pixel in from the window's.
    const QImage shot = xdriver::grabScreen();
    const QPoint client = centred.topLeft() + QPoint(MainFrame, MainFrame);
    const std::optional<QPoint> skinAt = screenimage::locate(shot, client, 3, m_skin, SkinPlate, 0.98);
    QVERIFY2(skinAt, "the skin's bare plate is not on the screen");
    QCOMPARE(*skinAt, client);
}

void MainWindowE2E::hasTaskBarEntry()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    const xdriver::WindowId main = m_program->mainWindow().id;
    QVERIFY(!xdriver::property(main, "_NET_WM_STATE").contains("SKIP_TASKBAR"));
    QVERIFY(xdriver::property(main, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_NORMAL"));
    if (!xdriver::hasWindowManager())
        QSKIP("without a window manager there is no task bar");
    const QByteArray clients = xdriver::runCommand(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                                                           QStringLiteral("_NET_CLIENT_LIST")})
                                   .out;
    QVERIFY2(clients.contains("0x" + QByteArray::number(main, 16)), clients.constData());
}

// Every blob of new pixels in the porthole is a body on its circle; between two looks
// all five have moved clockwise, each by the same number of its own orbit ticks.
void MainWindowE2E::bodiesCircleTheSunClockwise()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    const std::optional<Sighting> first = waitForBodies();
    QVERIFY2(first, qPrintable(m_failure));
    for (int i = 0; i < int(Bodies.size()); ++i) {
        const QRect b = first->bounds[i];
        QVERIFY2(std::abs(b.width() - Bodies[i].declared.width()) <= 2
                     && std::abs(b.height() - Bodies[i].declared.height()) <= 2,
                 qPrintable(QStringLiteral("body %1 shows as %2x%3").arg(i + 1).arg(b.width()).arg(b.height())));
    }

    // Body 5 is the slowest: by the time it has gone 36 degrees (100 ticks) the others have
    // gone far enough to tell their periods apart. Every look on the way must show five
    // bodies on their circles; a look with a body missing or doubled falls between two
    // repaints and is skipped.
    constexpr double Enough = 36 * std::numbers::pi / 180;
    std::optional<Sighting> second;
    QString offCircle;
    int looks = 0;
    const bool moved = xdriver::waitFor(
        [&] {
            const QList<screenimage::Blob> blobs = lookAtPorthole();
            if (blobs.size() != int(Bodies.size()))
                return false;
            ++looks;
            second = assign(blobs, &offCircle);
            return !second || std::abs(wrapped(angleOf(*second, 4) - angleOf(*first, 4))) >= Enough;
        },
        ProgramDriver::WaitTimeoutMs);
    QVERIFY2(moved, "body 5 did not go round");
    QVERIFY2(second, qPrintable(QStringLiteral("look %1: %2").arg(looks).arg(offCircle)));

    const double step5 = wrapped(angleOf(*second, 4) - angleOf(*first, 4));
    QVERIFY2(step5 > 0, qPrintable(QStringLiteral("body 5 went %1 degrees").arg(degrees(step5))));
    const double ticks = step5 * Bodies[4].period / (2 * std::numbers::pi);
    for (int i = 0; i < int(Bodies.size()) - 1; ++i) {
        const double expected = 2 * std::numbers::pi * ticks / Bodies[i].period;
        const double step = wrapped(angleOf(*second, i) - angleOf(*first, i));
        // Slack for a tick or two (the doubled top position, a look between two repaints)
        // and for the rounding of both positions to whole pixels.
        const double tolerance = 3 * 2 * std::numbers::pi / Bodies[i].period + 2.0 / Bodies[i].radius;
        QVERIFY2(std::abs(wrapped(step - expected)) <= tolerance,
                 qPrintable(QStringLiteral("in %1 ticks body %2 went %3 degrees (mod 360), expected %4")
                                .arg(ticks, 0, 'f', 1)
                                .arg(i + 1)
                                .arg(degrees(step), 0, 'f', 1)
                                .arg(degrees(wrapped(expected)), 0, 'f', 1)));
    }
}

void MainWindowE2E::closeGlyphEndsProgram_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::newRow("on the glyph") << CloseGlyph;
    QTest::newRow("hotspot corner beside the glyph") << QPoint(MainClient.right(), CloseBox.top() + 1);
}

void MainWindowE2E::closeGlyphEndsProgram()
{
    QFETCH(QPoint, point);
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY(m_program->click(m_program->mainWindow(), point));
    QVERIFY2(m_program->waitForExit(), "the program still runs");
    QCOMPARE(m_program->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->process().exitCode(), 0);
}

// A close from the task bar or the window manager's own keys ends the program as its close
// glyph does.
void MainWindowE2E::closeByWindowManagerEndsProgram()
{
    if (!xdriver::hasWindowManager())
        QSKIP("without a window manager nothing closes a window but the program");
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY(xdriver::closeByWindowManager(m_program->mainWindow().id));
    QVERIFY2(m_program->waitForExit(), "the program still runs");
    QCOMPARE(m_program->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->process().exitCode(), 0);
}

void MainWindowE2E::withoutDisplayReportsOneLine_data()
{
    QTest::addColumn<QString>("display"); // empty: not set at all
    QTest::newRow("DISPLAY not set") << QString();
    QTest::newRow("no server at DISPLAY") << unusedDisplay();
}

void MainWindowE2E::withoutDisplayReportsOneLine()
{
    QFETCH(QString, display);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ORRERY_BINARY), {});
    QVERIFY(program.waitForStarted(ProgramDriver::WaitTimeoutMs));
    const bool ended = program.waitForFinished(ProgramDriver::WaitTimeoutMs);
    if (!ended)
        program.kill();
    QVERIFY2(ended, "the program waits without a display");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no signal, no core dump
    QVERIFY(program.exitCode() != 0);
    const QByteArray err = program.readAllStandardError();
    QVERIFY2(err.count('\n') == 1 && err.endsWith('\n') && err.trimmed().size() > 0, err.constData());
}

// The timers run on while the window is iconified, without waking the program more than about
// once a second, also where the window manager keeps it mapped (mutter); restored, it shows
// the time reached.
void MainWindowE2E::minimiseKeepsTheClockRunning()
{
    if (!xdriver::hasWindowManager())
        QSKIP("without a window manager nothing minimises");
    QVERIFY2(launch(), qPrintable(m_failure));
    const ProgramDriver::Window main = m_program->mainWindow();
    const QRect placed = m_program->clientRect(main);
    const QImage dateBefore = m_program->grabClient(main).copy(DateLabels);

    QVERIFY(m_program->click(main, MinimiseGlyph));
    QVERIFY2(xdriver::waitFor([&] { return xdriver::isMinimized(main.id); }, ProgramDriver::WaitTimeoutMs),
             "the window was not iconified");
    QCOMPARE(m_program->process().state(), QProcess::Running);
    // A moment to settle after the iconifying, then a few seconds of nothing on screen.
    QElapsedTimer clock;
    clock.start();
    xdriver::waitFor([&] { return clock.elapsed() > 1000; }, ProgramDriver::WaitTimeoutMs);
    const qint64 before = wakeups(m_program->pid());
    clock.restart();
    xdriver::waitFor([&] { return clock.elapsed() > 4000; }, ProgramDriver::WaitTimeoutMs);
    const qint64 woken = wakeups(m_program->pid()) - before;
    QVERIFY2(woken <= 12, qPrintable(QStringLiteral("%1 wakeups in %2 ms minimised").arg(woken).arg(clock.elapsed())));

    QVERIFY(xdriver::activate(main.id));
    QVERIFY2(xdriver::waitFor([&] { return xdriver::windowInfo(main.id).viewable && !xdriver::isMinimized(main.id); },
                              ProgramDriver::WaitTimeoutMs),
             "the window did not come back");
    QCOMPARE(m_program->clientRect(main), placed);
    QVERIFY2(m_program->waitUntilShowing(main, m_skin, MainClient, 0.75), qPrintable(m_program->error()));
    QVERIFY2(xdriver::waitFor([&] { return m_program->grabClient(main).copy(DateLabels) != dateBefore; },
                              ProgramDriver::WaitTimeoutMs),
             "the date did not move on");
    QVERIFY2(waitForBodies(), qPrintable(m_failure));
}

// The program starts in days; each click on a face moves the single white outline there,
// a click on the face already chosen keeps it.
void MainWindowE2E::scaleButtonsMoveTheOutline()
{
    for (const ScaleButton &b : ScaleButtons)
        QVERIFY2(screenimage::whiteEdgeShare(m_skin, b.rect) <= 0.1, b.face); // the outline is not in the skin
    QVERIFY2(launch(), qPrintable(m_failure));
    const ProgramDriver::Window main = m_program->mainWindow();
    const auto outlined = [&] { return screenimage::outlinedButton(m_program->grabClient(main)); };
    QTRY_COMPARE_WITH_TIMEOUT(outlined(), int(Days), ProgramDriver::WaitTimeoutMs);

    for (int chosen : {Seconds, Seconds, Minutes, Days, Seconds}) {
        const QRect face = ScaleButtons[chosen].rect;
        // Off the middle, so that the whole face is seen to take the click.
        QVERIFY(m_program->click(main, face.topLeft() + QPoint(face.width() / 4, face.height() * 3 / 4)));
        QTRY_COMPARE_WITH_TIMEOUT(outlined(), chosen, ProgramDriver::WaitTimeoutMs);
    }
}

QTEST_MAIN(MainWindowE2E)
#include "tst_e2e_main.moc"
