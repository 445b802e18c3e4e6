// The program's modal windows in a real X server under a real window manager, and the main
// window they block. Whichever way the user (or the desktop) turns to the blocked main window,
// a press, a key, a task-bar click, Alt+Tab, the modal window comes back in front of it,
// restored, with the keyboard, and the key that went to the main window acts in the modal
// one. A close-up that was minimised and brought back opens normally the next time. A window
// opened from the keyboard shows its focus mark at once; a held Return opens the greeting once.
//
// Every test starts where a user starts: the program just started, its greeting up with the
// keyboard.
#include "layout.h"
#include "pictures.h"
#include "programdriver.h"
#include "screenimage.h"
#include "xdriver.h"

#include <QGuiApplication>
#include <QtTest>

#include <memory>

namespace {

using namespace layout;
using xdriver::keys;

enum class Modal { Greeting, CloseUp };

// How the user, or the desktop, turns to the blocked main window.
enum class Turn {
    Press,             // a click on its bare skin
    DesktopActivation, // a task-bar click on its entry (_NET_ACTIVE_WINDOW from a pager)
    AltTab,            // the window manager's own switcher, by its keys
};

// What a key on the blocked main window must do.
enum class Outcome {
    InCharge,   // the modal window in front, restored, with the keyboard
    ModalGone,  // the key acted in the modal window, which went away: the main window takes input
    ProgramEnd, // Ctrl+Q: the program ended with exit code 0
};

// Generous: the program answers within a second or two even on a busy machine.
constexpr int InChargeTimeoutMs = 15000;

QString windowManager()
{
    return qEnvironmentVariable("ORRERY_WM", QStringLiteral("openbox"));
}

} // namespace

Q_DECLARE_METATYPE(Modal)
Q_DECLARE_METATYPE(Turn)
Q_DECLARE_METATYPE(Outcome)

class ModalityE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void turningToTheBlockedMainWindowBringsTheModalOneBack_data();
    void turningToTheBlockedMainWindowBringsTheModalOneBack();
    void keyOnTheBlockedMainWindowActsInTheModalOne_data();
    void keyOnTheBlockedMainWindowActsInTheModalOne();
    void inputToTheMainWindowBringsTheMinimisedCloseUpBack_data();
    void inputToTheMainWindowBringsTheMinimisedCloseUpBack();
    void closeUpOnceMinimisedOpensNormallyAgain_data();
    void closeUpOnceMinimisedOpensNormallyAgain();
    void windowOpenedByKeyShowsItsMarkAtOnce_data();
    void windowOpenedByKeyShowsItsMarkAtOnce();
    void heldReturnOpensTheGreetingOnce();

private:
    bool bringUp(Modal modal);
    bool launch();
    bool shows(const ProgramDriver::Window &w) const { return xdriver::windowInfo(w.id).viewable; }
    QString inCharge(const ProgramDriver::Window &w);
    bool turnTo(Turn turn);
    bool minimiseCloseUp(bool byKeys);
    QString marked(const ProgramDriver::Window &w) const;
    bool clockMovesOn();
    bool modalMovesOn();
    QString checkOutcome(Outcome outcome);

    QImage m_skin, m_message, m_closeUp;
    std::unique_ptr<ProgramDriver> m_program;
    ProgramDriver::Window m_main, m_modal;
    Modal m_kind = Modal::Greeting;
    QString m_failure;
};

void ModalityE2E::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (!xdriver::hasWindowManager())
        QSKIP("without a window manager nothing activates, minimises or restores a window");
    qInfo("window manager: %s", qPrintable(windowManager()));
    m_skin = pictures::load(pictures::main::Skin).toImage().convertToFormat(QImage::Format_RGB32);
    m_message = pictures::load(pictures::msg::Background).toImage().convertToFormat(QImage::Format_RGB32);
    m_closeUp = pictures::load(pictures::zoom::Background).toImage().convertToFormat(QImage::Format_RGB32);
}

void ModalityE2E::cleanup()
{
    xdriver::xdotool({QStringLiteral("keyup"), QStringLiteral("Return")}); // never left held
    m_program.reset();
    m_main = m_modal = {};
}

// The program just started, its greeting up with the keyboard.
bool ModalityE2E::launch()
{
    m_program = std::make_unique<ProgramDriver>(QStringLiteral(ORRERY_BINARY));
    const bool ready = m_program->startAtGreeting();
    m_main = m_program->mainWindow();
    m_modal = m_program->greeting();
    m_kind = Modal::Greeting;
    m_failure = m_program->error();
    return ready;
}

// The modal window up with the keyboard, as a user brings it: the greeting at the start, the
// close-up once the greeting is answered with Return, by Tab to the planet icon and Return.
bool ModalityE2E::bringUp(Modal modal)
{
    if (!launch())
        return false;
    if (modal == Modal::Greeting)
        return true;
    m_kind = modal;
    const bool up = m_program->answerGreetingByKey() && (m_modal = m_program->openCloseUpByKeys()).isValid();
    m_failure = m_program->error();
    return up;
}

// Empty when the modal window is restored, shows in front of the main window (its own picture
// on the screen where it stands) and has the keyboard; else which of these it is not, after a
// generous wait.
QString ModalityE2E::inCharge(const ProgramDriver::Window &w)
{
    const bool greeting = w.id == m_program->greeting().id;
    const QImage &picture = greeting ? m_message : m_closeUp;
    const QRect area = greeting ? MessageButtonRow : ZoomTopBar;
    QString problem;
    xdriver::waitFor(
        [&] {
            if (xdriver::isMinimized(w.id))
                problem = QStringLiteral("it is minimised (WM_STATE %1)")
                              .arg(QString::fromLatin1(xdriver::property(w.id, "WM_STATE").simplified()));
            else if (!shows(w))
                problem = QStringLiteral("it is not on the screen");
            else if (screenimage::matchFraction(m_program->grabClient(w), {0, 0}, picture, area) < 0.9)
                problem = QStringLiteral("it is not in front: the main window covers it");
            else if (!xdriver::isActive(w.id))
                problem = QStringLiteral("it has not the keyboard (the active window is %1, the main window %2)")
                              .arg(QString::fromLatin1(
                                  xdriver::runCommand(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")})
                                      .out.trimmed()))
                              .arg(m_main.id);
            else
                problem.clear();
            return problem.isEmpty();
        },
        InChargeTimeoutMs);
    return problem;
}

// Turns to the blocked main window; false if the desktop did not make it active even for a moment.
bool ModalityE2E::turnTo(Turn turn)
{
    xdriver::PropertyLog active(0, "_NET_ACTIVE_WINDOW");
    if (!active.waitUntilStarted()) {
        m_failure = QStringLiteral("cannot follow the active window");
        return false;
    }
    bool sent = false;
    switch (turn) {
    case Turn::Press:
        sent = m_program->click(m_main, BareSkin[2].at);
        break;
    case Turn::DesktopActivation:
        sent = xdriver::activate(m_main.id);
        break;
    case Turn::AltTab:
        sent = keys(QStringLiteral("alt+Tab"));
        break;
    }
    if (!sent) {
        m_failure = QStringLiteral("cannot send the input");
        return false;
    }
    // The window manager may leave the keyboard where it is on a click; and the program may
    // hand an activation on before the log reads the property, which it reads only once told
    // of a change: neither is seen for sure, unlike Alt+Tab's switch, which a test must see.
    if (turn != Turn::AltTab)
        return true;
    if (xdriver::waitFor([&] { return xdriver::activeWindows(active).contains(m_main.id); },
                         ProgramDriver::WaitTimeoutMs))
        return true;
    m_failure = QStringLiteral("the desktop never made the main window active");
    return false;
}

// Minimised by its own glyph, by a click or by Tab (from Back) and Return: the main window shows
// and the window manager has given it the keyboard.
bool ModalityE2E::minimiseCloseUp(bool byKeys)
{
    if (!(byKeys ? keys(QStringLiteral("Tab Return")) : m_program->click(m_modal, MinimiseGlyph))) {
        m_failure = QStringLiteral("cannot send the input");
        return false;
    }
    if (!xdriver::waitFor([&] { return xdriver::isMinimized(m_modal.id); }, ProgramDriver::WaitTimeoutMs)) {
        m_failure = QStringLiteral("the close-up does not minimise by its own glyph");
        return false;
    }
    if (!m_program->waitUntilShowing(m_main, m_skin, MainClient, 0.75)) {
        m_failure = m_program->error();
        return false;
    }
    // A window manager that leaves the keyboard nowhere: the user clicks the main window's
    // task-bar entry first.
    if (!m_program->waitUntilActive(m_main, 3000) && !turnTo(Turn::DesktopActivation))
        return false;
    return true;
}

QString ModalityE2E::marked(const ProgramDriver::Window &w) const
{
    const QImage client = m_program->grabOwnClient(w);
    if (w.id == m_main.id)
        return screenimage::markedControl(client, m_skin, MainControls);
    if (w.id == m_program->greeting().id)
        return screenimage::markedControl(client, m_message, MessageControls);
    return screenimage::markedControl(client, m_closeUp, CloseUpControls);
}

// A change of the main window's date: one tick of its clock.
bool ModalityE2E::clockMovesOn()
{
    const QImage date = m_program->grabOwnClient(m_main).copy(DateLabels);
    return xdriver::waitFor([&] { return m_program->grabOwnClient(m_main).copy(DateLabels) != date; },
                            ProgramDriver::WaitTimeoutMs);
}

// Two changes of the modal window's own pixels (the greeting's sign, the close-up's planet):
// two frames it painted since the call.
bool ModalityE2E::modalMovesOn()
{
    for (int frame = 0; frame < 2; ++frame) {
        const QImage before = m_program->grabOwnClient(m_modal);
        if (!xdriver::waitFor([&] { return m_program->grabOwnClient(m_modal) != before; },
                              ProgramDriver::WaitTimeoutMs))
            return false;
    }
    return true;
}

// Empty if the outcome came; else what came instead.
QString ModalityE2E::checkOutcome(Outcome outcome)
{
    switch (outcome) {
    case Outcome::InCharge:
        return inCharge(m_modal);
    case Outcome::ModalGone:
        if (!xdriver::waitFor([&] { return !shows(m_modal) && !xdriver::isMinimized(m_modal.id); },
                              ProgramDriver::WaitTimeoutMs))
            return xdriver::isMinimized(m_modal.id) ? QStringLiteral("the modal window is still minimised")
                                                    : QStringLiteral("the modal window is still up");
        if (!m_program->waitUntilActive(m_main))
            return QStringLiteral("the main window does not get the keyboard back");
        // The main window takes keys again: Tab moves its mark.
        keys(QStringLiteral("Tab"));
        if (!xdriver::waitFor([&] { return marked(m_main) != QLatin1String("none"); }, ProgramDriver::WaitTimeoutMs))
            return QStringLiteral("the main window takes no keys afterwards");
        return {};
    case Outcome::ProgramEnd:
        if (!m_program->waitForExit())
            return QStringLiteral("the program still runs");
        if (m_program->process().exitStatus() != QProcess::NormalExit || m_program->process().exitCode() != 0)
            return QStringLiteral("the program ended with exit code %1").arg(m_program->process().exitCode());
        return {};
    }
    return {};
}

// ---- A press, a task-bar click, Alt+Tab --------------------------------------------------

void ModalityE2E::turningToTheBlockedMainWindowBringsTheModalOneBack_data()
{
    QTest::addColumn<Modal>("modal");
    QTest::addColumn<Turn>("turn");
    for (const auto &[name, modal] : {std::pair{"greeting", Modal::Greeting}, std::pair{"close-up", Modal::CloseUp}}) {
        QTest::addRow("%s, press on the main window", name) << modal << Turn::Press;
        QTest::addRow("%s, task bar activates the main window", name) << modal << Turn::DesktopActivation;
        QTest::addRow("%s, Alt+Tab to the main window", name) << modal << Turn::AltTab;
    }
}

// The modal window comes back in front of the main window with the keyboard, and its keys then
// act in it: Return dismisses the greeting, Escape leaves the close-up.
void ModalityE2E::turningToTheBlockedMainWindowBringsTheModalOneBack()
{
    QFETCH(Modal, modal);
    QFETCH(Turn, turn);
    if (turn == Turn::AltTab && windowManager() != QLatin1String("openbox")
        && windowManager() != QLatin1String("kwin_x11"))
        QSKIP("Alt+Tab is tried under openbox and kwin_x11 only");
    QVERIFY2(bringUp(modal), qPrintable(m_failure));
    const bool turned = turnTo(turn);
    if (!turned && turn == Turn::AltTab)
        QSKIP(qPrintable(QStringLiteral("Alt+Tab does not reach the main window here: %1").arg(m_failure)));
    QVERIFY2(turned, qPrintable(m_failure));
    const QString problem = inCharge(m_modal);
    QVERIFY2(problem.isEmpty(),
             qPrintable(QStringLiteral("the modal window does not come back in front with the keyboard when the "
                                       "blocked main window is turned to: %1")
                            .arg(problem)));
    QVERIFY(keys(modal == Modal::Greeting ? QStringLiteral("Return") : QStringLiteral("Escape")));
    const QString after = checkOutcome(Outcome::ModalGone);
    QVERIFY2(after.isEmpty(),
             qPrintable(QStringLiteral("the modal window's key does not act in it once it is back: %1").arg(after)));
    QVERIFY(keys(QStringLiteral("ctrl+q")));
    const QString end = checkOutcome(Outcome::ProgramEnd);
    QVERIFY2(end.isEmpty(), qPrintable(QStringLiteral("Ctrl+Q does not end the program: %1").arg(end)));
}

// ---- A key on the blocked main window -----------------------------------------------------

void ModalityE2E::keyOnTheBlockedMainWindowActsInTheModalOne_data()
{
    QTest::addColumn<Modal>("modal");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("greeting, Return dismisses it") << Modal::Greeting << "Return" << Outcome::ModalGone;
    QTest::newRow("greeting, Ctrl+Q ends the program") << Modal::Greeting << "ctrl+q" << Outcome::ProgramEnd;
    QTest::newRow("close-up, Escape leaves it") << Modal::CloseUp << "Escape" << Outcome::ModalGone;
    QTest::newRow("close-up, Ctrl+Q ends the program") << Modal::CloseUp << "ctrl+q" << Outcome::ProgramEnd;
}

// The desktop has given the blocked main window the keyboard (a task-bar click): the key the user
// types next is not lost but acts in the modal window.
void ModalityE2E::keyOnTheBlockedMainWindowActsInTheModalOne()
{
    QFETCH(Modal, modal);
    QFETCH(QString, key);
    QFETCH(Outcome, outcome);
    QVERIFY2(bringUp(modal), qPrintable(m_failure));
    QVERIFY2(turnTo(Turn::DesktopActivation), qPrintable(m_failure));
    QVERIFY(keys(key));
    const QString problem = checkOutcome(outcome);
    QVERIFY2(problem.isEmpty(),
             qPrintable(QStringLiteral("%1 on the blocked main window does not act in the modal window: %2")
                            .arg(key, problem)));
}

// ---- The close-up minimised by its own glyph ----------------------------------------------

void ModalityE2E::inputToTheMainWindowBringsTheMinimisedCloseUpBack_data()
{
    QTest::addColumn<bool>("minimisedByKeys"); // Tab to the glyph and Return, or a click on it
    QTest::addColumn<QString>("input");        // keys, or "press" for a click on bare skin
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("mark");         // where Tab takes the close-up's mark
    QTest::newRow("clicked, press") << false << "press" << Outcome::InCharge << "";
    QTest::newRow("clicked, Tab") << false << "Tab" << Outcome::InCharge << "minimise";
    QTest::newRow("clicked, Escape") << false << "Escape" << Outcome::ModalGone << "";
    QTest::newRow("clicked, Ctrl+Q") << false << "ctrl+q" << Outcome::ProgramEnd << "";
    QTest::newRow("by keys, press") << true << "press" << Outcome::InCharge << "";
    QTest::newRow("by keys, Tab") << true << "Tab" << Outcome::InCharge << "close";
}

// The close-up minimised by its own glyph leaves the main window in view, blocked. A press or a
// key on it brings the close-up back, restored, in front, with the keyboard; the key acts there:
// Tab moves its mark, Escape leaves it, Ctrl+Q ends the program.
void ModalityE2E::inputToTheMainWindowBringsTheMinimisedCloseUpBack()
{
    QFETCH(bool, minimisedByKeys);
    QFETCH(QString, input);
    QFETCH(Outcome, outcome);
    QFETCH(QString, mark);
    QVERIFY2(bringUp(Modal::CloseUp), qPrintable(m_failure));
    QVERIFY2(minimiseCloseUp(minimisedByKeys), qPrintable(m_failure));
    QVERIFY(input == QLatin1String("press") ? m_program->click(m_main, BareSkin[2].at) : keys(input));
    const QString problem = checkOutcome(outcome);
    QVERIFY2(problem.isEmpty(),
             qPrintable(QStringLiteral("%1 on the main window, blocked by the minimised close-up, does not bring "
                                       "it back (or act in it): %2")
                            .arg(input, problem)));
    if (!mark.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(marked(m_modal), mark, ProgramDriver::WaitTimeoutMs);
}

// ---- Minimised, restored, left, opened again ----------------------------------------------

void ModalityE2E::closeUpOnceMinimisedOpensNormallyAgain_data()
{
    QTest::addColumn<bool>("byKeys"); // left with Escape, opened with Return; or by double-clicks
    QTest::newRow("Escape, then Return on the planet icon") << true;
    QTest::newRow("its planet icon, then the main window's") << false;
}

// Minimised by its glyph and restored from the task bar, the close-up is left as usual; opened
// again, it comes up restored (not WM_STATE Iconic), in front, with the keyboard, every time.
void ModalityE2E::closeUpOnceMinimisedOpensNormallyAgain()
{
    QFETCH(bool, byKeys);
    QVERIFY2(bringUp(Modal::CloseUp), qPrintable(m_failure));
    for (int round = 1; round <= 3; ++round) {
        QVERIFY2(minimiseCloseUp(false), qPrintable(m_failure));
        QVERIFY(xdriver::activate(m_modal.id));
        const QString restored = inCharge(m_modal);
        QVERIFY2(restored.isEmpty(),
                 qPrintable(QStringLiteral("round %1: the task bar does not restore the close-up: %2")
                                .arg(round)
                                .arg(restored)));
        QVERIFY(byKeys ? keys(QStringLiteral("Escape")) : m_program->doubleClick(m_modal, Planet4Icon));
        QTRY_VERIFY_WITH_TIMEOUT(!shows(m_modal), ProgramDriver::WaitTimeoutMs);
        QVERIFY2(m_program->waitUntilActive(m_main), "the main window does not get the keyboard back");
        QVERIFY(byKeys ? keys(QStringLiteral("Return")) : m_program->doubleClick(m_main, Planet4Icon));
        const QString reopened = inCharge(m_modal);
        QVERIFY2(reopened.isEmpty(),
                 qPrintable(QStringLiteral("round %1: the close-up, once minimised, does not open normally again: %2")
                                .arg(round)
                                .arg(reopened)));
    }
}

// ---- The focus mark of a window opened from the keyboard ----------------------------------

void ModalityE2E::windowOpenedByKeyShowsItsMarkAtOnce_data()
{
    QTest::addColumn<Modal>("modal");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("mark");
    QTest::newRow("greeting by Return on the tools icon: on ok") << Modal::Greeting << true << "ok";
    QTest::newRow("close-up by Return on the planet icon: on Back") << Modal::CloseUp << true << "planet 4";
    QTest::newRow("greeting by a click on the tools icon: none") << Modal::Greeting << false << "none";
    QTest::newRow("close-up by a double-click on the planet icon: none") << Modal::CloseUp << false << "none";
}

// The keys brought the window up: its focused control shows the mark from the start, before
// any further key. The mouse brought it up: no mark, though keys were used before.
void ModalityE2E::windowOpenedByKeyShowsItsMarkAtOnce()
{
    QFETCH(Modal, modal);
    QFETCH(bool, byKey);
    QFETCH(QString, mark);
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY2(m_program->answerGreetingByKey(), qPrintable(m_program->error()));
    const QString control = modal == Modal::Greeting ? QStringLiteral("tools") : QStringLiteral("planet 4");
    QVERIFY(keys(modal == Modal::Greeting ? QStringLiteral("Tab Tab") : QStringLiteral("Tab Tab Tab")));
    QTRY_COMPARE_WITH_TIMEOUT(marked(m_main), control, ProgramDriver::WaitTimeoutMs);

    const QList<xdriver::WindowId> before = xdriver::visibleWindows(m_program->pid());
    if (byKey)
        QVERIFY(keys(QStringLiteral("Return")));
    else if (modal == Modal::Greeting)
        QVERIFY(m_program->click(m_main, Image3));
    else
        QVERIFY(m_program->doubleClick(m_main, Planet4Icon));
    if (modal == Modal::CloseUp) {
        m_modal = m_program->waitForNewWindow(MainSize, MainFrame, before);
        QVERIFY2(m_modal.isValid(), "no close-up came up");
    }
    const QString problem = inCharge(m_modal);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (mark == QLatin1String("none")) {
        QVERIFY(modalMovesOn());
        QVERIFY2(marked(m_modal) == mark,
                 qPrintable(QStringLiteral("a window opened by the mouse shows a focus mark: %1").arg(marked(m_modal))));
    } else {
        QString shown;
        QVERIFY2(xdriver::waitFor([&] { return (shown = marked(m_modal)) == mark; }, ProgramDriver::WaitTimeoutMs),
                 qPrintable(QStringLiteral("a window opened by a key does not show its mark on %1 at once: %2")
                                .arg(mark, shown)));
    }
}

// ---- A held Return ------------------------------------------------------------------------

// Return held on the tools icon, long enough for the keyboard to repeat it, opens the greeting
// once: it stays up, never taken down and brought back, and one later Return dismisses it.
void ModalityE2E::heldReturnOpensTheGreetingOnce()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY2(m_program->answerGreetingByKey(), qPrintable(m_program->error()));
    QVERIFY(keys(QStringLiteral("Tab Tab")));
    QTRY_COMPARE_WITH_TIMEOUT(marked(m_main), QStringLiteral("tools"), ProgramDriver::WaitTimeoutMs);

    xdriver::PropertyLog state(m_modal.id, "WM_STATE");
    QVERIFY(state.waitUntilStarted());
    int hides = 0;
    bool wasUp = false;
    const auto watch = [&] {
        const bool up = shows(m_modal);
        hides += wasUp && !up;
        wasUp = up;
    };
    QVERIFY(xdriver::xdotool({QStringLiteral("keydown"), QStringLiteral("Return")}));
    QVERIFY2(xdriver::waitFor([&] { watch(); return wasUp; }, ProgramDriver::WaitTimeoutMs),
             "a held Return on the tools icon does not bring the greeting");
    // Held over three ticks of the main window's clock (about two seconds): the keyboard repeats.
    for (int tick = 0; tick < 3; ++tick) {
        const QImage date = m_program->grabOwnClient(m_main).copy(DateLabels);
        QVERIFY(xdriver::waitFor(
            [&] {
                watch();
                return m_program->grabOwnClient(m_main).copy(DateLabels) != date;
            },
            ProgramDriver::WaitTimeoutMs));
    }
    QVERIFY(xdriver::xdotool({QStringLiteral("keyup"), QStringLiteral("Return")}));
    QVERIFY(clockMovesOn());
    watch();
    // From its first showing on: before, it was withdrawn since the start's Return.
    int unmaps = 0;
    bool mapped = false;
    for (const QByteArray &line : state.lines()) {
        if (!line.contains("window state:"))
            continue;
        const bool normal = line.contains("Normal");
        unmaps += mapped && !normal;
        mapped = mapped || normal;
    }
    QVERIFY2(hides == 0 && unmaps == 0 && wasUp,
             qPrintable(QStringLiteral("a held Return does not open the greeting once and leave it up: it went away "
                                       "%1 times (WM_STATE left Normal %2 times), and is %3 up now")
                            .arg(hides)
                            .arg(unmaps)
                            .arg(wasUp ? "" : "not")));

    QVERIFY2(m_program->waitUntilActive(m_modal), "the greeting has not the keyboard");
    QVERIFY(keys(QStringLiteral("Return")));
    QVERIFY2(xdriver::waitFor([&] { return !shows(m_modal); }, ProgramDriver::WaitTimeoutMs),
             "one Return after the held one does not dismiss the greeting");
    QCOMPARE(m_program->process().state(), QProcess::Running);
}

QTEST_MAIN(ModalityE2E)
#include "tst_e2e_modality.moc"
