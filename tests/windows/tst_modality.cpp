// A modal window keeps the input whatever way the blocked main window is given it: a press, a
// key, the desktop activating it, with the modal window minimised first or not. The modal
// window comes back restored, in front, with the keyboard; a key acts in it, no key is lost;
// the main window itself acts on nothing. Ctrl+Q ends the program from the
// blocked window too.
#include "accessibility.h"
#include "closeupwindow.h"
#include "layout.h"
#include "messagewindow.h"
#include "modalsteps.h"
#include "mouse.h"
#include "offscreen.h"
#include "quietmainwindow.h"

#include <QAccessible>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace layout;

namespace {

enum class Modal { Greeting, CloseUp };
enum class Way {
    Press,            // a mouse press on the blocked window
    Key,              // a key sent to it (Tab)
    Activation,       // the desktop activates it: a task bar, Alt+Tab
    MinimisedPress,   // the modal window minimised (by its own box where it has one), then a press
    MinimisedKey,     // the same, then a key (Tab)
    MinimisedActivation, // the same, then the desktop activates the blocked window: nothing yet
};

toolkit::Window *modalWindow(Modal modal)
{
    if (modal == Modal::Greeting)
        return topLevel<MessageWindow>();
    return topLevel<CloseUpWindow>();
}

bool hasKeyboard(const QWidget *window)
{
    return window && window->isVisible() && QGuiApplication::focusWindow() == window->windowHandle();
}

// Shown as a normal window, in front, with the keyboard.
bool inCharge(const QWidget *window)
{
    return hasKeyboard(window) && !window->isMinimized();
}

QString focusName(const toolkit::Window &window)
{
    const toolkit::Element *focus = window.keyboard().focus();
    return focus ? focus->objectName() : QString();
}

} // namespace

Q_DECLARE_METATYPE(Modal)
Q_DECLARE_METATYPE(Way)

class TestModality : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void blockedWindowHandsTheInputOn_data();
    void blockedWindowHandsTheInputOn();
    void showingTwiceOnlyBringsTheWindowForward();
    void blocksFollowTheShowingsInAnyOrder();
    void blockIsReadFromTheShowingsNotFromAFlag();
    void pressBeforeTheBlockEndsWithIt();
    void destroyedWindowEndsItsShowing();
    void ctrlQOnTheBlockedWindowEndsTheProgram(); // last: the program ends
};

// Assistive tools read the windows: their focus is part of what they read.
void TestModality::initTestCase()
{
    dropRaiseWarnings();
    toolkit::installAccessibility();
    QAccessible::setActive(true);
}

void TestModality::blockedWindowHandsTheInputOn_data()
{
    QTest::addColumn<Modal>("modal");
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("inFront");  // the modal window in charge afterwards
    QTest::addColumn<QString>("focus"); // the modal window's focus afterwards
    const struct {
        const char *name;
        Way way;
        bool inFront;
        bool keyActs; // the key moved the focus on
    } ways[] = {
        {"a press", Way::Press, true, false},
        {"a key", Way::Key, true, true},
        {"the desktop activating it", Way::Activation, true, false},
        {"minimised, then a press", Way::MinimisedPress, true, false},
        {"minimised, then a key", Way::MinimisedKey, true, true},
        {"minimised, then the desktop activating it", Way::MinimisedActivation, false, false},
    };
    for (const auto &w : ways) {
        QTest::addRow("greeting, %s", w.name) << Modal::Greeting << w.way << w.inFront
                                               << QString::fromLatin1(w.keyActs ? "Image1" : "Image2");
        QTest::addRow("close-up, %s", w.name) << Modal::CloseUp << w.way << w.inFront
                                               << QString::fromLatin1(w.keyActs ? "Image2" : "pl4i");
    }
}

// Another application has the keyboard when the blocked window gets the input, so that only
// the rule under test can bring the modal window forward.
void TestModality::blockedWindowHandsTheInputOn()
{
    QFETCH(Modal, modal);
    QFETCH(Way, way);
    QFETCH(bool, inFront);
    QFETCH(QString, focus);
    QuietMainWindow main;
    main.show();
    QTest::keyClick(main.windowHandle(), Qt::Key_Tab); // the main window's focus, on its first control
    const QString mainFocus = focusName(main);
    QVERIFY(!mainFocus.isEmpty());
    QWidget elsewhere; // another application's window
    elsewhere.resize(100, 100);
    toolkit::Window *window = nullptr;
    bool inFrontAfter = false;
    bool stillShown = false;
    QString focusAfter;
    bool mainFocusRead = true; // what assistive tools read of the main window's focused control
    const bool minimised = way == Way::MinimisedPress || way == Way::MinimisedKey || way == Way::MinimisedActivation;
    Steps steps;
    steps.then(QStringLiteral("the modal window up with the keyboard"),
               [&] { return inCharge(window = modalWindow(modal)); },
               [&] {
                   if (!minimised)
                       return;
                   if (modal == Modal::CloseUp)
                       click(window, MinimiseGlyph);
                   else
                       window->setWindowState(window->windowState() | Qt::WindowMinimized); // as a desktop does
               })
        .then(QStringLiteral("another window with the keyboard"), [&] { return !minimised || window->isMinimized(); },
              [&] {
                  elsewhere.show();
                  elsewhere.activateWindow();
              })
        .then(QStringLiteral("the modal window without it"), [&] { return hasKeyboard(&elsewhere); },
              [&] {
                  switch (way) {
                  case Way::Press:
                  case Way::MinimisedPress:
                      QTest::mousePress(main.windowHandle(), Qt::LeftButton, {}, inWindow(&main, BareSkin[1].at));
                      QTest::mouseRelease(main.windowHandle(), Qt::LeftButton, {}, inWindow(&main, BareSkin[1].at));
                      break;
                  case Way::Key:
                  case Way::MinimisedKey:
                      QTest::keyClick(main.windowHandle(), Qt::Key_Tab);
                      break;
                  case Way::Activation:
                  case Way::MinimisedActivation:
                      main.activateWindow();
                      break;
                  }
              })
        .then(QStringLiteral("the input handled"), [&] { return !inFront || inCharge(window); },
              [&] {
                  inFrontAfter = inCharge(window);
                  stillShown = window->isVisible();
                  focusAfter = focusName(*window);
                  mainFocusRead = QAccessible::queryAccessibleInterface(main.keyboard().focus())->state().focused;
                  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                  window->hide();
              });
    steps.start();
    if (modal == Modal::Greeting)
        main.mymsg(QStringLiteral("TELVARO"), QStringLiteral("text"));
    else
        main.pl4i_DblClick();
    QVERIFY2(steps.finished(), qPrintable(QStringLiteral("the modal window never came back in charge: ")
                                          + steps.failure()));
    QCOMPARE(inFrontAfter, inFront);
    QVERIFY2(stillShown, "the input that brought the modal window back closed it");
    QCOMPARE(focusAfter, focus);
    QCOMPARE(main.timeScale(), TimeScale::Days);
    QVERIFY2(!main.isMinimized() && focusName(main) == mainFocus, "the blocked main window acted on the input");
    // Every key goes to the modal window: the blocked one's focus is not to be heard.
    QVERIFY2(!mainFocusRead, "a screen reader reads the blocked main window's control as focused");
    QVERIFY(!toolkit::isEnding());
}

// A second modal showing of a window that is already up nests no second loop: the call
// returns at once, and the first showing still runs.
void TestModality::showingTwiceOnlyBringsTheWindowForward()
{
    QuietMainWindow main;
    main.show();
    bool returnedAtOnce = false;
    bool stillModal = false;
    Steps steps;
    steps.then(QStringLiteral("the close-up up"), [&] { return inCharge(topLevel<CloseUpWindow>()); },
               [&] {
                   CloseUpWindow *zoom = topLevel<CloseUpWindow>();
                   zoom->showModal();
                   returnedAtOnce = true;
                   stillModal = toolkit::modality::front() == zoom && toolkit::modality::isShowing(*zoom);
                   zoom->hide();
               });
    steps.start();
    main.pl4i_DblClick();
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(returnedAtOnce);
    QVERIFY(stillModal);
    QVERIFY(!toolkit::modality::front());
}

// What is blocked follows the showings, whatever order they end in: the greeting hidden while a
// close-up shown over it is still up leaves the main window blocked, until the close-up goes too.
void TestModality::blocksFollowTheShowingsInAnyOrder()
{
    QuietMainWindow main;
    main.show();
    bool mainBlocked = false;
    bool greetingBlocked = false;
    Steps steps;
    steps.then(QStringLiteral("the greeting up"), [&] { return inCharge(topLevel<MessageWindow>()); },
               [&] { QTimer::singleShot(0, &main, [&] { main.pl4i_DblClick(); }); })
        .then(QStringLiteral("the close-up up over it"), [&] { return inCharge(topLevel<CloseUpWindow>()); },
              [&] {
                  greetingBlocked = toolkit::modality::isBlocked(topLevel<MessageWindow>());
                  topLevel<MessageWindow>()->hide();
                  mainBlocked = toolkit::modality::isBlocked(&main);
                  topLevel<CloseUpWindow>()->hide();
              });
    steps.start();
    main.mymsg(QStringLiteral("TELVARO"), QStringLiteral("text"));
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY2(greetingBlocked, "the greeting takes input under the close-up");
    QVERIFY2(mainBlocked, "the main window takes input while the close-up is still up");
    QVERIFY(!toolkit::modality::isBlocked(&main));
    QVERIFY(!toolkit::modality::isBlocked(topLevel<MessageWindow>()) && !toolkit::modality::isBlocked(topLevel<CloseUpWindow>()));
}

// Whether a window is blocked is the showings' answer alone: a caller setting a window's enabled
// flag neither unblocks it for assistive tools nor has its own choice undone when a showing
// ends.
void TestModality::blockIsReadFromTheShowingsNotFromAFlag()
{
    QuietMainWindow main;
    main.show();
    QAccessibleInterface *mainRead = QAccessible::queryAccessibleInterface(&main);
    bool readDisabled = false;
    Steps steps;
    steps.then(QStringLiteral("the greeting up"), [&] { return inCharge(topLevel<MessageWindow>()); },
               [&] {
                   main.setEnabled(true); // someone else's enabling
                   readDisabled = mainRead->state().disabled;
                   topLevel<MessageWindow>()->hide();
               });
    steps.start();
    main.mymsg(QStringLiteral("TELVARO"), QStringLiteral("text"));
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY2(readDisabled, "the blocked main window, enabled by a caller, reads as taking input");
    QVERIFY(!mainRead->state().disabled);

    main.setEnabled(false); // someone else's disabling, for reasons of its own
    steps.then(QStringLiteral("the greeting up again"), [&] { return inCharge(topLevel<MessageWindow>()); },
               [&] { topLevel<MessageWindow>()->hide(); });
    steps.start();
    main.mymsg(QStringLiteral("TELVARO"), QStringLiteral("text"));
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY2(!main.isEnabled(), "the end of a modal showing enabled a window that a caller had disabled");
}

// A left press on a control, and the window blocked before its release, which a blocked window
// does not take: the press has ended with the block, and a later release clicks nothing.
void TestModality::pressBeforeTheBlockEndsWithIt()
{
    QuietMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::mousePress(main.windowHandle(), Qt::LeftButton, {}, inWindow(&main, ScaleButtons[Minutes].rect.center()));
    Steps steps;
    steps.then(QStringLiteral("the greeting up"), [&] { return inCharge(topLevel<MessageWindow>()); },
               [&] {
                   QTest::mouseRelease(main.windowHandle(), Qt::LeftButton, {}, inWindow(&main, ScaleButtons[Minutes].rect.center()));
                   topLevel<MessageWindow>()->hide();
               });
    steps.start();
    main.mymsg(QStringLiteral("TELVARO"), QStringLiteral("text"));
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QTest::mouseRelease(main.windowHandle(), Qt::LeftButton, {}, inWindow(&main, ScaleButtons[Minutes].rect.center()));
    QCOMPARE(main.timeScale(), TimeScale::Days);
}

// A modal window destroyed while it shows ends its showing at once; what is left of it until
// its loop returns answers for no other window, not even one made at the same address.
void TestModality::destroyedWindowEndsItsShowing()
{
    QuietMainWindow main;
    main.show();
    auto *dialog = new toolkit::Window(QStringLiteral("dialog"), QSize(100, 50), toolkit::Window::Frame::None,
                                       toolkit::Window::TaskBar::NoEntry, &main);
    bool endedAtOnce = false;
    bool answersForAnother = true;
    Steps steps;
    steps.then(QStringLiteral("the dialog up"), [&] { return inCharge(dialog); },
               [&] {
                   delete dialog;
                   endedAtOnce = !toolkit::modality::front() && !toolkit::modality::isBlocked(&main);
                   // Made as the dialog was, so that it may well take the dialog's place in memory.
                   const auto another = std::make_unique<toolkit::Window>(
                       QStringLiteral("dialog"), QSize(100, 50), toolkit::Window::Frame::None,
                       toolkit::Window::TaskBar::NoEntry, &main);
                   answersForAnother = toolkit::modality::isShowing(*another);
               });
    steps.start();
    dialog->showModal();
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(endedAtOnce);
    QVERIFY(!answersForAnother);
}

// Ctrl+Q itself, not only what the platform binds to quitting (the offscreen platform binds
// nothing), sent to the blocked main window while the greeting is up.
void TestModality::ctrlQOnTheBlockedWindowEndsTheProgram()
{
    QuietMainWindow main;
    main.show();
    Steps steps;
    steps.then(QStringLiteral("the greeting up"), [&] { return inCharge(topLevel<MessageWindow>()); },
               [&] { QTest::keyClick(main.windowHandle(), Qt::Key_Q, Qt::ControlModifier); });
    steps.start();
    toolkit::dispatch([&] { main.mymsg(QStringLiteral("TELVARO"), QStringLiteral("text")); });
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY2(toolkit::isEnding(), "Ctrl+Q on the blocked window did not end the program");
    QCOMPARE(toolkit::exitCode(), 0);
}

QTEST_MAIN(TestModality)
#include "tst_modality.moc"
