// The real program as a Wayland client of a real compositor (tools/with-wayland.sh names
// which), used with the mouse: it comes up with both windows at their sizes, lets the
// message be dragged by its title strip with the left or middle button, opens and closes the
// close-up, gives the keyboard to each window it brings up, keeps its modal message in front
// of the main window and with the keyboard, stays near its X11 memory figure,
// ends cleanly on SIGTERM and says nothing on stderr. One run of the program goes through it
// all, in this order. A second run is used with the keyboard alone, and ends on Ctrl+Q. Then
// fresh runs, one or more a test, hold the modal windows to their rules: a key or a press on
// the blocked main window brings a close-up that minimised itself back, a click on the main
// window followed at once by Return dismisses the greeting, a greeting the user dragged comes
// back in front (where the user put it, where the compositor lets the program keep it), a
// window opened from the keyboard shows its focus mark at once, and, by the program's own account
// of each hand-over (orrery.handover), the modal window comes forward at every click on the main
// window without waiting again for a compositor that refused once, and by the compositor's grant
// where it grants, a close-up back from minimised too.
#include "layout.h"
#include "pictures.h"
#include "programdriver.h"
#include "screenimage.h"
#include "waylanddriver.h"
#include "xdriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <optional>
#include <span>

namespace {

using layout::MainClient;
using layout::MessageSize;

constexpr QRgb FrameColour = 0xff5a5a5e;

using layout::MessageButtonRow;
using layout::MessageStrip;
using layout::MessageTitleEnd;
using layout::Planet4Icon;

// The main window is found by any one of three places of bare skin, in case the message lies
// over the others; the same places take the clicks meant for it.
constexpr QRect SkinPlaces[] = {layout::SkinMachinery, layout::SkinPortraitPlate, layout::SkinBottomPlate};
constexpr qint64 MemoryMarginKiB = 10 * 1024;
// Each window's outer rectangle, from its client area's top-left.
constexpr QRect MainOuter(QPoint(-layout::MainFrame, -layout::MainFrame), layout::MainSize);
constexpr QRect MessageOuter(QPoint(0, 0), MessageSize);
// What moves in the main window on its own: the bodies in the porthole, and the clock.
const QRect PortholeBox = QRectF(layout::PortholeCentre - QPointF(layout::PortholeRadius, layout::PortholeRadius),
                                 QSizeF(2 * layout::PortholeRadius, 2 * layout::PortholeRadius))
                              .toAlignedRect();
const QRect ClockBox = layout::DateLabels.united(layout::MinuteLabel).united(layout::SecondLabel);

// Polls the screen until the condition holds, for a generous while: every action here shows
// within a second or two, and a failure should not take minutes.
bool waitFor(const std::function<bool()> &condition)
{
    return xdriver::waitFor(condition, 15000);
}

QImage rgb(const char *picture)
{
    return pictures::load(picture).toImage().convertToFormat(QImage::Format_RGB32);
}

// What is wrong with the one-pixel frame of an 800 x 600 window whose client area starts at
// client, apart from where the cover lies; empty if it shows all round.
QString frameProblem(const QImage &shot, QPoint client, const QRect &cover = {})
{
    const QRect outer(client - QPoint(1, 1), MainClient.size() + QSize(2, 2));
    int edge = 0, framed = 0;
    auto check = [&](QPoint p) {
        if (cover.contains(p))
            return;
        ++edge;
        framed += shot.rect().contains(p) && screenimage::similar(shot.pixel(p), FrameColour, 4);
    };
    for (int x = outer.left(); x <= outer.right(); ++x) {
        check({x, outer.top()});
        check({x, outer.bottom()});
    }
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        check({outer.left(), y});
        check({outer.right(), y});
    }
    if (edge > 0 && framed == edge)
        return {};
    return QStringLiteral("%1 of %2 frame pixels of an 800 x 600 window").arg(framed).arg(edge);
}

// A place of bare skin on the main window at MAIN, clear of COVER (a window over it), where a
// click goes to the main window itself; nothing if COVER hides them all.
std::optional<QPoint> bareSkinClearOf(QPoint main, const QRect &cover)
{
    for (const QRect &place : SkinPlaces) {
        if (!place.translated(main).intersects(cover.adjusted(-10, -10, 10, 10)))
            return place.center() + main;
    }
    return std::nullopt;
}

// Keys one after the other, each with the pointer over the point.
bool type(QPoint over, const QStringList &keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](const QString &key) { return WaylandDriver::key(over, key); });
}

QString describe(const std::optional<QPoint> &p)
{
    return p ? QStringLiteral("(%1, %2)").arg(p->x()).arg(p->y()) : QStringLiteral("nowhere");
}

} // namespace

class WaylandE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startsWithBothWindowsAtTheirSizes();
    void mainWindowRunsOnBehindTheMessage();
    void windowsBearTheProductsTitle();
    void titleStripDragsTheMessage_data();
    void titleStripDragsTheMessage();
    void closeUpRoundTrip();
    void keysGoToTheWindowThatCameUp();
    void clickOnTheMainWindowLeavesTheMessageInCharge_data();
    void clickOnTheMainWindowLeavesTheMessageInCharge();
    void peakMemoryNearX11();
    void terminationSignalEndsCleanly();
    void keyboardAloneGoesEverywhere();
    void ctrlQEndsTheProgram();
    void inputToTheMainWindowBringsTheMinimisedCloseUpBack_data();
    void inputToTheMainWindowBringsTheMinimisedCloseUpBack();
    void returnRightAfterAClickOnTheMainWindowDismissesTheGreeting();
    void draggedGreetingComesBackInFrontWhereItWas();
    void windowOpenedByKeyShowsItsMarkAtOnce();
    void greetingComesForwardAtEveryClickOnTheMainWindow();
    void minimisedCloseUpIsGrantedBackAtEveryClick();
    void modalWindowsOpenOverTheMainWindow();

private:
    std::optional<QPoint> findMain(const QImage &shot) const;
    std::optional<QPoint> findMessage(const QImage &shot) const;
    std::optional<QPoint> findCloseUp(const QImage &shot) const;
    bool twoFramesLater(QPoint main, const QRect &cover) const;
    bool running() const { return m_program.process().state() == QProcess::Running; }
    QByteArray stderrSoFar();
    using Finder = std::optional<QPoint> (WaylandE2E::*)(const QImage &) const;
    std::optional<QPoint> settled(Finder find, const QRect &moving, const QRect &outer, bool withKeyboard) const;
    // With HANDOVER_LINES the run writes a line for each step of a hand-over.
    std::optional<QPoint> startAtGreeting(bool handoverLines = false);
    QStringList handoverLines();
    bool handoverDecided(qsizetype from, QStringList &lines);
    static bool grantsActivation();
    static bool presentsDialogs();
    bool answerGreeting(QPoint message) const;
    bool goneForGood(const QRect &stood, Finder find) const;
    QString markedIn(QPoint client, const QImage &picture, std::span<const layout::Control> controls) const;
    QImage mainClient() const;
    bool leftTheScreen(const QRect &rect) const;
    static bool twoChanges(const QRect &area);

    WaylandDriver m_program;
    QImage m_skin, m_message, m_closeUp;
    std::optional<QPoint> m_main; // where the latest run's main window stands
    QString m_failure;
    QByteArray m_stderr;
    qint64 m_peakAtStartKiB = -1;
};

std::optional<QPoint> WaylandE2E::findMain(const QImage &shot) const
{
    for (const QRect &place : SkinPlaces) {
        if (const auto at = WaylandDriver::locate(shot, m_skin, place))
            return at;
    }
    return std::nullopt;
}

std::optional<QPoint> WaylandE2E::findMessage(const QImage &shot) const
{
    return WaylandDriver::locate(shot, m_message, MessageButtonRow);
}

std::optional<QPoint> WaylandE2E::findCloseUp(const QImage &shot) const
{
    return WaylandDriver::locate(shot, m_closeUp, layout::ZoomTopBar);
}

// The main window paints its porthole all the time: two changes there (apart from what the
// cover hides) are two frames the compositor made since the call.
bool WaylandE2E::twoFramesLater(QPoint main, const QRect &cover) const
{
    const auto porthole = [&] {
        QImage now = WaylandDriver::screenshot();
        QPainter(&now).fillRect(cover, Qt::black);
        return now.copy(layout::OrbitsArea.translated(main));
    };
    for (int frame = 0; frame < 2; ++frame) {
        const QImage before = porthole();
        if (!waitFor([&] { return porthole() != before; }))
            return false;
    }
    return true;
}

QImage WaylandE2E::mainClient() const
{
    return WaylandDriver::screenshot().copy(QRect(*m_main, MainClient.size()));
}

// Where the window that FIND looks for stands once it has come up as a user sees it: at the
// same place across two of the compositor's frames (two changes of the window's own MOVING
// part), and, WITH THE KEYBOARD, having it where the compositor tells (sway). A compositor may
// show a new window before it places it for good and hands it the keyboard (sway, within
// some tens of milliseconds).
std::optional<QPoint> WaylandE2E::settled(Finder find, const QRect &moving, const QRect &outer,
                                          bool withKeyboard) const
{
    std::optional<QPoint> at;
    const auto hasKeyboard = [&] {
        const auto windows = WaylandDriver::toplevels();
        return !windows || std::any_of(windows->begin(), windows->end(), [&](const WaylandDriver::Toplevel &w) {
            return w.focused && w.rect == outer.translated(*at);
        });
    };
    const bool still = waitFor([&] {
        at = (this->*find)(WaylandDriver::screenshot());
        if (!at)
            return false;
        const QPoint first = *at;
        return twoChanges(moving.translated(first)) && (this->*find)(WaylandDriver::screenshot()) == first
               && (!withKeyboard || hasKeyboard());
    });
    return still ? at : std::nullopt;
}

// Whether the window that stood at RECT has left the screen for good: the place, the main
// window's own movements apart, shows the same across two changes of the main window's clock
// (a quarter of a second each, as the compositor shows them). A compositor may fade a closed
// window out, and weston gives the keyboard on only once its fade has run out: the last steps
// of the fade change nothing that shows, for a tenth of a second and more.
bool WaylandE2E::leftTheScreen(const QRect &rect) const
{
    const auto place = [&] {
        QImage shot = WaylandDriver::screenshot();
        QPainter painter(&shot);
        painter.fillRect(PortholeBox.translated(*m_main), Qt::black);
        painter.fillRect(ClockBox.translated(*m_main), Qt::black);
        painter.end();
        return shot.copy(rect);
    };
    return waitFor([&] {
        const QImage before = place();
        return twoChanges(ClockBox.translated(*m_main)) && place() == before;
    });
}

// Two changes of the screen in the area: two frames that the compositor made since the call.
bool WaylandE2E::twoChanges(const QRect &area)
{
    for (int frame = 0; frame < 2; ++frame) {
        const QImage before = WaylandDriver::screenshot().copy(area);
        if (!waitFor([&] { return WaylandDriver::screenshot().copy(area) != before; }))
            return false;
    }
    return true;
}

QByteArray WaylandE2E::stderrSoFar()
{
    m_stderr += m_program.process().readAllStandardError();
    return m_stderr;
}

// A fresh run of the program, as a user finds it just started: the main window settled (m_main)
// and the greeting settled with the keyboard, where it stands; nothing, with m_failure, if not.
// A run still going is ended first.
std::optional<QPoint> WaylandE2E::startAtGreeting(bool handoverLines)
{
    if (running()) {
        m_program.process().kill();
        m_program.process().waitForFinished(WaylandDriver::WaitTimeoutMs);
    }
    m_stderr.clear();
    m_main.reset();
    QProcessEnvironment extra;
    if (handoverLines)
        extra.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orrery.handover.debug=true"));
    if (!m_program.start(QStringLiteral(ORRERY_BINARY), {}, extra)) {
        m_failure = m_program.process().errorString();
        return std::nullopt;
    }
    const auto bothShown = [&] {
        const QImage shot = WaylandDriver::screenshot();
        return findMessage(shot) && findMain(shot);
    };
    if (!xdriver::waitFor(bothShown, WaylandDriver::StartTimeoutMs)) {
        m_failure = QStringLiteral("no greeting in front of the main window");
        return std::nullopt;
    }
    if (!(m_main = settled(&WaylandE2E::findMain, layout::OrbitsArea, MainOuter, false))) {
        m_failure = QStringLiteral("the main window does not settle");
        return std::nullopt;
    }
    const auto message = settled(&WaylandE2E::findMessage, layout::MessageSign, MessageOuter, true);
    if (!message)
        m_failure = QStringLiteral("the greeting does not settle with the keyboard");
    return message;
}

// The steps of the run's hand-overs so far, in turn ("asked", "granted after N ms", "refused",
// "remapped"): the complete lines the program wrote under orrery.handover, without the category.
QStringList WaylandE2E::handoverLines()
{
    static const QByteArray category = "orrery.handover: ";
    QList<QByteArray> written = stderrSoFar().split('\n');
    written.removeLast(); // a line still being written, or nothing
    QStringList lines;
    for (const QByteArray &line : written) {
        if (line.startsWith(category))
            lines << QString::fromUtf8(line.mid(category.size()));
    }
    return lines;
}

// Until no hand-over among the run's lines from FROM on, which LINES then holds, waits for the
// compositor's verdict: none was asked for since the last grant or refusal.
bool WaylandE2E::handoverDecided(qsizetype from, QStringList &lines)
{
    return waitFor([&] {
        lines = handoverLines().mid(from);
        const auto verdict = std::find_if(lines.rbegin(), lines.rend(), [](const QString &line) {
            return line.startsWith(QLatin1String("granted")) || line == QLatin1String("refused");
        });
        return std::find(lines.rbegin(), verdict, QLatin1String("asked")) == verdict;
    });
}

// Mutter and KWin grant a client's request for the activation of its window (xdg_activation_v1);
// weston has no such request, and sway only marks the window urgent.
bool WaylandE2E::grantsActivation()
{
    const QString compositor = WaylandDriver::compositor();
    return compositor == QLatin1String("mutter") || compositor == QLatin1String("kwin");
}

// Mutter speaks GNOME's own protocol, with which the program has it place a modal window over
// the main window and bring it forward at once (presented): no request to wait for, no remap.
bool WaylandE2E::presentsDialogs()
{
    return WaylandDriver::compositor() == QLatin1String("mutter");
}

// Return, with the pointer over the greeting that stands at MESSAGE: it leaves the screen.
bool WaylandE2E::answerGreeting(QPoint message) const
{
    const QRect stood(message, MessageSize);
    return type(stood.topLeft() + MessageButtonRow.center(), {QStringLiteral("Return")})
           && waitFor([&] { return !findMessage(WaylandDriver::screenshot()); }) && leftTheScreen(stood);
}

// The window that FIND looks for is off the screen, and still off it two ticks of the main
// window's clock later: not merely taken down to be shown again.
bool WaylandE2E::goneForGood(const QRect &stood, Finder find) const
{
    return waitFor([&] { return !(this->*find)(WaylandDriver::screenshot()); }) && leftTheScreen(stood)
           && !(this->*find)(WaylandDriver::screenshot());
}

// Which control the focus mark surrounds in the window whose client area starts at CLIENT.
QString WaylandE2E::markedIn(QPoint client, const QImage &picture, std::span<const layout::Control> controls) const
{
    const QSize size = picture.size() == MessageSize ? MessageSize : MainClient.size();
    return screenimage::markedControl(WaylandDriver::screenshot().copy(QRect(client, size)), picture, controls);
}

void WaylandE2E::initTestCase()
{
    const QString why = WaylandDriver::unavailable();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms"));
    if (platforms.entryList({QStringLiteral("libqwayland*")}).isEmpty())
        QSKIP("Qt's Wayland platform plugin is not installed (Debian package qt6-wayland)");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    qInfo("compositor: %s", qPrintable(WaylandDriver::compositor()));

    m_skin = rgb(pictures::main::Skin);
    m_message = rgb(pictures::msg::Background);
    m_closeUp = rgb(pictures::zoom::Background);
    QCOMPARE(m_message.size(), MessageSize);
    QVERIFY2(m_program.start(QStringLiteral(ORRERY_BINARY)), qPrintable(m_program.process().errorString()));
}

// A failed test leaves what the screen showed in the folder ORRERY_TEST_SHOTS names, if any.
void WaylandE2E::cleanup()
{
    const QString folder = qEnvironmentVariable("ORRERY_TEST_SHOTS");
    if (QTest::currentTestFailed() && !folder.isEmpty()) {
        QDir().mkpath(folder);
        const QString name = QStringLiteral("%1-%2").arg(WaylandDriver::compositor(),
                                                         QLatin1String(QTest::currentTestFunction()));
        WaylandDriver::screenshot().save(QDir(folder).filePath(name + QLatin1String(".png")));
    }
}

// The compositor places the windows where it likes; they are found by their pictures. A
// window may take a moment to settle (a compositor's opening animation): the last look counts.
void WaylandE2E::startsWithBothWindowsAtTheirSizes()
{
    QString problem;
    const auto bothShown = [&] {
        const QImage shot = WaylandDriver::screenshot();
        const auto main = findMain(shot), message = findMessage(shot);
        if (!main || !message) {
            problem = QStringLiteral("the screen shows the main window at %1, the message at %2")
                          .arg(describe(main), describe(message));
        } else if (WaylandDriver::showing(shot, *message, m_message, MessageTitleEnd) < 0.9) {
            problem = QStringLiteral("the message window is not 300 x 100");
        } else {
            problem = frameProblem(shot, *main, QRect(*message, MessageSize));
        }
        return problem.isEmpty() || !running();
    };
    QVERIFY2(xdriver::waitFor(bothShown, WaylandDriver::StartTimeoutMs), qPrintable(problem));
    QVERIFY2(running(), stderrSoFar().constData());
    m_peakAtStartKiB = m_program.peakMemoryKiB();
}

// The modal message runs its own event loop; the main window's timers go on behind it.
void WaylandE2E::mainWindowRunsOnBehindTheMessage()
{
    const QImage first = WaylandDriver::screenshot();
    const auto main = findMain(first), message = findMessage(first);
    QVERIFY2(main && message, "the windows are not on the screen");
    // The message's own animation does not count: where it lies, the shot is blanked out.
    const auto porthole = [&](QImage shot) {
        QPainter(&shot).fillRect(QRect(*message, MessageSize), Qt::black);
        return shot.copy(layout::OrbitsArea.translated(*main));
    };
    const QImage before = porthole(first);
    QVERIFY2(waitFor([&] { return porthole(WaylandDriver::screenshot()) != before; }), "the porthole stands still");
}

// What task lists and switchers show: the product's name, or for the message its caption.
// Only sway tells here what the windows are called.
void WaylandE2E::windowsBearTheProductsTitle()
{
    std::optional<QList<WaylandDriver::Toplevel>> windows;
    const auto bothListed = [&] {
        windows = WaylandDriver::toplevels();
        return !windows || windows->size() == 2;
    };
    QVERIFY(waitFor(bothListed));
    if (!windows)
        QSKIP("no way to read window titles from this compositor (sway's IPC only)");
    for (const WaylandDriver::Toplevel &window : *windows) {
        const QString where = QStringLiteral("%1 x %2 window titled \"%3\"")
                                  .arg(window.rect.width()).arg(window.rect.height()).arg(window.title);
        if (window.rect.size() == MessageSize)
            QVERIFY2(window.title == QLatin1String("Orrery") || window.title == QLatin1String("TELVARO"),
                     qPrintable(where));
        else
            QVERIFY2(window.title == QLatin1String("Orrery"), qPrintable(where));
    }
}

// The strip moves the message with the left or the middle button, wherever the pointer takes
// it, and no further: once the button is up, the pointer moves on alone. The right button
// moves nothing here: a compositor's move may end only on a left or middle release (mutter),
// and nothing can end it for us.
void WaylandE2E::titleStripDragsTheMessage_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("onMain"); // where the pointer takes the strip, in the main window's client area
    QTest::addColumn<bool>("moves");
    QTest::newRow("left button") << 1 << QPoint(100, 150) << true;
    QTest::newRow("right button") << 3 << QPoint(380, 300) << false;
    QTest::newRow("middle button") << 2 << QPoint(200, 420) << true;
}

void WaylandE2E::titleStripDragsTheMessage()
{
    QFETCH(int, button);
    QFETCH(QPoint, onMain);
    QFETCH(bool, moves);
    const QImage shot = WaylandDriver::screenshot();
    const auto main = findMain(shot), message = findMessage(shot);
    QVERIFY2(main && message, "the windows are not on the screen");
    const QPoint target = *main + onMain;
    QVERIFY(WaylandDriver::drag(*message + MessageStrip, target + MessageStrip, button));
    const QPoint expected = moves ? target : *message;

    std::optional<QPoint> now;
    const auto arrived = [&] {
        now = findMessage(WaylandDriver::screenshot());
        return now == expected;
    };
    const auto where = [&] {
        return qPrintable(QStringLiteral("dragged from %1 to %2, the message is at %3")
                              .arg(describe(message), describe(target), describe(now)));
    };
    QVERIFY2(waitFor(arrived), where());
    // The pointer goes on with no button held; two frames later the message still stands.
    QVERIFY(WaylandDriver::hover(*main + QPoint(60, 520)));
    QVERIFY2(twoFramesLater(*main, QRect(expected, MessageSize)), "the porthole stands still");
    now = findMessage(WaylandDriver::screenshot());
    QVERIFY2(now == expected, where());
}

// Dismissed, the message lets the main window take the double-click that opens the close-up,
// as large as the main window; the close-up's own icon closes it again.
void WaylandE2E::closeUpRoundTrip()
{
    const auto message = findMessage(WaylandDriver::screenshot());
    QVERIFY2(message, "the message is not on the screen");
    QVERIFY(WaylandDriver::click(*message + layout::MessageOk));
    QVERIFY2(waitFor([&] { return !findMessage(WaylandDriver::screenshot()); }), "the message stays after \"ok\"");

    const auto main = findMain(WaylandDriver::screenshot());
    QVERIFY2(main, "the main window is not on the screen");
    QVERIFY(WaylandDriver::doubleClick(*main + Planet4Icon));
    std::optional<QPoint> closeUp;
    QImage withCloseUp;
    const auto opened = [&] {
        withCloseUp = WaylandDriver::screenshot();
        closeUp = findCloseUp(withCloseUp);
        return closeUp.has_value();
    };
    QVERIFY2(waitFor(opened), "no close-up after a double-click on the main window's icon");
    const QString frame = frameProblem(withCloseUp, *closeUp);
    QVERIFY2(frame.isEmpty(), qPrintable(frame));
    std::optional<QString> title; // looked at once it is closed again, so that the next test finds it closed
    if (const auto windows = WaylandDriver::toplevels()) {
        for (const WaylandDriver::Toplevel &window : *windows) {
            if (window.rect.topLeft() == *closeUp - QPoint(1, 1))
                title = window.title;
        }
    }

    QVERIFY(WaylandDriver::doubleClick(*closeUp + Planet4Icon));
    const auto closed = [&] {
        const QImage now = WaylandDriver::screenshot();
        return !findCloseUp(now) && findMain(now);
    };
    QVERIFY2(waitFor(closed), "the close-up stays after a double-click on its icon");
    QVERIFY2(running(), stderrSoFar().constData());
    QVERIFY2(!title || title == QLatin1String("Orrery"),
             qPrintable(QStringLiteral("the close-up is titled \"%1\"").arg(*title)));
}

// The close-up and the message take the keyboard as they come up: Escape leaves the one,
// Return dismisses the other.
void WaylandE2E::keysGoToTheWindowThatCameUp()
{
    const auto main = findMain(WaylandDriver::screenshot());
    QVERIFY2(main, "the main window is not on the screen");
    QVERIFY(WaylandDriver::doubleClick(*main + Planet4Icon));
    std::optional<QPoint> closeUp;
    QVERIFY2(waitFor([&] { return (closeUp = findCloseUp(WaylandDriver::screenshot())).has_value(); }),
             "no close-up after a double-click on the main window's icon");
    QVERIFY(WaylandDriver::key(*closeUp + layout::ZoomTopBar.center(), QStringLiteral("Escape")));
    QVERIFY2(waitFor([&] { return !findCloseUp(WaylandDriver::screenshot()); }), "the close-up stays after Escape");

    QVERIFY(WaylandDriver::click(*main + layout::Image3));
    std::optional<QPoint> message;
    QVERIFY2(waitFor([&] { return (message = findMessage(WaylandDriver::screenshot())).has_value(); }),
             "the message does not come back");
    QVERIFY(WaylandDriver::key(*message + MessageButtonRow.center(), QStringLiteral("Return")));
    QVERIFY2(waitFor([&] { return !findMessage(WaylandDriver::screenshot()); }), "the message stays after Return");
    QVERIFY2(running(), stderrSoFar().constData());
}

// A click on the main window, which the modal message blocks, leaves the message in front
// and with the keyboard, wherever the compositor puts the focus first: the message then takes
// its keys and its "ok" at once.
void WaylandE2E::clickOnTheMainWindowLeavesTheMessageInCharge_data()
{
    QTest::addColumn<bool>("byKey"); // dismissed with Return, or with a click on "ok"
    QTest::newRow("then Return") << true;
    QTest::newRow("then ok") << false;
}

void WaylandE2E::clickOnTheMainWindowLeavesTheMessageInCharge()
{
    QFETCH(bool, byKey);
    // The main window's tools picture brings the message back; it is dragged over the main
    // window, should the compositor have put it elsewhere.
    const auto main = findMain(WaylandDriver::screenshot());
    QVERIFY2(main, "the main window is not on the screen");
    QVERIFY(WaylandDriver::click(*main + layout::Image3));
    std::optional<QPoint> message;
    QVERIFY2(waitFor([&] { return (message = findMessage(WaylandDriver::screenshot())).has_value(); }),
             "the message does not come back");
    const QRect mainRect(*main, MainClient.size());
    if (!mainRect.intersects(QRect(*message, MessageSize))) {
        const QPoint over = *main + QPoint(250, 250);
        QVERIFY(WaylandDriver::drag(*message + MessageStrip, over + MessageStrip, 1));
        QVERIFY2(waitFor([&] { return findMessage(WaylandDriver::screenshot()) == over; }),
                 "the message cannot be dragged over the main window");
        message = over;
    }
    const QRect messageRect(*message, MessageSize);
    const std::optional<QPoint> bare = bareSkinClearOf(*main, messageRect);
    QVERIFY2(bare, "the message covers every bare place of the main window");
    QVERIFY(WaylandDriver::click(*bare));

    // Two frames the compositor made after the click, with whatever stacking it brought. The
    // message may come back where the compositor places it anew.
    QVERIFY2(twoFramesLater(*main, messageRect), "the porthole stands still");
    double top = 0;
    const auto inFront = [&] {
        const QImage shot = WaylandDriver::screenshot();
        message = findMessage(shot);
        top = message ? WaylandDriver::showing(shot, *message, m_message, MessageTitleEnd) : 0;
        return top >= 0.8; // covered, it shows next to nothing
    };
    QVERIFY2(waitFor(inFront), qPrintable(QStringLiteral("after a click on the main window the message shows at %1, "
                                                         "%2% of its title strip")
                                              .arg(describe(message))
                                              .arg(top * 100, 0, 'f', 0)));
    qInfo("after the click the message stands at %s, on the main window at %s", qPrintable(describe(message)),
          qPrintable(describe(*message - *main)));
    if (const auto windows = WaylandDriver::toplevels()) {
        QVERIFY2(!windows->isEmpty() && windows->last().rect.size() == MessageSize && windows->last().focused,
                 "the compositor does not list the message as the topmost window with the keyboard");
    }

    if (byKey)
        QVERIFY(WaylandDriver::key(*message + MessageButtonRow.center(), QStringLiteral("Return")));
    else
        QVERIFY(WaylandDriver::click(*message + layout::MessageOk));
    QVERIFY2(waitFor([&] { return !findMessage(WaylandDriver::screenshot()); }),
             byKey ? "the message stays after Return" : "the message stays after one click on \"ok\"");
    QVERIFY2(running(), stderrSoFar().constData());
}

// Qt's Wayland platform needs nothing that X11 does not: the peak resident set once both
// windows show stays near the X11 program's at the same moment, in the same X server.
void WaylandE2E::peakMemoryNearX11()
{
    QVERIFY2(m_peakAtStartKiB > 0, "no figure for the Wayland program");
    ProgramDriver x11(QStringLiteral(ORRERY_BINARY));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    x11.process().setProcessEnvironment(env);
    QVERIFY2(x11.start(layout::MainSize, layout::MainFrame), qPrintable(x11.error()));
    const ProgramDriver::Window message = x11.waitForMessage();
    QVERIFY2(message.isValid(), "no message from the X11 program");
    QVERIFY2(x11.waitUntilShowing(message, m_message, MessageButtonRow, 0.9), qPrintable(x11.error()));
    const qint64 x11KiB = WaylandDriver::peakMemoryKiB(x11.pid());
    x11.stop();
    QVERIFY(x11KiB > 0);
    qInfo("peak resident set with both windows up: Wayland (%s) %lld KiB, X11 %lld KiB",
          qPrintable(WaylandDriver::compositor()), m_peakAtStartKiB, x11KiB);
    QVERIFY2(m_peakAtStartKiB <= x11KiB + MemoryMarginKiB,
             qPrintable(QStringLiteral("%1 KiB on Wayland against %2 KiB on X11").arg(m_peakAtStartKiB).arg(x11KiB)));
}

void WaylandE2E::terminationSignalEndsCleanly()
{
    QProcess &process = m_program.process();
    QVERIFY2(running(), stderrSoFar().constData());
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(WaylandDriver::WaitTimeoutMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray err = stderrSoFar();
    QVERIFY2(err.isEmpty(), err.constData());
}

// The journey of tst_e2e_keyboard in short, from the start of a second run: the greeting,
// the main window's time scale, the greeting again, the close-up and back. Each key goes with
// the pointer over the window meant to take it (where the focus follows the mouse, that
// window has the keyboard), and the pointer's coming and going leaves the main window's mark.
// A key comes once the window that had the keyboard before has left the screen.
void WaylandE2E::keyboardAloneGoesEverywhere()
{
    QVERIFY2(!running(), "the first run still runs");
    std::optional<QPoint> message, closeUp;
    QVERIFY2((message = startAtGreeting()), qPrintable(m_failure));
    const QPoint overMain = *m_main + layout::SkinBottomPlate.center();
    const auto answerGreeting = [&] { return this->answerGreeting(*message); };
    QVERIFY2(answerGreeting(), "the greeting stays after Return");

    QVERIFY(type(overMain, {"Tab", "Up", "space"}));
    QTRY_COMPARE_WITH_TIMEOUT(screenimage::markedControl(mainClient(), m_skin, layout::MainControls),
                              QStringLiteral("10min"), WaylandDriver::WaitTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(screenimage::outlinedButton(mainClient()), int(layout::Minutes),
                              WaylandDriver::WaitTimeoutMs);
    // The pointer moves over the window: the mark stays, two clock ticks later. (It stops
    // away from the controls: weston goes on drawing it where it last was.)
    const QRect machinery = layout::SkinMachinery.translated(*m_main);
    QVERIFY(WaylandDriver::hover(machinery.topLeft(), machinery.center()));
    QVERIFY2(twoChanges(ClockBox.translated(*m_main)), "the clock stands still");
    QCOMPARE(screenimage::markedControl(mainClient(), m_skin, layout::MainControls), QStringLiteral("10min"));

    QVERIFY(type(overMain, {"Tab", "Return"}));
    QVERIFY2((message = settled(&WaylandE2E::findMessage, layout::MessageSign, MessageOuter, true)),
             "no greeting with the keyboard after Return on the tools icon");
    QVERIFY2(answerGreeting(), "the greeting stays after Return");

    QVERIFY(type(overMain, {"Tab"}));
    QTRY_COMPARE_WITH_TIMEOUT(screenimage::markedControl(mainClient(), m_skin, layout::MainControls),
                              QStringLiteral("planet 4"), WaylandDriver::WaitTimeoutMs);
    QVERIFY(type(overMain, {"Return"}));
    QVERIFY2((closeUp = settled(&WaylandE2E::findCloseUp, layout::ZoomPlanetBox, MainOuter, true)),
             "no close-up with the keyboard after Return on the planet icon");
    QVERIFY(type(*closeUp + layout::ZoomTopBar.center(), {"Escape"}));
    QVERIFY2(waitFor([&] { return !findCloseUp(WaylandDriver::screenshot()); })
                 && leftTheScreen(QRect(*closeUp, MainClient.size())),
             "the close-up stays after Escape");

    QVERIFY(type(overMain, {"shift+Tab"}));
    QTRY_COMPARE_WITH_TIMEOUT(screenimage::markedControl(mainClient(), m_skin, layout::MainControls),
                              QStringLiteral("tools"), WaylandDriver::WaitTimeoutMs);
    QVERIFY2(running(), stderrSoFar().constData());
}

void WaylandE2E::ctrlQEndsTheProgram()
{
    QVERIFY2(running() && m_main, "the second run is not up");
    QVERIFY(WaylandDriver::key(*m_main + layout::SkinBottomPlate.center(), QStringLiteral("ctrl+q")));
    QProcess &process = m_program.process();
    QVERIFY2(process.waitForFinished(WaylandDriver::WaitTimeoutMs), "the program still runs after Ctrl+Q");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray err = stderrSoFar();
    QVERIFY2(err.isEmpty(), err.constData());
}

void WaylandE2E::inputToTheMainWindowBringsTheMinimisedCloseUpBack_data()
{
    QTest::addColumn<QString>("input"); // a key, or "press" for a click on bare skin
    QTest::newRow("press") << "press";
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("Escape") << "Escape";
}

// The close-up minimised by its own glyph leaves the main window in view, blocked. A press or a
// key on it brings the close-up back, in front, with the keyboard, and the key acts there: Tab
// moves its mark from Back to its minimise glyph, Escape leaves it, and the main window then
// takes its keys. (weston has no task bar: nothing else would bring the close-up back.)
void WaylandE2E::inputToTheMainWindowBringsTheMinimisedCloseUpBack()
{
    QFETCH(QString, input);
    std::optional<QPoint> message, closeUp;
    QVERIFY2((message = startAtGreeting()), qPrintable(m_failure));
    QVERIFY2(answerGreeting(*message), "the greeting stays after Return");
    QVERIFY(WaylandDriver::doubleClick(*m_main + Planet4Icon));
    QVERIFY2((closeUp = settled(&WaylandE2E::findCloseUp, layout::ZoomPlanetBox, MainOuter, true)),
             "no close-up with the keyboard after a double-click on the planet icon");
    QVERIFY(WaylandDriver::click(*closeUp + layout::MinimiseGlyph));
    if (WaylandDriver::compositor() == QLatin1String("sway"))
        QSKIP("sway minimises no window");
    QVERIFY2(waitFor([&] { return !findCloseUp(WaylandDriver::screenshot()); }),
             "the close-up minimised by its own glyph stays on the screen");
    QVERIFY2(leftTheScreen(QRect(*closeUp, MainClient.size())), "the minimised close-up does not leave the screen");

    // Weston gives the keyboard to no window once the focused one is minimised: keys reach no
    // client until a click gives it to one, which brings the close-up back.
    if (input != QLatin1String("press") && WaylandDriver::compositor() == QLatin1String("weston"))
        QSKIP("weston gives the keyboard to no window after a minimise");
    const QPoint overMain = *m_main + layout::SkinBottomPlate.center();
    QVERIFY(input == QLatin1String("press") ? WaylandDriver::click(overMain) : WaylandDriver::key(overMain, input));
    if (input == QLatin1String("Escape")) {
        QVERIFY2(twoChanges(ClockBox.translated(*m_main)) && !findCloseUp(WaylandDriver::screenshot()),
                 "Escape on the main window brings the minimised close-up back, but does not act in it");
        QVERIFY(WaylandDriver::key(overMain, QStringLiteral("Tab")));
        QString shown;
        QVERIFY2(waitFor([&] { return (shown = markedIn(*m_main, m_skin, layout::MainControls)) == "1den"; }),
                 qPrintable(QStringLiteral("after Escape on the main window, blocked by the minimised close-up, "
                                           "the main window takes no keys (its mark: %1)")
                                .arg(shown)));
    } else {
        const auto back = settled(&WaylandE2E::findCloseUp, layout::ZoomPlanetBox, MainOuter, true);
        QVERIFY2(back, qPrintable(QStringLiteral("%1 on the main window, blocked by the minimised close-up, does not "
                                                 "bring it back with the keyboard")
                                      .arg(input)));
        if (input == QLatin1String("Tab")) {
            QString shown;
            QVERIFY2(waitFor([&] {
                         return (shown = markedIn(*back, m_closeUp, layout::CloseUpControls)) == "minimise";
                     }),
                     qPrintable(QStringLiteral("Tab on the blocked main window does not act in the close-up "
                                               "(its mark: %1)")
                                    .arg(shown)));
        }
        QVERIFY(WaylandDriver::key(*back + layout::ZoomTopBar.center(), QStringLiteral("Escape")));
        QVERIFY2(goneForGood(QRect(*back, MainClient.size()), &WaylandE2E::findCloseUp),
                 "the close-up brought back stays after Escape");
    }
    QVERIFY2(running(), stderrSoFar().constData());
}

// A click on the main window, which the greeting blocks, and Return at once, the pointer still
// over the main window: the greeting goes, whenever the compositor hands it the keyboard again.
// Five tries, the first at the start, the others with the greeting the tools icon brings back.
void WaylandE2E::returnRightAfterAClickOnTheMainWindowDismissesTheGreeting()
{
    std::optional<QPoint> message;
    QVERIFY2((message = startAtGreeting()), qPrintable(m_failure));
    for (int round = 1; round <= 5; ++round) {
        if (round > 1) {
            QVERIFY(WaylandDriver::click(*m_main + layout::Image3));
            QVERIFY2((message = settled(&WaylandE2E::findMessage, layout::MessageSign, MessageOuter, true)),
                     "the tools icon does not bring the greeting back with the keyboard");
        }
        // Clear of the greeting, wherever the compositor put it.
        const QRect stood(*message, MessageSize);
        const std::optional<QPoint> bare = bareSkinClearOf(*m_main, stood);
        QVERIFY2(bare, "the greeting covers every bare place of the main window");
        QVERIFY(xdriver::xdotool(xdriver::moveTo(*bare) + QStringList{"click", "1", "key", "Return"}));
        QVERIFY(WaylandDriver::hover(*bare)); // and the pointer goes back to its strip
        QVERIFY2(goneForGood(stood, &WaylandE2E::findMessage),
                 qPrintable(QStringLiteral("try %1: Return right after a click on the blocked main window does not "
                                           "dismiss the greeting")
                                .arg(round)));
        QVERIFY2(running(), stderrSoFar().constData());
    }
}

// The greeting dragged by its title strip to a new place over the main window, then a click on
// the main window: the greeting comes in front again, with the keyboard. mutter and KWin let a
// window keep its place, and it stays exactly where the user put it; sway and weston place a
// window anew when it is mapped again.
void WaylandE2E::draggedGreetingComesBackInFrontWhereItWas()
{
    std::optional<QPoint> message;
    QVERIFY2((message = startAtGreeting()), qPrintable(m_failure));
    const QPoint target = *m_main + QPoint(60, 120);
    QVERIFY(WaylandDriver::drag(*message + MessageStrip, target + MessageStrip, 1));
    QVERIFY2(waitFor([&] { return findMessage(WaylandDriver::screenshot()) == target; }),
             "the greeting cannot be dragged by its title strip");
    const auto mainNow = findMain(WaylandDriver::screenshot());
    QVERIFY2(mainNow == m_main, qPrintable(QStringLiteral("the drag of the greeting took the main window from %1 to %2")
                                               .arg(describe(m_main), describe(mainNow))));
    // Mutter and KWin grant the activation that brings the greeting forward for the click
    // while the pointer is still over the window clicked, as a person's rests after a click.
    const QPoint bare = *m_main + layout::SkinBottomPlate.center();
    QVERIFY(WaylandDriver::clickAndRest(bare));

    QVERIFY2(twoFramesLater(*m_main, QRect(target, MessageSize)), "the porthole stands still");
    double top = 0;
    const auto inFront = [&] {
        const QImage shot = WaylandDriver::screenshot();
        message = findMessage(shot);
        top = message ? WaylandDriver::showing(shot, *message, m_message, MessageTitleEnd) : 0;
        return top >= 0.8;
    };
    QVERIFY2(waitFor(inFront), qPrintable(QStringLiteral("after a click on the main window the dragged greeting is "
                                                         "not in front: it shows at %1, %2% of its title strip")
                                              .arg(describe(message))
                                              .arg(top * 100, 0, 'f', 0)));
    const QString compositor = WaylandDriver::compositor();
    if (compositor == QLatin1String("mutter") || compositor == QLatin1String("kwin")) {
        QVERIFY2(settled(&WaylandE2E::findMessage, layout::MessageSign, MessageOuter, false) == target,
                 qPrintable(QStringLiteral("the dragged greeting does not stay where the user put it, %1: it "
                                           "comes back at %2")
                                .arg(describe(target), describe(message))));
    }
    QVERIFY2((message = settled(&WaylandE2E::findMessage, layout::MessageSign, MessageOuter, true)),
             "the greeting does not settle with the keyboard");
    QVERIFY2(answerGreeting(*message), "the dragged greeting, back in front, stays after Return");
    QVERIFY2(running(), stderrSoFar().constData());
}

// Brought up from the keyboard, a window shows its focus mark on its focused control at once:
// the greeting by Return on the tools icon on "ok", the close-up by Return on the planet icon
// on its Back icon.
void WaylandE2E::windowOpenedByKeyShowsItsMarkAtOnce()
{
    std::optional<QPoint> message, closeUp;
    QVERIFY2((message = startAtGreeting()), qPrintable(m_failure));
    QVERIFY2(answerGreeting(*message), "the greeting stays after Return");
    const QPoint overMain = *m_main + layout::SkinBottomPlate.center();
    QVERIFY(type(overMain, {"Tab", "Tab"}));
    QTRY_COMPARE_WITH_TIMEOUT(markedIn(*m_main, m_skin, layout::MainControls), QStringLiteral("tools"),
                              WaylandDriver::WaitTimeoutMs);
    QVERIFY(type(overMain, {"Return"}));
    QVERIFY2((message = settled(&WaylandE2E::findMessage, layout::MessageSign, MessageOuter, true)),
             "no greeting with the keyboard after Return on the tools icon");
    QString shown;
    QVERIFY2(waitFor([&] { return (shown = markedIn(*message, m_message, layout::MessageControls)) == "ok"; }),
             qPrintable(QStringLiteral("the greeting opened by Return does not show its mark on \"ok\" at once: %1")
                            .arg(shown)));
    QVERIFY2(answerGreeting(*message), "the greeting stays after Return");

    QVERIFY(type(overMain, {"Tab"}));
    QTRY_COMPARE_WITH_TIMEOUT(markedIn(*m_main, m_skin, layout::MainControls), QStringLiteral("planet 4"),
                              WaylandDriver::WaitTimeoutMs);
    QVERIFY(type(overMain, {"Return"}));
    QVERIFY2((closeUp = settled(&WaylandE2E::findCloseUp, layout::ZoomPlanetBox, MainOuter, true)),
             "no close-up with the keyboard after Return on the planet icon");
    QVERIFY2(waitFor([&] { return (shown = markedIn(*closeUp, m_closeUp, layout::CloseUpControls)) == "planet 4"; }),
             qPrintable(QStringLiteral("the close-up opened by Return does not show its mark on Back at once: %1")
                            .arg(shown)));
    QVERIFY2(running(), stderrSoFar().constData());
}

// A click on bare skin of the main window, clear of the greeting wherever the compositor put it,
// three times from the start: each leaves the greeting in front, with the keyboard. How it came
// back, the program's hand-over lines tell: mutter and KWin grant each request; where the
// compositor refuses (weston has no such request, sway only marks the window urgent), at most the
// first hand-over waits for that verdict, and every later one maps the greeting afresh at once,
// without asking, for the verdict holds for the run. (A remap's own activation taken for a grant
// would have each click wait again, the greeting behind the main window meanwhile.) The times are
// told, not held to.
void WaylandE2E::greetingComesForwardAtEveryClickOnTheMainWindow()
{
    std::optional<QPoint> message;
    QVERIFY2((message = startAtGreeting(true)), qPrintable(m_failure));
    qsizetype from = handoverLines().size(); // the start-up's own, if any
    for (int click = 1; click <= 3; ++click) {
        const QRect stood(*message, MessageSize);
        const std::optional<QPoint> bare = bareSkinClearOf(*m_main, stood);
        QVERIFY2(bare, "the greeting covers every bare place of the main window");
        const bool refusedBefore = handoverLines().contains(QLatin1String("refused"));
        QElapsedTimer sinceClick;
        sinceClick.start();
        QVERIFY(WaylandDriver::clickAndRest(*bare));
        const qsizetype clickFrom = from;
        const auto said = [&] {
            return QStringLiteral("click %1; the hand-over lines since: %2")
                .arg(click)
                .arg(handoverLines().mid(clickFrom).join(QLatin1String(", ")))
                .toLocal8Bit();
        };
        // The compositor has made two frames since it took the click, with whatever stacking it brought.
        QVERIFY2(twoFramesLater(*m_main, stood), "the porthole stands still");
        double top = 0;
        const auto inFront = [&] {
            const QImage shot = WaylandDriver::screenshot();
            message = findMessage(shot);
            top = message ? WaylandDriver::showing(shot, *message, m_message, MessageTitleEnd) : 0;
            return top >= 0.8; // covered, it shows next to nothing
        };
        QVERIFY2(waitFor(inFront), said().constData());
        const qint64 inFrontMs = sinceClick.elapsed();
        QVERIFY2((message = settled(&WaylandE2E::findMessage, layout::MessageSign, MessageOuter, true)), said().constData());
        // No hand-over is left waiting for the compositor's verdict.
        QStringList lines;
        QVERIFY2(handoverDecided(from, lines), said().constData());
        from += lines.size();
        qInfo("%s, click %d: %s; the greeting seen in front %lld ms after the click",
              qPrintable(WaylandDriver::compositor()), click, qPrintable(lines.join(QLatin1String(", "))), inFrontMs);
        // KWin grants every such request here. Mutter keeps the greeting, its modal dialog, in
        // front itself until the user moves it, and then presents it when told: nothing is asked.
        if (presentsDialogs()) {
            QVERIFY2(!lines.contains(QLatin1String("asked")) && !lines.contains(QLatin1String("remapped")),
                     said().constData());
        } else if (WaylandDriver::compositor() == QLatin1String("kwin")) {
            QVERIFY2(std::any_of(lines.begin(), lines.end(),
                                 [](const QString &line) { return line.startsWith(QLatin1String("granted")); })
                         && !lines.contains(QLatin1String("refused")) && !lines.contains(QLatin1String("remapped")),
                     said().constData());
        } else if (refusedBefore) {
            QVERIFY2(!lines.contains(QLatin1String("asked")) && !lines.contains(QLatin1String("refused")), said().constData());
            // Sway puts the main window in front at a click on it: only a remap brings the greeting back.
            if (WaylandDriver::compositor() == QLatin1String("sway"))
                QVERIFY2(lines.contains(QLatin1String("remapped")), said().constData());
        }
    }
    const QStringList all = handoverLines();
    QVERIFY2(all.count(QLatin1String("refused")) <= 1, qPrintable(all.join(QLatin1String(", "))));
    QVERIFY2(running(), stderrSoFar().constData());
}

// Mutter and KWin: the close-up minimised by its own glyph, then a click on the main window,
// three times over: each time the close-up comes back in front with the keyboard. The program
// has no keyboard while its modal window is minimised: it asks once the click has given it the
// keyboard. KWin grants each request, and mutter is told to present the close-up: either way
// it comes back where it stood, nothing mapped afresh.
void WaylandE2E::minimisedCloseUpIsGrantedBackAtEveryClick()
{
    if (!grantsActivation())
        QSKIP("weston and sway grant no request for activation (and sway minimises no window)");
    std::optional<QPoint> message, closeUp;
    QVERIFY2((message = startAtGreeting(true)), qPrintable(m_failure));
    QVERIFY2(answerGreeting(*message), "the greeting stays after Return");
    QVERIFY(WaylandDriver::doubleClick(*m_main + Planet4Icon));
    QVERIFY2((closeUp = settled(&WaylandE2E::findCloseUp, layout::ZoomPlanetBox, MainOuter, true)),
             "no close-up with the keyboard after a double-click on the planet icon");
    const QPoint overMain = *m_main + layout::SkinBottomPlate.center();
    qsizetype from = handoverLines().size();
    for (int round = 1; round <= 3; ++round) {
        QVERIFY(WaylandDriver::click(*closeUp + layout::MinimiseGlyph));
        QVERIFY2(waitFor([&] { return !findCloseUp(WaylandDriver::screenshot()); })
                     && leftTheScreen(QRect(*closeUp, MainClient.size())),
                 qPrintable(QStringLiteral("round %1: the close-up minimised by its own glyph stays on the screen")
                                .arg(round)));
        QElapsedTimer sinceClick;
        sinceClick.start();
        QVERIFY(WaylandDriver::clickAndRest(overMain));
        const qsizetype clickFrom = from;
        const auto said = [&] {
            return QStringLiteral("round %1; the hand-over lines since the click: %2")
                .arg(round)
                .arg(handoverLines().mid(clickFrom).join(QLatin1String(", ")))
                .toLocal8Bit();
        };
        QVERIFY2(waitFor([&] { return findCloseUp(WaylandDriver::screenshot()).has_value(); }), said().constData());
        const qint64 seenMs = sinceClick.elapsed();
        const auto back = settled(&WaylandE2E::findCloseUp, layout::ZoomPlanetBox, MainOuter, true);
        QVERIFY2(back, said().constData());
        QStringList lines;
        QVERIFY2(handoverDecided(from, lines), said().constData());
        from += lines.size();
        qInfo("%s, round %d: %s; the close-up seen again %lld ms after the click",
              qPrintable(WaylandDriver::compositor()), round, qPrintable(lines.join(QLatin1String(", "))), seenMs);
        if (presentsDialogs()) {
            QVERIFY2(lines.contains(QLatin1String("presented")) && !lines.contains(QLatin1String("asked"))
                         && !lines.contains(QLatin1String("remapped")),
                     said().constData());
            QVERIFY2(back == closeUp, qPrintable(QStringLiteral("round %1: the close-up comes back at %2, not where "
                                                                "it stood, %3")
                                                     .arg(round)
                                                     .arg(describe(back), describe(closeUp))));
            continue;
        }
        // KWin may itself bring the close-up back with the main window it activates for the
        // click, before the program asks: then nothing is asked, and the click lands on it.
        const bool granted = std::any_of(lines.begin(), lines.end(),
                                         [](const QString &line) { return line.startsWith(QLatin1String("granted")); });
        QVERIFY2((granted || !lines.contains(QLatin1String("asked"))) && !lines.contains(QLatin1String("remapped")),
                 said().constData());
        QVERIFY2(back == closeUp, qPrintable(QStringLiteral("round %1: the close-up comes back at %2, not where it "
                                                            "stood, %3")
                                                 .arg(round)
                                                 .arg(describe(back), describe(closeUp))));
    }
    QVERIFY2(running(), stderrSoFar().constData());
}

// Mutter: the greeting and the close-up open over the main window, at the start and at every
// reopening, as under X11: centred across it, and within it from top to bottom (mutter puts a
// dialog a third of the way down its parent, or, attaching it, in the middle). The close-up,
// as large as the main window, covers it exactly.
void WaylandE2E::modalWindowsOpenOverTheMainWindow()
{
    if (!presentsDialogs())
        QSKIP("only mutter places a window over its parent when told so; the others choose alone");
    std::optional<QPoint> message, closeUp;
    QVERIFY2((message = startAtGreeting()), qPrintable(m_failure));
    const QRect mainOuter = MainOuter.translated(*m_main);
    const auto overMain = [&](const QPoint &client, QSize size) {
        const QRect rect(client, size);
        return std::abs(rect.center().x() - mainOuter.center().x()) <= 1 && mainOuter.contains(rect);
    };
    const auto where = [&](const char *what, int time, const std::optional<QPoint> &at) {
        return QStringLiteral("%1, opening %2: at %3, the main window's client area at %4")
            .arg(QLatin1String(what)).arg(time).arg(describe(at), describe(m_main)).toLocal8Bit();
    };
    for (int time = 1; time <= 2; ++time) {
        if (time > 1) {
            QVERIFY(WaylandDriver::click(*m_main + layout::Image3));
            message = settled(&WaylandE2E::findMessage, layout::MessageSign, MessageOuter, true);
        }
        QVERIFY2(message && overMain(*message, MessageSize), where("the greeting", time, message).constData());
        qInfo("the greeting, opening %d: %d px below the main window's top", time, message->y() - mainOuter.top());
        QVERIFY2(answerGreeting(*message), "the greeting stays after Return");
    }
    for (int time = 1; time <= 2; ++time) {
        QVERIFY(WaylandDriver::doubleClick(*m_main + Planet4Icon));
        closeUp = settled(&WaylandE2E::findCloseUp, layout::ZoomPlanetBox, MainOuter, true);
        QVERIFY2(closeUp == m_main, where("the close-up", time, closeUp).constData());
        QVERIFY(WaylandDriver::key(*closeUp + layout::ZoomTopBar.center(), QStringLiteral("Escape")));
        QVERIFY2(goneForGood(QRect(*closeUp, MainClient.size()), &WaylandE2E::findCloseUp),
                 "the close-up stays after Escape");
    }
    QVERIFY2(running(), stderrSoFar().constData());
}

QTEST_MAIN(WaylandE2E)
#include "tst_wayland.moc"
