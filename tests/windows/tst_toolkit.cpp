// The toolkit's timers on a real event loop: enabling, disabling, and ticks that
// wait in a nested event loop (as a tick that opens a modal window does); what a click is, and
// handlers that replace themselves as they run.
#include "mouse.h"
#include "offscreen.h"
#include "dispatch.h"
#include "modality.h"
#include "picture.h"
#include "timer.h"
#include "window.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QtTest>

#include <algorithm>
#include <memory>

using toolkit::Timer;

namespace {

constexpr int Generous = 20000; // ms, the limit for every wait
constexpr int FastMs = 5;       // interval of the timers under test

// Counts the ticks of a timer that does nothing else; other tests wait on it.
struct Witness {
    int ticks = 0;
    Timer timer{nullptr, FastMs, [this] { ++ticks; }};
};

// Runs a nested event loop until `done` holds, or the generous limit passes.
template <class Condition>
void runNestedLoopUntil(Condition done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(Generous, &loop, &QEventLoop::quit);
    loop.exec();
}

// How the timer under test comes to a stop.
enum Stop { FromOutside, ByOwnTick, WhileWaiting, ReenabledWhileWaiting, ToggledWhileWaiting };

// Where a handler stands: an element's click, double-click or mouse-down, the bare client
// area's mouse-down, or one of the window's keys (Escape).
enum class Slot { Click, DoubleClick, MouseDown, BareMouseDown, Key };

// What a handler that replaces itself saw: kept out of its closure, which it may destroy.
struct SelfReplacement {
    std::function<void()> replace;   // sets another handler in its place, or deletes its element
    std::weak_ptr<const int> closure; // expires with the last copy of the handler's closure
    int runs = 0;
    bool outlivedReplacement = false;
};
SelfReplacement g_self;

// The handler under test: its closure alone holds the token that g_self watches, so the
// token outlives the replacement only if the window ran a copy of it.
std::function<void()> selfReplacingHandler(std::function<void()> replace)
{
    auto token = std::make_shared<const int>();
    g_self = {std::move(replace), token};
    return [token] {
        ++g_self.runs;
        g_self.replace();
        g_self.outlivedReplacement = !g_self.closure.expired();
    };
}

} // namespace

Q_DECLARE_METATYPE(Slot)

class TestToolkit : public QObject
{
    Q_OBJECT

private slots:
    void enablingAnEnabledTimerDoesNotRestartIt();
    void disabledTimerTicksAgainOnceEnabled();
    void tickInNestedLoopGetsNoOverlappingTick();
    void disabledTimerStopsTicking_data();
    void disabledTimerStopsTicking();
    void timersStartedApartWakeTogether();
    void windowTimersWaitForItsFirstFrame();
    void clickIsPressAndReleaseOnTheSameElement_data();
    void clickIsPressAndReleaseOnTheSameElement();
    void handlerThatReplacesItselfRunsToItsEnd_data();
    void handlerThatReplacesItselfRunsToItsEnd();
    void closeByWindowManagerHidesAndEndsModalShowing();
};

// If enabling restarted the interval, a timer enabled more often than its interval never ticks.
void TestToolkit::enablingAnEnabledTimerDoesNotRestartIt()
{
    int slowTicks = 0;
    Timer slow(nullptr, 100, [&] { ++slowTicks; });
    Timer enabler(nullptr, FastMs, [&] { slow.setEnabled(true); });
    QVERIFY(slow.isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(slowTicks >= 3, Generous);
}

void TestToolkit::disabledTimerTicksAgainOnceEnabled()
{
    int ticks = 0;
    Timer timer(nullptr, FastMs, [&] { ++ticks; });
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 1, Generous);
    timer.setEnabled(false);
    QVERIFY(!timer.isEnabled());
    const int stoppedAt = ticks;
    timer.setEnabled(true);
    QVERIFY(timer.isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= stoppedAt + 3, Generous);
}

// A tick that waits in a nested loop is still running: its own timer must not
// start another tick meanwhile, while every other timer keeps ticking.
void TestToolkit::tickInNestedLoopGetsNoOverlappingTick()
{
    int depth = 0;
    int deepest = 0;
    int ticks = 0;
    Witness other;
    int otherTicksInNestedLoop = 0;

    Timer *nesting = nullptr;
    Timer timer(nullptr, FastMs, [&] {
        ++ticks;
        ++depth;
        deepest = std::max(deepest, depth);
        if (ticks == 1) {
            // Stopped and started again meanwhile, the timer is a new one to Qt: its own
            // guard against overlapping ticks no longer holds.
            nesting->setEnabled(false);
            nesting->setEnabled(true);
            const int from = other.ticks;
            runNestedLoopUntil([&] { return other.ticks >= from + 20; });
            otherTicksInNestedLoop = other.ticks - from;
        }
        --depth;
    });
    nesting = &timer;

    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 4, Generous);
    QCOMPARE(deepest, 1);
    QVERIFY2(otherTicksInNestedLoop >= 20, "the other timer stopped ticking inside the nested loop");
}

void TestToolkit::disabledTimerStopsTicking_data()
{
    QTest::addColumn<int>("stop");
    QTest::addColumn<bool>("keepsTicking");

    QTest::newRow("disabled from outside") << int(FromOutside) << false;
    QTest::newRow("disabled by its own tick") << int(ByOwnTick) << false;
    QTest::newRow("disabled while its tick waits") << int(WhileWaiting) << false;
    // As the welcome message does when its recall button is clicked while it is up.
    QTest::newRow("enabled while its tick waits, then disabled by the tick") << int(ReenabledWhileWaiting) << false;
    QTest::newRow("disabled and enabled while its tick waits") << int(ToggledWhileWaiting) << true;
}

void TestToolkit::disabledTimerStopsTicking()
{
    QFETCH(int, stop);
    QFETCH(bool, keepsTicking);

    Witness witness;
    int ticks = 0;
    bool waited = false;
    Timer *self = nullptr;
    Timer timer(nullptr, FastMs, [&] {
        ++ticks;
        if (stop == ByOwnTick) {
            self->setEnabled(false);
        } else if (stop != FromOutside && ticks == 1) {
            const int from = witness.ticks;
            runNestedLoopUntil([&] {
                const int seen = witness.ticks - from;
                if (seen == 3 && stop == WhileWaiting)
                    self->setEnabled(false);
                if (seen == 3 && stop == ReenabledWhileWaiting) {
                    self->setEnabled(true);
                    self->setEnabled(true);
                }
                if (seen == 3 && stop == ToggledWhileWaiting) {
                    self->setEnabled(false);
                    self->setEnabled(true);
                }
                return seen >= 10;
            });
            waited = true;
            if (stop == ReenabledWhileWaiting)
                self->setEnabled(false);
        }
    });
    self = &timer;

    if (stop == FromOutside) {
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, Generous);
        timer.setEnabled(false);
    } else if (stop == ByOwnTick) {
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 1, Generous);
        QCOMPARE(ticks, 1);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(waited, Generous);
        QCOMPARE(ticks, 1);
    }
    const int stoppedAt = ticks;
    QCOMPARE(timer.isEnabled(), keepsTicking);

    // Twenty intervals of a timer with the same interval: time enough for ticks that should not come.
    const int from = witness.ticks;
    QTRY_VERIFY_WITH_TIMEOUT(witness.ticks >= from + 20, Generous);
    if (keepsTicking)
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= stoppedAt + 3, Generous);
    else
        QCOMPARE(ticks, stoppedAt);
}

QTEST_MAIN(TestToolkit)
// The orbit, clock and sign timers, started at different moments (as the windows open), settle
// into shared wakeups: the program then wakes once per orbit tick, not once per timer. A
// loaded machine may split a few, so a majority is asked for; timers that keep their own
// phase share almost none.
void TestToolkit::timersStartedApartWakeTogether()
{
    // A plain event loop: it blocks between wakeups (QTest::qWait sleeps instead).
    QEventLoop loop;
    int wakeups = 0;
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
            [&] { ++wakeups; });
    std::vector<int> orbitWakeups;
    std::vector<int> otherWakeups; // of the 100 and 250 ms ticks once they have settled
    const auto other = [&] {
        // Coarse timers drift by 5 % of their interval per tick towards the shared boundaries.
        if (orbitWakeups.size() >= 70)
            otherWakeups.push_back(wakeups);
        if (otherWakeups.size() >= 24)
            loop.quit();
    };
    Timer orbit(nullptr, 50, [&] { orbitWakeups.push_back(wakeups); });
    std::unique_ptr<Timer> sign;
    std::unique_ptr<Timer> clock;
    QTimer::singleShot(17, &loop, [&] { sign = std::make_unique<Timer>(nullptr, 100, other); });
    QTimer::singleShot(46, &loop, [&] { clock = std::make_unique<Timer>(nullptr, 250, other); });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // a limit, should the ticks stop
    loop.exec();
    QVERIFY(otherWakeups.size() >= 24); // not when the limit ended the loop

    const auto shared = std::count_if(otherWakeups.begin(), otherWakeups.end(), [&](int wakeup) {
        return std::find(orbitWakeups.begin(), orbitWakeups.end(), wakeup) != orbitWakeups.end();
    });
    QVERIFY2(shared * 2 > qsizetype(otherWakeups.size()),
             qPrintable(QStringLiteral("%1 of %2 ticks shared the orbit's wakeup").arg(shared).arg(otherWakeups.size())));
}

// A window's 1 ms timer, as the greeting's, ticks only once the window has shown a frame: what
// it opens comes over a painted window.
void TestToolkit::windowTimersWaitForItsFirstFrame()
{
    toolkit::Window window(QStringLiteral("w"), QSize(120, 80), toolkit::Window::Frame::None,
                           toolkit::Window::TaskBar::Entry);
    const EventCounter paints(QEvent::Paint);
    int ticks = 0;
    bool paintedBeforeFirstTick = false;
    window.addTimer(1, [&] {
        if (ticks++ == 0)
            paintedBeforeFirstTick = paints.counts.value(&window) > 0;
    });
    // Before the window shows, the timer comes due many times over, and does not tick.
    Witness witness;
    QTRY_VERIFY_WITH_TIMEOUT(witness.ticks >= 5, Generous);
    QCOMPARE(ticks, 0);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, Generous);
    QVERIFY(paintedBeforeFirstTick);
    // Once shown, a timer added later ticks at once.
    int laterTicks = 0;
    window.addTimer(1, [&] { ++laterTicks; });
    QTRY_VERIFY_WITH_TIMEOUT(laterTicks > 0, Generous);
}

void TestToolkit::clickIsPressAndReleaseOnTheSameElement_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("hidden"); // the element hidden between the press and the release
    QTest::addColumn<int>("clicks"); // of the element at (10, 10)
    QTest::newRow("inside") << QPoint(12, 12) << QPoint(25, 25) << Qt::LeftButton << false << 1;
    QTest::newRow("released outside it") << QPoint(12, 12) << QPoint(60, 12) << Qt::LeftButton << false << 0;
    QTest::newRow("released on another element") << QPoint(12, 12) << QPoint(85, 15) << Qt::LeftButton << false << 0;
    QTest::newRow("pressed elsewhere, released on it")
        << QPoint(60, 12) << QPoint(12, 12) << Qt::LeftButton << false << 0;
    QTest::newRow("right button") << QPoint(12, 12) << QPoint(12, 12) << Qt::RightButton << false << 0;
    QTest::newRow("hidden before the release") << QPoint(12, 12) << QPoint(12, 12) << Qt::LeftButton << true << 0;
}

void TestToolkit::clickIsPressAndReleaseOnTheSameElement()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, hidden);
    QFETCH(int, clicks);
    toolkit::Window window(QStringLiteral("w"), QSize(120, 80), toolkit::Window::Frame::None,
                           toolkit::Window::TaskBar::Entry);
    int clicked = 0;
    int otherClicked = 0;
    auto *element = new toolkit::Picture(&window, {10, 10, 20, 20});
    element->setClickHandler([&] { ++clicked; });
    auto *other = new toolkit::Picture(&window, {80, 10, 20, 20});
    other->setClickHandler([&] { ++otherClicked; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mousePress(window.windowHandle(), button, {}, press);
    element->setVisible(!hidden);
    QTest::mouseMove(window.windowHandle(), release);
    QTest::mouseRelease(window.windowHandle(), button, {}, release);
    QVERIFY2(clicked == clicks, hidden ? "a control hidden between press and release took the click"
                                       : "a click is not a left press and release on the same control");
    QCOMPARE(otherClicked, 0);
}

void TestToolkit::handlerThatReplacesItselfRunsToItsEnd_data()
{
    QTest::addColumn<Slot>("slot");
    QTest::addColumn<QString>("input"); // "click", "double-click", or a key
    QTest::addColumn<bool>("deletes");  // the handler deletes its element, else sets another in its place
    QTest::newRow("click, sets another") << Slot::Click << "click" << false;
    QTest::newRow("click, deletes its element") << Slot::Click << "click" << true;
    QTest::newRow("click by Space on the focus, sets another") << Slot::Click << "Space" << false;
    QTest::newRow("click by Return on the focus, deletes its element") << Slot::Click << "Return" << true;
    QTest::newRow("double-click, sets another") << Slot::DoubleClick << "double-click" << false;
    QTest::newRow("double-click, deletes its element") << Slot::DoubleClick << "double-click" << true;
    QTest::newRow("mouse-down, sets another") << Slot::MouseDown << "click" << false;
    QTest::newRow("mouse-down, deletes its element") << Slot::MouseDown << "click" << true;
    QTest::newRow("the bare client area's mouse-down, sets another") << Slot::BareMouseDown << "click" << false;
    QTest::newRow("the window's key, registers the key afresh") << Slot::Key << "Esc" << false;
}

// A handler may set another in its own place, or delete its element, as it runs: the window
// runs a copy of it, which lives until it returns.
void TestToolkit::handlerThatReplacesItselfRunsToItsEnd()
{
    QFETCH(Slot, slot);
    QFETCH(QString, input);
    QFETCH(bool, deletes);
    toolkit::Window window(QStringLiteral("w"), QSize(120, 80), toolkit::Window::Frame::None,
                           toolkit::Window::TaskBar::Entry);
    QPointer<toolkit::Element> element = new toolkit::Picture(&window, {10, 10, 20, 20});
    window.keyboard().setFocusOrder({element}, element);
    const auto install = [&](std::function<void()> handler) {
        switch (slot) {
        case Slot::Click:
            return element->setClickHandler(std::move(handler));
        case Slot::DoubleClick:
            return element->setDoubleClickHandler(std::move(handler));
        case Slot::MouseDown:
            return element->setMouseDownHandler(std::move(handler));
        case Slot::BareMouseDown:
            return window.setMouseDownHandler(std::move(handler));
        case Slot::Key:
            return window.keyboard().setKeyHandler(Qt::Key_Escape, std::move(handler));
        }
    };
    install(selfReplacingHandler([&] {
        if (deletes)
            delete element;
        else
            install([] {});
    }));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint at = slot == Slot::BareMouseDown ? QPoint(60, 60) : QPoint(15, 15);
    if (input == QLatin1String("click"))
        click(&window, at);
    else if (input == QLatin1String("double-click"))
        doubleClick(&window, at);
    else
        QTest::keyClick(&window, QKeySequence(input)[0].key());
    QCOMPARE(g_self.runs, 1);
    QVERIFY2(g_self.outlivedReplacement, "the handler's closure was destroyed while it ran");
    QCOMPARE(element.isNull(), deletes);
    g_self = {};
}

// A close by the window manager dismisses a window as its own controls would: hidden, its
// modal showing over, the windows it blocked usable again, and the program goes on.
void TestToolkit::closeByWindowManagerHidesAndEndsModalShowing()
{
    toolkit::Window owner(QStringLiteral("owner"), QSize(120, 80), toolkit::Window::Frame::None,
                          toolkit::Window::TaskBar::Entry);
    toolkit::Window dialog(QStringLiteral("dialog"), QSize(60, 40), toolkit::Window::Frame::None,
                           toolkit::Window::TaskBar::NoEntry, &owner);
    owner.show();
    bool returned = false;
    bool blocked = false;
    bool forced = false;
    QTimer::singleShot(0, &owner, [&] {
        // The test's own steps run inside the modal showing, which they end.
        QTimer poll;
        QElapsedTimer sinceClose;
        connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (!sinceClose.isValid() && toolkit::modality::isShowing(dialog) && dialog.isVisible()) {
                blocked = toolkit::modality::isBlocked(&owner);
                dialog.close();
                sinceClose.start();
            } else if (sinceClose.isValid() && sinceClose.elapsed() > Generous) {
                forced = true; // the close left the showing running: end it, and fail below
                dialog.hide();
            }
        });
        poll.start(1);
        dialog.showModal();
        returned = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(returned, 2 * Generous);
    QVERIFY(blocked);
    QVERIFY2(!forced, "the close did not end the modal showing");
    QVERIFY(!dialog.isVisible());
    QVERIFY(!toolkit::modality::isBlocked(&owner) && owner.isVisible());
    QVERIFY(!toolkit::isEnding());
}

#include "tst_toolkit.moc"
