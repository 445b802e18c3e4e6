// The keys a message-box user expects: the message takes the keyboard when it comes up, and
// Enter, Return, Escape and Space answer its "ok"; Escape leaves the close-up for the main
// window; nothing else does anything, modified or held keys included, and the main window
// keeps to the mouse. Keys go through the platform's routing to the window with the focus.
#include "closeupwindow.h"
#include "mainwindow.h"
#include "messagewindow.h"
#include "modalsteps.h"
#include "offscreen.h"
#include "quietmainwindow.h"

#include <QTest>
#include <QWindow>

#include <memory>

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

bool hasKeyboard(const QWidget *window)
{
    return window && window->isVisible() && QGuiApplication::focusWindow() == window->windowHandle();
}

// A press and release as the keyboard sends them to the window with the focus; a held key
// repeats its press.
void type(Qt::Key key, Qt::KeyboardModifiers modifiers, bool held)
{
    QWindow *focus = QGuiApplication::focusWindow();
    if (!held) {
        QTest::keyClick(focus, key, modifiers);
        return;
    }
    QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &repeat);
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void secondaryWindowsAnswerTheirKeys_data();
    void secondaryWindowsAnswerTheirKeys();
    void mainWindowKeepsToTheMouse_data();
    void mainWindowKeepsToTheMouse();
};

void TestKeyboard::secondaryWindowsAnswerTheirKeys_data()
{
    QTest::addColumn<bool>("message"); // the message window, else the close-up
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("closes");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("message, Return") << true << Qt::Key_Return << none << false << true;
    QTest::newRow("message, keypad Enter") << true << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                           << false << true;
    QTest::newRow("message, Escape") << true << Qt::Key_Escape << none << false << true;
    QTest::newRow("message, Space") << true << Qt::Key_Space << none << false << true;
    QTest::newRow("message, Ctrl+Return") << true << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier)
                                          << false << false;
    QTest::newRow("message, Shift+Escape") << true << Qt::Key_Escape << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                           << false << false;
    QTest::newRow("message, Return held") << true << Qt::Key_Return << none << true << false;
    QTest::newRow("message, a letter") << true << Qt::Key_O << none << false << false;
    QTest::newRow("message, Tab") << true << Qt::Key_Tab << none << false << false;
    QTest::newRow("close-up, Escape") << false << Qt::Key_Escape << none << false << true;
    QTest::newRow("close-up, Alt+Escape") << false << Qt::Key_Escape << Qt::KeyboardModifiers(Qt::AltModifier)
                                          << false << false;
    QTest::newRow("close-up, Escape held") << false << Qt::Key_Escape << none << true << false;
    QTest::newRow("close-up, Return") << false << Qt::Key_Return << none << false << true;
    QTest::newRow("close-up, Space") << false << Qt::Key_Space << none << false << true;
}

// Each window is opened from the main window as the program does, modally; the call that
// opened it returns once a key (or, when the key does nothing, the window's own control)
// has closed it, and the main window takes input again.
void TestKeyboard::secondaryWindowsAnswerTheirKeys()
{
    QFETCH(bool, message);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, held);
    QFETCH(bool, closes);
    const auto main = std::make_unique<QuietMainWindow>(QuietMainWindow::Ticks::ByHand);
    main->show();
    auto secondary = [message]() -> toolkit::Window * {
        if (message)
            return topLevel<MessageWindow>();
        return topLevel<CloseUpWindow>();
    };
    bool closedByKey = false;
    Steps steps;
    steps.then(QStringLiteral("the window up with the keyboard"), [&] { return hasKeyboard(secondary()); },
               [&] {
                   type(key, modifiers, held);
                   closedByKey = !secondary()->isVisible();
                   if (!closedByKey && message)
                       topLevel<MessageWindow>()->Image2_Click();
                   else if (!closedByKey)
                       topLevel<CloseUpWindow>()->pl4i_DblClick();
               });
    steps.start();
    if (message)
        main->mymsg(QStringLiteral("TELVARO"), QStringLiteral("text"));
    else
        main->pl4i_DblClick();
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QCOMPARE(closedByKey, closes);
    QVERIFY(main->isEnabled());
    QVERIFY(!toolkit::isEnding());
}

void TestKeyboard::mainWindowKeepsToTheMouse_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Escape") << Qt::Key_Escape;
    QTest::newRow("Space") << Qt::Key_Space;
}

void TestKeyboard::mainWindowKeepsToTheMouse()
{
    QFETCH(Qt::Key, key);
    const auto main = std::make_unique<QuietMainWindow>(QuietMainWindow::Ticks::ByHand);
    main->show();
    QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(main.get()), StepLimitMs);
    type(key, Qt::NoModifier, false);
    QVERIFY(main->isVisible());
    QVERIFY(!main->isMinimized());
    QVERIFY(!topLevel<MessageWindow>() && !topLevel<CloseUpWindow>());
    QCOMPARE(main->timeScale(), TimeScale::Days);
    QVERIFY(!toolkit::isEnding());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
