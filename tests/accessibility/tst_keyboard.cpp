// Every control from the keyboard: Tab and Shift+Tab go round each window's controls in
// reading order, the time scale's choices one stop (the checked one), Space, Return and Enter
// act on the focused one as the mouse would, Escape answers the message and leaves the
// close-up, the arrows go round the time scale's choices,
// and nothing else does anything, modified or held keys included. The focus mark shows only
// once keys are in use, at once in a window they open, and a mouse press takes it away. Keys go through the platform's routing to the
// window with the focus.
#include "closeupwindow.h"
#include "layout.h"
#include "mainwindow.h"
#include "messagewindow.h"
#include "modalsteps.h"
#include "mouse.h"
#include "offscreen.h"
#include "quietmainwindow.h"

#include <QHash>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(TimeScale)

namespace {

enum class Which { Main, Message, CloseUp };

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

QString focusName(const toolkit::Window &window)
{
    const toolkit::Element *focus = window.keyboard().focus();
    return focus ? focus->objectName() : QString();
}

// Keys named as a user would write them ("Tab Tab Space", "Shift+Tab", "Ctrl+Space"), pressed
// in the window with the focus.
void typeKeys(const QString &keys)
{
    static const QHash<QString, Qt::Key> names = {{QStringLiteral("Tab"), Qt::Key_Tab},
                                                  {QStringLiteral("Space"), Qt::Key_Space},
                                                  {QStringLiteral("Return"), Qt::Key_Return},
                                                  {QStringLiteral("Enter"), Qt::Key_Enter},
                                                  {QStringLiteral("Escape"), Qt::Key_Escape},
                                                  {QStringLiteral("Up"), Qt::Key_Up},
                                                  {QStringLiteral("Down"), Qt::Key_Down},
                                                  {QStringLiteral("Left"), Qt::Key_Left},
                                                  {QStringLiteral("Right"), Qt::Key_Right}};
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        Qt::KeyboardModifiers modifiers;
        QString name = key;
        if (name.startsWith(QLatin1String("Ctrl+"))) {
            modifiers = Qt::ControlModifier;
            name = name.mid(5);
        } else if (name.startsWith(QLatin1String("Shift+"))) {
            modifiers = Qt::ShiftModifier;
            name = name.mid(6);
        }
        QVERIFY2(names.contains(name), qPrintable(key));
        Qt::Key code = names[name];
        if (code == Qt::Key_Tab && modifiers == Qt::ShiftModifier)
            code = Qt::Key_Backtab; // what the platforms send for Shift+Tab
        if (code == Qt::Key_Enter)
            modifiers |= Qt::KeypadModifier;
        QTest::keyClick(QGuiApplication::focusWindow(), code, modifiers);
    }
}

// Where the mark stands around a control of the main window, in the window's own
// coordinates (the frame included).
QRect markAround(const QRect &control)
{
    return layout::focusMark(control, layout::MainClient).translated(layout::MainFrame, layout::MainFrame);
}

// The pixels where two pictures of the window differ.
QRegion changed(const QImage &before, const QImage &after)
{
    QRegion out;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                out += QRect(x, y, 1, 1);
        }
    }
    return out;
}

// DOTS lie on the edge of RING alone, and along every side of it, one pixel in two or so.
bool isDottedRing(const QRegion &dots, const QRect &ring)
{
    if (dots.isEmpty() || !ring.contains(dots.boundingRect()) || dots.intersects(ring.adjusted(1, 1, -1, -1)))
        return false;
    const QRect sides[] = {{ring.left(), ring.top(), ring.width(), 1}, {ring.left(), ring.bottom(), ring.width(), 1},
                           {ring.left(), ring.top(), 1, ring.height()}, {ring.right(), ring.top(), 1, ring.height()}};
    return std::all_of(std::begin(sides), std::end(sides), [&](const QRect &side) {
        const auto lit = std::count_if(dots.begin(), dots.end(), [&](const QRect &d) { return side.intersects(d); });
        return lit >= (side.width() + side.height()) / 3;
    });
}

} // namespace

Q_DECLARE_METATYPE(Which)

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void secondaryWindowsAnswerTheirKeys_data();
    void secondaryWindowsAnswerTheirKeys();
    void tabGoesRoundTheControls_data();
    void tabGoesRoundTheControls();
    void keysActOnTheFocusedControl_data();
    void keysActOnTheFocusedControl();
    void markShowsForKeysAlone();
    void windowOpenedByKeysShowsItsMarkAtOnce_data();
    void windowOpenedByKeysShowsItsMarkAtOnce();
    void keyThatOpenedAWindowDoesNotActInIt_data();
    void keyThatOpenedAWindowDoesNotActInIt();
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
    QVERIFY(!toolkit::modality::isBlocked(main.get()));
    QVERIFY(!toolkit::isEnding());
}

void TestKeyboard::tabGoesRoundTheControls_data()
{
    QTest::addColumn<Which>("which");
    QTest::addColumn<QString>("start"); // the focus as the window shows
    QTest::addColumn<QStringList>("forward"); // after each Tab
    QTest::addColumn<QStringList>("backward"); // after each Shift+Tab, from the start again
    // The scale's three choices are one stop, the checked one: 1den at the start.
    QTest::newRow("main") << Which::Main << QStringLiteral("clock")
                          << QStringList{"daya", "Image3", "pl4i", "Image2", "Image1", "clock", "daya"}
                          << QStringList{"Image1", "Image2", "pl4i", "Image3", "daya", "clock", "Image1"};
    QTest::newRow("message") << Which::Message << QStringLiteral("Image2") << QStringList{"Image1", "Image2", "Image1"}
                             << QStringList{"Image1", "Image2", "Image1"};
    QTest::newRow("close-up") << Which::CloseUp << QStringLiteral("pl4i")
                              << QStringList{"Image2", "Image1", "pl4i", "Image2"}
                              << QStringList{"Image1", "Image2", "pl4i", "Image1"};
}

// Each showing starts at the window's default control, as native windows do: the main window's
// clock, the message's "ok", the close-up's planet.
void TestKeyboard::tabGoesRoundTheControls()
{
    QFETCH(Which, which);
    QFETCH(QString, start);
    QFETCH(QStringList, forward);
    QFETCH(QStringList, backward);
    std::unique_ptr<toolkit::Window> window;
    if (which == Which::Main)
        window = std::make_unique<QuietMainWindow>(QuietMainWindow::Ticks::ByHand);
    else if (which == Which::Message)
        window = std::make_unique<MessageWindow>();
    else
        window = std::make_unique<CloseUpWindow>();
    for (const bool tab : {true, false}) {
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(window.get()), StepLimitMs);
        QCOMPARE(focusName(*window), start);
        const QStringList &expected = tab ? forward : backward;
        QStringList visited;
        for (int n = 0; n < expected.size(); ++n) {
            typeKeys(tab ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"));
            visited << focusName(*window);
        }
        QCOMPARE(visited, expected);
        window->hide();
    }
}

void TestKeyboard::keysActOnTheFocusedControl_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<TimeScale>("scale");
    QTest::addColumn<bool>("minimised");
    QTest::newRow("1den, Space") << "Tab Space" << TimeScale::Days << false;
    QTest::newRow("minimise glyph, Space") << "Shift+Tab Shift+Tab Space" << TimeScale::Days << true;
    QTest::newRow("the clock: Return, Space, Escape") << "Return Space Escape" << TimeScale::Days << false;
    // The scale buttons are one group of radio buttons: an arrow moves the choice and makes it;
    // the group's stop is then the new choice, from either side.
    QTest::newRow("1den, Down: round to 10sec") << "Tab Down" << TimeScale::Seconds << false;
    QTest::newRow("1den, Up: 10min, Left: 10sec") << "Tab Up Left" << TimeScale::Seconds << false;
    QTest::newRow("10min, out and back by Shift+Tab, Return")
        << "Tab Up Down Up Tab Shift+Tab Return" << TimeScale::Minutes << false;
    QTest::newRow("10sec, round the window to it, Space")
        << "Tab Right Tab Tab Tab Tab Tab Tab Space" << TimeScale::Seconds << false;
    QTest::newRow("10sec, away and back, Left twice: 10min, keypad Enter")
        << "Tab Right Shift+Tab Shift+Tab Tab Tab Left Left Enter" << TimeScale::Minutes << false;
    QTest::newRow("minimise glyph, Down: not a choice") << "Shift+Tab Shift+Tab Down" << TimeScale::Days << false;
    QTest::newRow("1den, Ctrl+Down") << "Tab Ctrl+Down" << TimeScale::Days << false;
    QTest::newRow("1den, Ctrl+Space") << "Tab Up Ctrl+Space" << TimeScale::Minutes << false;
}

void TestKeyboard::keysActOnTheFocusedControl()
{
    QFETCH(QString, keys);
    QFETCH(TimeScale, scale);
    QFETCH(bool, minimised);
    const auto main = std::make_unique<QuietMainWindow>(QuietMainWindow::Ticks::ByHand);
    main->show();
    QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(main.get()), StepLimitMs);
    typeKeys(keys);
    QCOMPARE(main->timeScale(), scale);
    QCOMPARE(main->isMinimized(), minimised);
    QVERIFY(!topLevel<MessageWindow>() && !topLevel<CloseUpWindow>());
    QVERIFY(!toolkit::isEnding());
}

// Until a key, and again after a mouse press, the window shows the very pixels it shows a mouse
// user. A key draws the mark as a dotted line round the focused control; moving it repaints
// where it stood and where it stands, nothing more; a pointer that only moves leaves it.
void TestKeyboard::markShowsForKeysAlone()
{
    const auto main = std::make_unique<QuietMainWindow>(QuietMainWindow::Ticks::ByHand);
    main->show();
    QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(main.get()), StepLimitMs);
    QTRY_VERIFY_WITH_TIMEOUT(main->windowHandle()->isExposed(), StepLimitMs);
    // A mouse user's press first: an earlier test's keys leave the clock marked at the show.
    QTest::mouseClick(main->windowHandle(), Qt::RightButton, {}, inWindow(main.get(), layout::BareSkin[1].at));
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(*main), repaintedInFull(*main), StepLimitMs);
    const QImage mouseUsers = onScreen(*main);

    typeKeys(QStringLiteral("Tab"));
    const QRect atDays = markAround(layout::ScaleButtons[layout::Days].rect);
    QTRY_VERIFY_WITH_TIMEOUT(isDottedRing(changed(mouseUsers, onScreen(*main)), atDays), StepLimitMs);

    PaintWatcher paints(main.get());
    typeKeys(QStringLiteral("Tab"));
    const QRect atTools = markAround(layout::ToolsBox);
    QTRY_VERIFY_WITH_TIMEOUT(!paints.painted.isEmpty(), StepLimitMs);
    QCOMPARE(paints.painted, QRegion(atDays) + atTools);
    const QImage marked = onScreen(*main);
    QVERIFY(isDottedRing(changed(mouseUsers, marked), atTools));

    QTest::mouseMove(main->windowHandle(), inWindow(main.get(), layout::BareSkin[1].at));
    QCoreApplication::processEvents();
    QCOMPARE(onScreen(*main), marked);
    QTest::mousePress(main->windowHandle(), Qt::RightButton, {}, inWindow(main.get(), layout::BareSkin[1].at));
    QTest::mouseRelease(main->windowHandle(), Qt::RightButton, {}, inWindow(main.get(), layout::BareSkin[1].at));
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(*main), mouseUsers, StepLimitMs);
    QCOMPARE(focusName(*main), QStringLiteral("Image3")); // the focus stays where it was, unmarked
}

void TestKeyboard::windowOpenedByKeysShowsItsMarkAtOnce_data()
{
    QTest::addColumn<Which>("which");
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("the message, by Return on the tools icon") << Which::Message << true;
    QTest::newRow("the message, by a click on the tools icon") << Which::Message << false;
    QTest::newRow("the close-up, by Return on the planet icon") << Which::CloseUp << true;
    QTest::newRow("the close-up, by a double-click on it") << Which::CloseUp << false;
}

// Keyboard use goes on into the window it opens: the mark shows there on the focused control
// before any further key. A window the mouse opened shows none.
void TestKeyboard::windowOpenedByKeysShowsItsMarkAtOnce()
{
    QFETCH(Which, which);
    QFETCH(bool, byKeys);
    const auto main = std::make_unique<QuietMainWindow>(QuietMainWindow::Ticks::ByHand);
    main->show();
    QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(main.get()), StepLimitMs);
    toolkit::Window *window = nullptr;
    int amber = -1;
    bool done = false;
    Steps steps;
    steps.then(QStringLiteral("the window up with the keyboard"),
               [&] {
                   window = which == Which::Message ? static_cast<toolkit::Window *>(topLevel<MessageWindow>())
                                                    : topLevel<CloseUpWindow>();
                   return hasKeyboard(window);
               },
               [&] {
                   const QImage shown = repaintedInFull(*window);
                   amber = 0;
                   for (int y = 0; y < shown.height(); ++y) {
                       for (int x = 0; x < shown.width(); ++x)
                           amber += shown.pixel(x, y) == qRgb(0xff, 0xc4, 0x38) ? 1 : 0;
                   }
                   window->hide();
                   done = true;
               });
    steps.start();
    if (which == Which::Message && byKeys)
        typeKeys(QStringLiteral("Tab Tab Return"));
    else if (which == Which::Message)
        click(main.get(), layout::Image3);
    else if (byKeys)
        typeKeys(QStringLiteral("Tab Tab Tab Return"));
    else
        doubleClick(main.get(), layout::Planet4Icon);
    QTRY_VERIFY_WITH_TIMEOUT(done, 2 * StepLimitMs);
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    if (byKeys)
        QVERIFY2(amber > 0, "a window opened by a key shows no focus mark");
    else
        QVERIFY2(amber == 0, "a window opened by the mouse shows a focus mark");
}

void TestKeyboard::keyThatOpenedAWindowDoesNotActInIt_data()
{
    QTest::addColumn<bool>("split"); // the repeat's release reached the window the key was pressed in
    QTest::newRow("a repeat marked as one") << false;
    QTest::newRow("an X server's repeat, its release in the main window") << true;
}

// Return held on the tools icon brings the greeting up once: the key's repeats do not answer
// it. Released and pressed again, Return does.
void TestKeyboard::keyThatOpenedAWindowDoesNotActInIt()
{
    QFETCH(bool, split);
    const auto main = std::make_unique<QuietMainWindow>(QuietMainWindow::Ticks::ByHand);
    main->show();
    QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(main.get()), StepLimitMs);
    typeKeys(QStringLiteral("Tab Tab"));
    QCOMPARE(focusName(*main), QStringLiteral("Image3"));
    const auto send = [](QWidget *to, QEvent::Type type, quint64 time, bool repeat = false) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
        key.setTimestamp(time);
        QCoreApplication::sendEvent(to->windowHandle(), &key); // as the platform delivers it

    };
    bool stayed = false;
    bool answered = false;
    Steps steps;
    steps.then(QStringLiteral("the greeting up"), [&] { return hasKeyboard(topLevel<MessageWindow>()); },
               [&] {
                   MessageWindow *greeting = topLevel<MessageWindow>();
                   if (split) {
                       send(main.get(), QEvent::KeyRelease, 2000);
                       send(greeting, QEvent::KeyPress, 2000);
                   } else {
                       send(greeting, QEvent::KeyRelease, 2000, true);
                       send(greeting, QEvent::KeyPress, 2000, true);
                   }
                   stayed = greeting->isVisible();
                   send(greeting, QEvent::KeyRelease, 2100);
                   send(greeting, QEvent::KeyPress, 2200);
                   answered = !greeting->isVisible();
                   greeting->hide();
               });
    steps.start();
    send(main.get(), QEvent::KeyPress, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(answered || stayed, 2 * StepLimitMs);
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY2(stayed, "a repeat of the key that opened the greeting answered it");
    QVERIFY2(answered, "Return pressed afresh does not answer the greeting");
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
