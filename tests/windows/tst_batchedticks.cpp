// While no window is on screen, the timers run their ticks in batches; an hour so run leaves
// every field of the models, bit for bit, where the same hour ticked one by one leaves it,
// and the program wakes at most once a second meanwhile.
#include "mainwindow.h"
#include "messagewindow.h"
#include "offscreen.h"

#include <QtTest>

#include <map>

using toolkit::Timer;

namespace {

qint64 g_now = 0; // ms: the test's own steady clock
qint64 testClock()
{
    return g_now;
}

constexpr qint64 HourMs = 3600 * 1000;

Timer *timer(const QObject *window, const char *name)
{
    return window->findChild<Timer *>(QLatin1String(name));
}

struct Snapshot {
    OrbitTable orbits;
    QStringList clock;
    QList<QPointF> bodies;
    int signFrame = 0;
    int sign = 0; // which holder's picture the sign shows
};

Snapshot snapshot(const MainWindow &main, const MessageWindow &msg)
{
    Snapshot s;
    s.orbits = main.orbits();
    for (const char *name : {"hrs", "min", "sec", "day", "month", "year"})
        s.clock << main.findChild<toolkit::Label *>(QLatin1String(name))->text();
    for (const char *name : {"pl1", "pl2", "pl3", "pl4", "pl5"}) {
        const auto *body = main.findChild<toolkit::Element *>(QLatin1String(name));
        s.bodies << QPointF(body->left(), body->top());
    }
    s.signFrame = msg.frame();
    const qint64 shown = msg.findChild<toolkit::Picture *>(QStringLiteral("i"))->picture().cacheKey();
    for (int n = 1; n <= 4; ++n) {
        if (msg.findChild<toolkit::Picture *>(QStringLiteral("p%1").arg(n))->picture().cacheKey() == shown)
            s.sign = n;
    }
    return s;
}

} // namespace

class TestBatchedTicks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void batchedHourEqualsTickedHour();
};

void TestBatchedTicks::batchedHourEqualsTickedHour()
{
    g_now = 1000000;
    Timer::setClock(testClock);

    // The batched program: shown once (its timers tick from its first frame), switched to ten
    // seconds a tick, then hidden with its message window: nobody sees it.
    MainWindow main;
    MessageWindow msg;
    const char *mainTimers[] = {"time", "welcome", "Timer1"};
    for (const char *name : mainTimers)
        timer(&main, name)->setEnabled(false);
    timer(&msg, "p")->setEnabled(false);
    main.show();
    msg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main) && QTest::qWaitForWindowExposed(&msg));
    main.seca_Click();
    main.hide();
    msg.hide();
    QTRY_VERIFY(!Timer::isWatched());
    timer(&main, "time")->setEnabled(true);
    timer(&main, "Timer1")->setEnabled(true);
    timer(&msg, "p")->setEnabled(true);

    // Its twin, ticked by hand one tick at a time in the order the due times give.
    MainWindow twin;
    MessageWindow twinMsg;
    for (const char *name : mainTimers)
        timer(&twin, name)->setEnabled(false);
    timer(&twinMsg, "p")->setEnabled(false);
    twin.Form_Load();
    twin.seca_Click();
    QCOMPARE(snapshot(twin, twinMsg).clock, snapshot(main, msg).clock);

    // An hour passes; the batch wakeup, a second away at most, runs all of it.
    g_now += HourMs;
    const auto caughtUp = [&] { return timer(&main, "Timer1")->due() > g_now && timer(&msg, "p")->due() > g_now; };
    QTRY_VERIFY_WITH_TIMEOUT(caughtUp(), 20000);

    // Due times as the timers had them: the clock's, the orbits' and the sign's, ties in the
    // order the timers were made.
    std::multimap<qint64, std::function<void()>> ticks;
    const qint64 start = g_now - HourMs;
    for (qint64 t = start + 250; t <= g_now; t += 250)
        ticks.emplace(t, [&] { twin.time_Timer(); });
    for (qint64 t = start + 50; t <= g_now; t += 50)
        ticks.emplace(t, [&] { twin.Timer1_Timer(); });
    for (qint64 t = start + 100; t <= g_now; t += 100)
        ticks.emplace(t, [&] { twinMsg.p_Timer(); });
    for (auto &tick : ticks)
        tick.second();

    const Snapshot batched = snapshot(main, msg);
    const Snapshot ticked = snapshot(twin, twinMsg);
    QCOMPARE(batched.clock, ticked.clock);
    QCOMPARE(batched.clock, (QStringList{"16", "00", "00", "2", "1", "4000"})); // 14400 ticks of 10 s: 40 hours
    for (size_t i = 0; i < batched.orbits.size(); ++i) {
        QCOMPARE(batched.orbits[i].counter, ticked.orbits[i].counter);
        QCOMPARE(batched.orbits[i].period, ticked.orbits[i].period);
        QCOMPARE(batched.orbits[i].radius, ticked.orbits[i].radius);
    }
    QCOMPARE(batched.bodies, ticked.bodies);
    QCOMPARE(batched.signFrame, ticked.signFrame);
    QCOMPARE(batched.sign, ticked.sign);

    // Shown again, it ticks live.
    main.show();
    QTRY_VERIFY(Timer::isWatched());
    Timer::setClock(nullptr);
}

QTEST_MAIN(TestBatchedTicks)
#include "tst_batchedticks.moc"
