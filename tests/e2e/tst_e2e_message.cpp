// The message window of the real program in a real X server: it comes up at start-up
// in front of the main window, moves where the pointer drags it from, and comes back
// where it was left.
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

constexpr QRect BelowText(70, 76, 230, 24); // the ok button and the panel around it
constexpr QPoint DragBy(-170, 140);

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
    void comesBackWhereItWasLeft();

private:
    bool launch();
    bool hidden() const;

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
        ready = m_message.isValid() && m_program->waitUntilShowing(m_message, m_background, BelowText, 0.9);
    }
    m_failure = m_message.isValid() ? m_program->error() : QStringLiteral("no message at start-up");
    return ready;
}

bool MessageE2E::hidden() const
{
    return !xdriver::windowInfo(m_message.id).viewable;
}

void MessageE2E::comesUpCentredInFrontAtStart()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(m_program->clientRect(m_message),
             QRect(QPoint((screen.width() - 300) / 2, (screen.height() - 100) / 2), MessageSize));
    QCOMPARE(m_program->clientRect(m_message).topLeft(), QPoint(490, 462));
    // The window manager adds nothing and the task bar does not list it.
    QVERIFY(xdriver::property(m_message.id, "_NET_FRAME_EXTENTS").endsWith("= 0, 0, 0, 0"));
    QVERIFY(xdriver::property(m_message.id, "_NET_WM_STATE").contains("SKIP_TASKBAR"));

    // In front: where the two overlap, the screen shows the message, all of it.
    const QImage shot = m_program->grabClient(m_message);
    QVERIFY(screenimage::matchFraction(shot, {0, 0}, m_background, BelowText) >= 0.9);
    QVERIFY(screenimage::matchFraction(shot, {0, 0}, m_skin.copy(m_program->clientRect(m_message).translated(
                                                          -m_program->clientRect(m_program->mainWindow()).topLeft())),
                                       BelowText)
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
    QCOMPARE(outlinedButton(m_program->grabClient(main)), int(Days));
    QVERIFY(!hidden());

    // Once the message is gone, the same click is taken.
    QVERIFY(m_program->click(m_message, MessageOk));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
    QVERIFY(m_program->click(main, ScaleButtons[Seconds].rect.center()));
    QTRY_COMPARE_WITH_TIMEOUT(outlinedButton(m_program->grabClient(main)), int(Seconds),
                              ProgramDriver::WaitTimeoutMs);
}

void MessageE2E::pressMovesOnlyWhereNothingElseTakesIt_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    QTest::newRow("title strip, left button") << QPoint(150, 10) << 1 << true;
    QTest::newRow("title strip, right button") << QPoint(150, 10) << 3 << true;
    QTest::newRow("title strip over the sign") << QPoint(30, 8) << 1 << true;
    QTest::newRow("bare strip beside ok") << QPoint(250, 88) << 1 << true;
    QTest::newRow("right margin") << QPoint(296, 50) << 1 << true;
    QTest::newRow("column between sign and text") << QPoint(70, 50) << 3 << true;
    QTest::newRow("body text") << QPoint(150, 40) << 1 << false;
    QTest::newRow("warning sign") << QPoint(35, 60) << 1 << false;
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
    QVERIFY(m_program->waitUntilShowing(m_message, m_background, BelowText, 0.9));
    QCOMPARE(m_program->clientRect(m_message).topLeft(), expected);

    QVERIFY(m_program->click(m_message, MessageOk));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
}

void MessageE2E::closeBoxHides()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY(m_program->click(m_message, {292, 8}));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
    QCOMPARE(m_program->process().state(), QProcess::Running);
}

// Hidden, not destroyed: the main window's picture shows the same window again, where the
// last drag left it, and it hides again on "ok".
void MessageE2E::comesBackWhereItWasLeft()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    const QPoint left = m_program->clientRect(m_message).topLeft() + DragBy;
    QVERIFY(m_program->drag(m_message, {150, 10}, QPoint(150, 10) + DragBy));
    QTRY_COMPARE_WITH_TIMEOUT(m_program->clientRect(m_message).topLeft(), left, ProgramDriver::WaitTimeoutMs);
    QVERIFY(m_program->click(m_message, MessageOk));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);

    for (int round = 0; round < 2; ++round) {
        QVERIFY(m_program->click(m_program->mainWindow(), Image3));
        QTRY_VERIFY_WITH_TIMEOUT(!hidden(), ProgramDriver::WaitTimeoutMs);
        QCOMPARE(m_program->clientRect(m_message).topLeft(), left);
        QVERIFY(xdriver::property(m_message.id, "_NET_WM_STATE").contains("SKIP_TASKBAR"));
        QVERIFY(m_program->waitUntilShowing(m_message, m_background, BelowText, 0.9));
        QVERIFY(m_program->click(m_message, MessageOk));
        QTRY_VERIFY_WITH_TIMEOUT(hidden(), ProgramDriver::WaitTimeoutMs);
    }
}

QTEST_MAIN(MessageE2E)
#include "tst_e2e_message.moc"
