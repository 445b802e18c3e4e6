// The message window of the real program in a real X server: it comes up at start-up
// in front of the main window, moves where the pointer drags it from (and no further once
// the drag is over, however it ended), and comes back where it was left.
#include "layout.h"
#include "pictures.h"
#include "programdriver.h"
#include "screenimage.h"
#include "xdriver.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

using namespace layout;

constexpr QPoint DragBy(-170, 140);

QStringList buttonAction(const char *action, int number)
{
    return {QLatin1String(action), QString::number(number)};
}

} // namespace

class MessageE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void comesUpCentredInFrontAtStart();
    void mainWindowRunsOnButTakesNoClicks();
    void pressMovesOnlyWhereNothingElseTakesIt_data();
    void pressMovesOnlyWhereNothingElseTakesIt();
    void closeBoxHides();
    void closeByWindowManagerHides();
    void keysDismissIt_data();
    void keysDismissIt();
    void comesBackWhereItWasLeft();

    // Where window managers differ.
    void isADialogOfTheMainWindow();
    void quickClickOnTheStripStartsNoMove_data();
    void quickClickOnTheStripStartsNoMove();
    void quickDragKeepsThePressPoint_data();
    void quickDragKeepsThePressPoint();
    void dragStartsWhereTheWindowReallyIs_data();
    void dragStartsWhereTheWindowReallyIs();
    void staysInFrontOfTheMainWindowWhenItIsClicked();
    void staysInViewWhileAnotherApplicationIsActive();
    void dragCutShortByAKeyLeavesNothingGlued_data();
    void dragCutShortByAKeyLeavesNothingGlued();

private:
    bool launch();
    bool launchAtGreeting();
    bool hidden() const;
    QPoint position() const { return m_program->clientRect(m_message).topLeft(); }
    bool dismissedWithOneClick(QPoint at);

    QImage m_skin;
    QImage m_background;
    std::unique_ptr<ProgramDriver> m_program;
    ProgramDriver::Window m_message;
    QString m_failure;
};

void MessageE2E::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_skin = pictures::load(pictures::main::Skin).toImage().convertToFormat(QImage::Format_RGB32);
    m_background = pictures::load(pictures::msg::Background).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(m_background.size(), MessageSize);
}

void MessageE2E::cleanup()
{
    m_program.reset();
}

// Starts the program and waits until the welcome message is painted.
bool MessageE2E::launch()
{
    m_program = std::make_unique<ProgramDriver>(QStringLiteral(ORRERY_BINARY));
    bool ready = m_program->start(MainSize, MainFrame);
    if (ready) {
        m_message = m_program->waitForMessage();
        ready = m_message.isValid() && m_program->waitUntilShowing(m_message, m_background, MessageButtonRow, 0.9);
    }
    m_failure = m_message.isValid() ? m_program->error() : QStringLiteral("no message at start-up");
    return ready;
}

// Starts the program and waits until the greeting is painted and has the keyboard.
bool MessageE2E::launchAtGreeting()
{
    m_program = std::make_unique<ProgramDriver>(QStringLiteral(ORRERY_BINARY));
    const bool ready = m_program->startAtGreeting();
    m_message = m_program->greeting();
    m_failure = m_program->error();
    return ready;
}

bool MessageE2E::hidden() const
{
    return !xdriver::windowInfo(m_message.id).viewable;
}

// One click on "ok", the message standing where its client area's corner is given, hides it:
// nothing that came before swallowed the click.
bool MessageE2E::dismissedWithOneClick(QPoint at)
{
    return xdriver::click(at + MessageOk)
           && xdriver::waitFor([&] { return hidden(); }, ProgramDriver::WaitTimeoutMs);
}

void MessageE2E::comesUpCentredInFrontAtStart()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(m_program->clientRect(m_message),
             QRect(QPoint((screen.width() - MessageSize.width()) / 2, (screen.height() - MessageSize.height()) / 2),
                   MessageSize));
    QCOMPARE(m_program->clientRect(m_message).topLeft(), QPoint(490, 462));
    // The window manager adds nothing and the task bar does not list it.
    QVERIFY(xdriver::undecorated(m_message.id));
    QVERIFY(xdriver::property(m_message.id, "_NET_WM_STATE").contains("SKIP_TASKBAR"));

    // In front: where the two overlap, the screen shows the message, all of it.
    const QImage shot = m_program->grabClient(m_message);
    QVERIFY(screenimage::matchFraction(shot, {0, 0}, m_background, MessageButtonRow) >= 0.9);
    QVERIFY(screenimage::matchFraction(shot, {0, 0}, m_skin.copy(m_program->clientRect(m_message).translated(
                                                          -m_program->clientRect(m_program->mainWindow()).topLeft())),
                                       MessageButtonRow)
            < 0.5);
}

// Behind the message the clock runs on, but the main window's buttons take no click.
void MessageE2E::mainWindowRunsOnButTakesNoClicks()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    const ProgramDriver::Window main = m_program->mainWindow();
    const QImage date = m_program->grabClient(main).copy(DateLabels);
    QVERIFY2(xdriver::waitFor([&] { return m_program->grabClient(main).copy(DateLabels) != date; },
                              ProgramDriver::WaitTimeoutMs),
             "the date stands still behind the message");

    QVERIFY(m_program->click(main, ScaleButtons[Seconds].rect.center()));
    // Let the click be handled, if it is, before looking: the next clock change is later.
    const QImage after = m_program->grabClient(main).copy(DateLabels);
    QVERIFY(xdriver::waitFor([&] { return m_program->grabClient(main).copy(DateLabels) != after; },
                             ProgramDriver::WaitTimeoutMs));
    // A compositing window manager may show the frame a little later: the outline settles on Days.
    QTRY_COMPARE_WITH_TIMEOUT(screenimage::outlinedButton(m_program->grabClient(main)), int(Days),
                              ProgramDriver::WaitTimeoutMs);
    QVERIFY(!hidden());

    // Once the message is gone, the same click is taken.
    QVERIFY(m_program->click(m_message, MessageOk));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
    QVERIFY(m_program->click(main, ScaleButtons[Seconds].rect.center()));
    QTRY_COMPARE_WITH_TIMEOUT(screenimage::outlinedButton(m_program->grabClient(main)), int(Seconds),
                              ProgramDriver::WaitTimeoutMs);
}

void MessageE2E::pressMovesOnlyWhereNothingElseTakesIt_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    QTest::newRow("title strip, left button") << MessageStrip << 1 << true;
    QTest::newRow("title strip, right button") << MessageStrip << 3 << true;
    QTest::newRow("title strip over the sign") << MessageStripOverSign << 1 << true;
    QTest::newRow("bare strip beside ok") << MessageBareStrip << 1 << true;
    QTest::newRow("right margin") << MessageRightMargin << 1 << true;
    QTest::newRow("column between sign and text") << MessageGap << 3 << true;
    QTest::newRow("body text") << MessageBodyText << 1 << false;
    QTest::newRow("warning sign") << MessageSignBody << 1 << false;
}

// A drag moves the window by the pointer's offset or not at all; either way the very
// next click on "ok" hides it.
void MessageE2E::pressMovesOnlyWhereNothingElseTakesIt()
{
    QFETCH(QPoint, from);
    QFETCH(int, button);
    QFETCH(bool, moves);
    QVERIFY2(launch(), qPrintable(m_failure));
    const QPoint before = m_program->clientRect(m_message).topLeft();
    const QPoint expected = moves ? before + DragBy : before;

    QVERIFY(m_program->drag(m_message, from, from + DragBy, button));
    if (moves) {
        QTRY_COMPARE_WITH_TIMEOUT(m_program->clientRect(m_message).topLeft(), expected,
                                  ProgramDriver::WaitTimeoutMs);
    }
    QVERIFY(m_program->waitUntilShowing(m_message, m_background, MessageButtonRow, 0.9));
    QCOMPARE(m_program->clientRect(m_message).topLeft(), expected);

    QVERIFY(m_program->click(m_message, MessageOk));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
}

void MessageE2E::closeBoxHides()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY(m_program->click(m_message, MessageClose));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
    QCOMPARE(m_program->process().state(), QProcess::Running);
}

// A close from the window manager's keys dismisses the message as its own controls do: the
// main window takes clicks again and the program goes on.
void MessageE2E::closeByWindowManagerHides()
{
    if (!xdriver::hasWindowManager())
        QSKIP("without a window manager nothing closes a window but the program");
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY(xdriver::closeByWindowManager(m_message.id));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
    // The window manager hands the focus back before it lets clicks through to the main window
    // (mutter, busy, swallows a click that comes sooner).
    QTRY_VERIFY_WITH_TIMEOUT(xdriver::isActive(m_program->mainWindow().id), ProgramDriver::WaitTimeoutMs);
    QVERIFY(m_program->click(m_program->mainWindow(), Image3));
    QTRY_VERIFY_WITH_TIMEOUT(!hidden(), ProgramDriver::WaitTimeoutMs);
    QCOMPARE(m_program->process().state(), QProcess::Running);
}

void MessageE2E::keysDismissIt_data()
{
    QTest::addColumn<QString>("key"); // as xdotool names it
    for (const char *key : {"Return", "KP_Enter", "Escape", "space"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

// The message takes the keyboard as it comes up, at the start too, so that the keys of a
// message box dismiss it without a click first.
void MessageE2E::keysDismissIt()
{
    QFETCH(QString, key);
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY(xdriver::xdotool({QStringLiteral("key"), key}));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
    QCOMPARE(m_program->process().state(), QProcess::Running);
}

// Hidden, not destroyed: the main window's picture shows the same window again, where the
// last drag left it, and it hides again on "ok".
void MessageE2E::comesBackWhereItWasLeft()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    const QPoint left = m_program->clientRect(m_message).topLeft() + DragBy;
    QVERIFY(m_program->drag(m_message, MessageStrip, MessageStrip + DragBy));
    QTRY_COMPARE_WITH_TIMEOUT(m_program->clientRect(m_message).topLeft(), left, ProgramDriver::WaitTimeoutMs);
    QVERIFY(m_program->click(m_message, MessageOk));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);

    for (int round = 0; round < 2; ++round) {
        QVERIFY(m_program->click(m_program->mainWindow(), Image3));
        QTRY_VERIFY_WITH_TIMEOUT(!hidden(), ProgramDriver::WaitTimeoutMs);
        QCOMPARE(m_program->clientRect(m_message).topLeft(), left);
        QVERIFY(xdriver::property(m_message.id, "_NET_WM_STATE").contains("SKIP_TASKBAR"));
        QVERIFY(m_program->waitUntilShowing(m_message, m_background, MessageButtonRow, 0.9));
        QVERIFY(m_program->click(m_message, MessageOk));
        QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
    }
}

// Task bars, task switchers and window managers know the message as the main window's
// dialog without a task-bar entry of its own, named by its caption; both carry the icon.
void MessageE2E::isADialogOfTheMainWindow()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY(xdriver::property(m_message.id, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DIALOG"));
    const QByteArray owner = xdriver::property(m_message.id, "WM_TRANSIENT_FOR");
    QVERIFY2(owner.endsWith(" 0x" + QByteArray::number(m_program->mainWindow().id, 16)), owner.constData());
    QVERIFY(xdriver::property(m_message.id, "_NET_WM_STATE").contains("SKIP_TASKBAR"));
    QVERIFY(xdriver::property(m_message.id, "_NET_WM_NAME").contains("\"TELVARO"));
    QVERIFY(xdriver::property(m_program->mainWindow().id, "_NET_WM_NAME").contains("\"Orrery"));
    const QString messageIcon = ProgramDriver::iconProblem(m_message);
    QVERIFY2(messageIcon.isEmpty(), qPrintable(messageIcon));
    const QString mainIcon = ProgramDriver::iconProblem(m_program->mainWindow());
    QVERIFY2(mainIcon.isEmpty(), qPrintable(mainIcon));
}

void MessageE2E::quickClickOnTheStripStartsNoMove_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << 1;
    QTest::newRow("right") << 3;
}

// Press and release in the same instant, then the pointer wanders: the window stays, and the
// next click on "ok" is taken. A move begun after the release would follow the pointer and
// swallow that click.
void MessageE2E::quickClickOnTheStripStartsNoMove()
{
    QFETCH(int, button);
    QVERIFY2(launch(), qPrintable(m_failure));
    const QPoint before = position();
    const QPoint strip = before + MessageStrip;
    QVERIFY(xdriver::xdotool(xdriver::moveTo(strip) + QStringList{QStringLiteral("click"), QString::number(button)}));
    QStringList wander;
    for (const QPoint by : {QPoint(-200, 150), QPoint(120, 260), QPoint(-60, 30)})
        wander << QStringLiteral("sleep") << QStringLiteral("0.05") << xdriver::moveTo(strip + by);
    QVERIFY(xdriver::xdotool(wander));
    QVERIFY2(dismissedWithOneClick(before), "the click on ok was swallowed");
    QCOMPARE(position(), before);
}

void MessageE2E::quickDragKeepsThePressPoint_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("held"); // the button is still down when the program sees the press
    QTest::newRow("left, released at once") << 1 << false;
    QTest::newRow("left, held after a quick move") << 1 << true;
    QTest::newRow("right, released at once") << 3 << false;
    QTest::newRow("right, held after a quick move") << 3 << true;
}

// The pointer moves before the program has handled the press: the window still ends where the
// pointer took the point it was grabbed by, not behind it by the distance moved meanwhile.
void MessageE2E::quickDragKeepsThePressPoint()
{
    QFETCH(int, button);
    QFETCH(bool, held);
    QVERIFY2(launch(), qPrintable(m_failure));
    const QPoint before = position();
    const QPoint from = before + MessageStrip;
    const QPoint to = from + DragBy;
    QStringList input = xdriver::moveTo(from) + buttonAction("mousedown", button);
    const QPoint nudged = to + QPoint(1, 1);
    QPoint whileHeld = nudged;
    if (held) {
        // A user holding still, then nudging the pointer the last pixel: window managers move
        // on motion. Meanwhile the pointer stays where the user took it (KWin puts it on the
        // point that its move is asked to start from).
        QVERIFY(xdriver::xdotool(input << xdriver::moveTo(nudged) << QStringLiteral("sleep") << QStringLiteral("0.5")));
        whileHeld = xdriver::pointer();
        input = xdriver::moveTo(to) << QStringLiteral("sleep") << QStringLiteral("0.1");
    } else {
        input << xdriver::moveTo(to);
    }
    QVERIFY(xdriver::xdotool(input + buttonAction("mouseup", button)));
    QCOMPARE(whileHeld, nudged);
    QTRY_COMPARE_WITH_TIMEOUT(position(), before + DragBy, ProgramDriver::WaitTimeoutMs);
    QVERIFY2(dismissedWithOneClick(before + DragBy), "the click on ok was swallowed");
}

void MessageE2E::dragStartsWhereTheWindowReallyIs_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("right") << 3;
    QTest::newRow("middle") << 2;
}

// Dragged past the screen's top-left corner, the window stands wherever the window manager
// kept it; the next drag moves it from there, by the pointer's offset, without a jump.
void MessageE2E::dragStartsWhereTheWindowReallyIs()
{
    QFETCH(int, button);
    QVERIFY2(launch(), qPrintable(m_failure));
    const QPoint grip = MessageStrip;
    const QPoint beyond(-110, -10);
    QVERIFY(xdriver::drag(position() + grip, beyond + grip, button));
    // The last step of the drag is the first to reach the corner.
    QTRY_VERIFY_WITH_TIMEOUT(position().x() <= 0 && position().y() <= 0, ProgramDriver::WaitTimeoutMs);

    const QPoint stands = position();
    const QPoint by(200, 150);
    QVERIFY(xdriver::drag(stands + grip, stands + grip + by, button));
    QTRY_COMPARE_WITH_TIMEOUT(position(), stands + by, ProgramDriver::WaitTimeoutMs);
    QVERIFY2(dismissedWithOneClick(stands + by), "the click on ok was swallowed");
}

// A click on the blocked main window leaves the message in front of it, where it can be answered.
void MessageE2E::staysInFrontOfTheMainWindowWhenItIsClicked()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    const ProgramDriver::Window main = m_program->mainWindow();
    const QPoint messageInMain = position() - m_program->clientRect(main).topLeft();
    for (const QPoint at : {messageInMain + QPoint(-100, 40), BareSkin[0].at})
        QVERIFY(m_program->click(main, at));
    QVERIFY(xdriver::waitFor(
        [&] {
            const QImage shot = m_program->grabClient(m_message);
            return !hidden() && screenimage::matchFraction(shot, {0, 0}, m_background, MessageButtonRow) >= 0.9;
        },
        ProgramDriver::WaitTimeoutMs));
    QVERIFY2(dismissedWithOneClick(position()), "the click on ok was swallowed");
}

// Another application becomes active: the message stays mapped and in view (a utility window
// would be hidden by some window managers while its application is inactive).
void MessageE2E::staysInViewWhileAnotherApplicationIsActive()
{
    if (!xdriver::hasWindowManager())
        QSKIP("without a window manager no application is active");
    QVERIFY2(launch(), qPrintable(m_failure));
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+0+0"), QStringLiteral("-buttons"),
                                             QString(), QStringLiteral("-name"), QStringLiteral("orrery-test-other"),
                                             QStringLiteral("another application")});
    QVERIFY(other.waitForStarted());
    const auto cleanup = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
    });
    xdriver::WindowId otherWindow = 0;
    QVERIFY(xdriver::waitFor(
        [&] {
            const QList<xdriver::WindowId> found = xdriver::visibleWindows(QStringLiteral("orrery-test-other"));
            otherWindow = found.isEmpty() ? 0 : found.first();
            return otherWindow != 0;
        },
        ProgramDriver::WaitTimeoutMs));
    // The user clicks into the other application's window.
    QVERIFY(xdriver::click(xdriver::windowInfo(otherWindow).geometry.center()));
    QTRY_VERIFY_WITH_TIMEOUT(xdriver::rootProperty("_NET_ACTIVE_WINDOW")
                                 .contains("0x" + QByteArray::number(otherWindow, 16)),
                             ProgramDriver::WaitTimeoutMs);
    // The user works in the other application for a while (KWin hides the utility windows of
    // inactive applications after a short delay), then comes back to answer the message.
    QVERIFY(xdriver::xdotool({QStringLiteral("sleep"), QStringLiteral("1.5")}));
    QVERIFY(!hidden());
    QVERIFY(m_program->waitUntilShowing(m_message, m_background, MessageButtonRow, 0.9));
    QVERIFY2(dismissedWithOneClick(position()), "the click on ok was swallowed");
}

void MessageE2E::dragCutShortByAKeyLeavesNothingGlued_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("key"); // as xdotool names it
    for (const int button : {1, 3}) {
        for (const char *key : {"Escape", "Return"})
            QTest::addRow("%s button, %s", button == 1 ? "left" : "right", key) << button << QString::fromLatin1(key);
    }
}

// The greeting dragged by its title strip and dismissed by a key while the button is still
// down, the button then released where the greeting no longer is: brought back by the tools
// icon, it stands still while the pointer passes over it with no button held (its drag died
// with the showing; the release never came), and a drag moves it again. The left button hands
// the move to a window manager, which holds the keys while it lasts; without one, the program
// follows the pointer itself with either button.
void MessageE2E::dragCutShortByAKeyLeavesNothingGlued()
{
    QFETCH(int, button);
    QFETCH(QString, key);
    if (button == 1 && xdriver::hasWindowManager())
        QSKIP("the window manager moves the window on the left button and takes the keys meanwhile");
    QVERIFY2(launchAtGreeting(), qPrintable(m_failure));
    const QPoint start = position();
    const QPoint strip = start + MessageStrip;
    const QPoint nudge(-24, 18);
    QVERIFY(xdriver::xdotool(xdriver::moveTo(strip) + buttonAction("mousedown", button) + xdriver::moveTo(strip + nudge / 2)
                             + xdriver::moveTo(strip + nudge)));
    // The drag is under way: the greeting follows the held button.
    QTRY_COMPARE_WITH_TIMEOUT(position(), start + nudge, ProgramDriver::WaitTimeoutMs);
    QVERIFY(xdriver::keys(key));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
    QVERIFY(xdriver::xdotool(buttonAction("mouseup", button)));

    QVERIFY(m_program->click(m_program->mainWindow(), Image3));
    QTRY_VERIFY_WITH_TIMEOUT(!hidden(), ProgramDriver::WaitTimeoutMs);
    QVERIFY(m_program->waitUntilShowing(m_message, m_background, MessageButtonRow, 0.9));
    QVERIFY(m_program->waitUntilActive(m_message));
    const QPoint left = position();
    QCOMPARE(left, start + nudge);

    QStringList wander;
    for (const QPoint over : {MessageStrip, MessageBodyText, MessageGap, MessageRightMargin, MessageBareLeftOfOk})
        wander << QStringLiteral("sleep") << QStringLiteral("0.02") << xdriver::moveTo(left + over);
    QVERIFY(xdriver::xdotool(wander));
    // The program takes its input in turn: once Tab has moved the mark, it has seen every motion.
    QVERIFY(xdriver::keys(QStringLiteral("Tab")));
    QString marked;
    QVERIFY2(xdriver::waitFor(
                 [&] {
                     marked = screenimage::markedControl(m_program->grabClient(m_message), m_background,
                                                         MessageControls);
                     return marked == QLatin1String("cross");
                 },
                 ProgramDriver::WaitTimeoutMs),
             qPrintable(QStringLiteral("Tab leaves the mark on \"%1\"").arg(marked)));
    QVERIFY2(position() == left,
             qPrintable(QStringLiteral("the greeting followed the pointer with no button held, from (%1, %2) to (%3, %4)")
                            .arg(left.x()).arg(left.y()).arg(position().x()).arg(position().y())));

    QVERIFY(m_program->drag(m_message, MessageStrip, MessageStrip + DragBy, button));
    QTRY_COMPARE_WITH_TIMEOUT(position(), left + DragBy, ProgramDriver::WaitTimeoutMs);
    QVERIFY2(dismissedWithOneClick(left + DragBy), "the click on ok was swallowed");
}

QTEST_MAIN(MessageE2E)
#include "tst_e2e_message.moc"
