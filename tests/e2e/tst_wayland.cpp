// The real program as a Wayland client of a private, headless Weston: it comes up with
// both its windows at their sizes, keeps running behind the modal message, and says
// nothing on stderr. Weston's screenshooter is the only way to look at the windows from
// outside; nothing can click there, so modality itself is left to the X11 and offscreen tests.
#include "pictures.h"

#include <QDir>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <optional>

namespace {

constexpr auto Socket = "orrery-test";
constexpr int TimeoutMs = 60000; // generous: the machine may be busy
constexpr QSize Screen(1280, 1024);

// In client coordinates, 1x: bare background that nothing covers. The main window is
// found by any one of three places, in case the message window lies over the others.
constexpr QRect SkinPlaces[] = {{517, 163, 277, 84},       // the machinery under the skyline display
                                {8, 102, 104, 45},         // lamps and a vent under the portrait
                                {600, 400, 180, 130}};     // the bottom plate
constexpr QSize MainClient(798, 598);                      // inside the one-pixel frame
constexpr QRgb FrameColour = 0xff5a5a5e;
constexpr QRect Porthole(120, 125, 356, 356);              // planets and sun, inside the opening
constexpr QRect MessageBottomRight(100, 76, 200, 24);      // the "ok" row down to the corner
constexpr QRect MessageTitleEnd(200, 0, 100, 17);          // the title strip's end and close box

bool similar(QRgb a, QRgb b)
{
    constexpr int Tolerance = 2;
    return std::abs(qRed(a) - qRed(b)) <= Tolerance && std::abs(qGreen(a) - qGreen(b)) <= Tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= Tolerance;
}

// Whether the shot shows the picture's area with the picture's (0, 0) at origin.
bool shows(const QImage &shot, QPoint origin, const QImage &picture, const QRect &area)
{
    if (!shot.rect().contains(QRect(origin + area.topLeft(), area.size())))
        return false;
    const int allowed = area.width() * area.height() / 100;
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            differing += !similar(shot.pixel(origin + QPoint(x, y)), picture.pixel(x, y));
            if (differing > allowed)
                return false;
        }
    }
    return true;
}

// Where the shot shows the picture's area, searched over the whole shot.
std::optional<QPoint> find(const QImage &shot, const QImage &picture, const QRect &area)
{
    const QPoint probe = area.center();
    for (int y = -area.top(); y + area.bottom() < shot.height(); ++y) {
        for (int x = -area.left(); x + area.right() < shot.width(); ++x) {
            const QPoint origin(x, y);
            if (similar(shot.pixel(origin + probe), picture.pixel(probe)) && shows(shot, origin, picture, area))
                return origin;
        }
    }
    return std::nullopt;
}

QImage rgb(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class WaylandE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowsComeUpAtTheirSizes();
    void mainWindowRunsOnBehindTheMessage();
    void programStaysUpAndQuiet();

private:
    QProcessEnvironment waylandEnvironment() const;
    QImage screenshot();

    QTemporaryDir m_runtime; // private XDG_RUNTIME_DIR, mode 0700
    QTemporaryDir m_shots;
    QProcess m_weston;
    QProcess m_program;
    QImage m_skin;
    QImage m_message;
    QPoint m_mainAt;    // the main window's client area on the screen
    QRect m_messageRect; // the message window on the screen
};

QProcessEnvironment WaylandE2E::waylandEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY")); // no way back to X11
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(Socket));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return env;
}

void WaylandE2E::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter")).isEmpty())
        QSKIP("weston is not installed (Debian package weston)");
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms"));
    if (platforms.entryList({QStringLiteral("libqwayland*")}).isEmpty())
        QSKIP("Qt's Wayland platform plugin is not installed (Debian package qt6-wayland)");
    const QString binary = qEnvironmentVariable("ORRERY_BINARY");
    QVERIFY2(!binary.isEmpty(), "ORRERY_BINARY is not set");
    QVERIFY(m_runtime.isValid() && m_shots.isValid());

    m_skin = rgb(QString::fromLatin1(pictures::main::Skin));
    m_message = rgb(QString::fromLatin1(pictures::msg::Background));
    QVERIFY(!m_skin.isNull() && !m_message.isNull());

    // --debug opens the screenshooter to clients; --idle-time=0 keeps the screen from locking.
    m_weston.setProcessEnvironment(waylandEnvironment());
    m_weston.setProcessChannelMode(QProcess::MergedChannels);
    m_weston.start(QStringLiteral("weston"),
                   {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=%1").arg(Socket),
                    QStringLiteral("--use-pixman"), QStringLiteral("--width=%1").arg(Screen.width()),
                    QStringLiteral("--height=%1").arg(Screen.height()), QStringLiteral("--idle-time=0"),
                    QStringLiteral("--no-config"), QStringLiteral("--debug")});
    QVERIFY2(m_weston.waitForStarted(TimeoutMs), qPrintable(m_weston.errorString()));
    const QString socket = m_runtime.filePath(QLatin1String(Socket));
    QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo(socket).exists() || m_weston.state() != QProcess::Running,
                              "weston made no socket", TimeoutMs);
    QVERIFY2(m_weston.state() == QProcess::Running, m_weston.readAll().constData());

    m_program.setProcessEnvironment(waylandEnvironment());
    m_program.start(binary, {});
    QVERIFY2(m_program.waitForStarted(TimeoutMs), qPrintable(m_program.errorString()));
}

void WaylandE2E::cleanupTestCase()
{
    for (QProcess *process : {&m_program, &m_weston}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(TimeoutMs)) {
            process->kill();
            process->waitForFinished(TimeoutMs);
        }
    }
}

QImage WaylandE2E::screenshot()
{
    QDir dir(m_shots.path());
    for (const QString &old : dir.entryList(QDir::Files))
        dir.remove(old);
    QProcess shooter;
    shooter.setProcessEnvironment(waylandEnvironment());
    shooter.setWorkingDirectory(dir.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(TimeoutMs) || shooter.exitCode() != 0)
        return {};
    const QStringList shots = dir.entryList({QStringLiteral("*.png")}, QDir::Files);
    return shots.isEmpty() ? QImage() : rgb(dir.filePath(shots.first()));
}

// Weston places the windows where it likes; they are found by their pictures. The main
// window's one-pixel frame makes it 800 x 600 wherever the message does not cover it.
void WaylandE2E::windowsComeUpAtTheirSizes()
{
    std::optional<QPoint> main, message;
    QImage shot;
    const auto bothShown = [&] {
        shot = screenshot();
        main.reset();
        for (const QRect &place : SkinPlaces) {
            if (!main)
                main = find(shot, m_skin, place);
        }
        message = find(shot, m_message, MessageBottomRight);
        return main && message;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(bothShown() || m_program.state() != QProcess::Running,
                              "the screen does not show both windows", TimeoutMs);
    QVERIFY2(m_program.state() == QProcess::Running, m_program.readAllStandardError().constData());
    QVERIFY(main && message);
    QCOMPARE(shot.size(), Screen);
    QVERIFY2(shows(shot, *message, m_message, MessageTitleEnd), "the message window is not 300 x 100");
    m_mainAt = *main;
    m_messageRect = QRect(*message, m_message.size());
    const QRect messageRect = m_messageRect;
    const QRect outer(*main - QPoint(1, 1), MainClient + QSize(2, 2));
    int edge = 0, framed = 0;
    auto check = [&](QPoint p) {
        if (messageRect.contains(p))
            return;
        ++edge;
        framed += shot.rect().contains(p) && similar(shot.pixel(p), FrameColour);
    };
    for (int x = outer.left(); x <= outer.right(); ++x) {
        check({x, outer.top()});
        check({x, outer.bottom()});
    }
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        check({outer.left(), y});
        check({outer.right(), y});
    }
    QVERIFY2(edge > 0 && framed == edge,
             qPrintable(QStringLiteral("%1 of %2 frame pixels of an 800 x 600 window").arg(framed).arg(edge)));
}

// The modal message runs its own event loop; the main window's timers go on behind it.
void WaylandE2E::mainWindowRunsOnBehindTheMessage()
{
    QVERIFY2(m_messageRect.isValid(), "the windows were not found");
    // The message's own animation does not count: where it lies, the shot is blanked out.
    const auto mainPorthole = [this] {
        QImage shot = screenshot();
        if (!shot.isNull()) {
            QPainter(&shot).fillRect(m_messageRect, Qt::black);
            shot = shot.copy(Porthole.translated(m_mainAt));
        }
        return shot;
    };
    const QImage first = mainPorthole();
    QVERIFY(!first.isNull());
    const auto moved = [&] {
        const QImage now = mainPorthole();
        return !now.isNull() && now != first;
    };
    QTRY_VERIFY_WITH_TIMEOUT(moved(), TimeoutMs);
}

void WaylandE2E::programStaysUpAndQuiet()
{
    QCOMPARE(m_program.state(), QProcess::Running);
    const QByteArray err = m_program.readAllStandardError();
    QVERIFY2(err.isEmpty(), err.constData());
}

QTEST_MAIN(WaylandE2E)
#include "tst_wayland.moc"
