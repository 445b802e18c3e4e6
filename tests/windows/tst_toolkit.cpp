// The toolkit's timers on a real event loop: enabling, disabling, and ticks that
// wait in a nested event loop (as a tick that opens a modal window does).
#include "offscreen.h"
#include "timer.h"
#include "window.h"

#include <QAbstractEventDispatcher>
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

} // namespace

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
    void windowTimersWaitNoLongerThanALimit();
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

    Timer nesting(nullptr, FastMs, [&] {
        ++ticks;
        ++depth;
        deepest = std::max(deepest, depth);
        if (ticks == 1) {
            const int from = other.ticks;
            runNestedLoopUntil([&] { return other.ticks >= from + 20; });
            otherTicksInNestedLoop = other.ticks - from;
        }
        --depth;
    });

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
    Timer timer(&window, 1, [&] {
        if (ticks++ == 0)
            paintedBeforeFirstTick = paints.counts.value(window.client()) > 0;
    });
    window.client()->setUpdatesEnabled(false); // no frame until the test allows one
    window.show();
    QVERIFY(window.awaitsFirstFrame());
    // Let the timer come due many times over.
    QElapsedTimer spin;
    spin.start();
    while (spin.elapsed() < 50)
        QCoreApplication::processEvents();
    if (window.awaitsFirstFrame()) // else the machine was too slow to tell anything
        QCOMPARE(ticks, 0);
    window.client()->setUpdatesEnabled(true);
    QTRY_VERIFY(ticks > 0);
    QVERIFY(paintedBeforeFirstTick);
}

// A window that never paints (a window manager that keeps it unmapped, say) holds its timers
// up for a moment only.
void TestToolkit::windowTimersWaitNoLongerThanALimit()
{
    toolkit::Window window(QStringLiteral("w"), QSize(120, 80), toolkit::Window::Frame::None,
                           toolkit::Window::TaskBar::Entry);
    window.client()->setUpdatesEnabled(false);
    const EventCounter paints(QEvent::Paint);
    int ticks = 0;
    Timer timer(&window, 1, [&] { ++ticks; });
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, 10000);
    QVERIFY(paints.counts.value(window.client()) == 0);
}

#include "tst_toolkit.moc"
