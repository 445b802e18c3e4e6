// While its window is off the screen, a timer runs its ticks in batches, at most once a second
// and all the program's timers in the same wakeup; what they leave is, bit for bit, what the
// same ticks run one by one leave, and shown again the window catches up at once. The tick log
// (the benchmark's too) tells which tick ran when.
#include "mainwindow.h"
#include "messagewindow.h"
#include "offscreen.h"
#include "ticklog.h"
#include "timerprobe.h"

#include <QLoggingCategory>
#include <QtTest>

#include <cmath>
#include <map>
#include <vector>

using toolkit::Timer;
using toolkit::TimerProbe;

namespace {

struct LoggedTick {
    QString timer;
    qint64 ns; // steady clock
};

// Gathers the tick log while it lives.
class TickLog
{
public:
    TickLog()
    {
        s_ticks.clear();
        s_next = qInstallMessageHandler(take);
        QLoggingCategory::setFilterRules(QLatin1String(toolkit::ticklog::EnableRule));
    }
    ~TickLog()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(s_next);
    }
    const std::vector<LoggedTick> &ticks() const { return s_ticks; }
    int count(const QString &timer) const
    {
        return int(std::count_if(s_ticks.begin(), s_ticks.end(), [&](const LoggedTick &t) { return t.timer == timer; }));
    }

private:
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, toolkit::ticklog::Category) != 0)
            return s_next(type, context, message);
        s_ticks.push_back({message.section(' ', 0, 0), message.section(' ', 1, 1).toLongLong()});
    }
    static inline std::vector<LoggedTick> s_ticks;
    static inline QtMessageHandler s_next = nullptr;
};

// Ticks less than this apart ran in one wakeup.
constexpr qint64 SameWakeupNs = 30'000'000;
constexpr int Generous = 30000; // ms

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
    void batchedTicksEqualTickedOnes();
    void shownAgainCatchesUpAtOnce();
};

void TestBatchedTicks::batchedTicksEqualTickedOnes()
{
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
    const std::vector<Timer *> batched = {timer(&main, "time"), timer(&main, "Timer1"), timer(&msg, "p")};
    for (Timer *t : batched)
        t->setEnabled(true);
    for (Timer *t : batched)
        QTRY_VERIFY(TimerProbe::isBatching(t));

    // Four seconds' worth of batches.
    std::vector<LoggedTick> ticks;
    {
        TickLog log;
        QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("Timer1")) >= 80, Generous);
        for (Timer *t : batched)
            t->setEnabled(false);
        ticks = log.ticks();
    }

    // At most one wakeup a second, each running every timer's due ticks.
    std::vector<std::map<QString, int>> wakeups;
    for (size_t i = 0; i < ticks.size(); ++i) {
        if (i == 0 || ticks[i].ns - ticks[i - 1].ns > SameWakeupNs)
            wakeups.emplace_back();
        ++wakeups.back()[ticks[i].timer];
    }
    const double spanS = double(ticks.back().ns - ticks.front().ns) / 1e9;
    QVERIFY2(wakeups.size() <= size_t(std::ceil(spanS)) + 1,
             qPrintable(QStringLiteral("%1 wakeups in %2 s").arg(wakeups.size()).arg(spanS)));
    for (const auto &wakeup : wakeups)
        QCOMPARE(int(wakeup.size()), 3);

    // Its twin, ticked by hand as many times; the three kinds of tick touch nothing in common,
    // so their order does not matter.
    MainWindow twin;
    MessageWindow twinMsg;
    for (const char *name : mainTimers)
        timer(&twin, name)->setEnabled(false);
    timer(&twinMsg, "p")->setEnabled(false);
    twin.Form_Load();
    twin.seca_Click();
    std::map<QString, int> counts;
    for (const LoggedTick &tick : ticks)
        ++counts[tick.timer];
    for (int n = 0; n < counts["time"]; ++n)
        twin.time_Timer();
    for (int n = 0; n < counts["Timer1"]; ++n)
        twin.Timer1_Timer();
    for (int n = 0; n < counts["p"]; ++n)
        twinMsg.p_Timer();

    const Snapshot ticked = snapshot(twin, twinMsg);
    const Snapshot batchedState = snapshot(main, msg);
    QCOMPARE(batchedState.clock, ticked.clock);
    QCOMPARE(batchedState.clock.at(2).toInt(), counts["time"] * 10 % 60); // ten seconds a tick
    for (size_t i = 0; i < batchedState.orbits.size(); ++i) {
        QCOMPARE(batchedState.orbits[i].counter, ticked.orbits[i].counter);
        QCOMPARE(batchedState.orbits[i].period, ticked.orbits[i].period);
        QCOMPARE(batchedState.orbits[i].radius, ticked.orbits[i].radius);
    }
    QCOMPARE(batchedState.bodies, ticked.bodies);
    QCOMPARE(batchedState.signFrame, ticked.signFrame);
    QCOMPARE(batchedState.sign, ticked.sign);
}

// Shown again, a window's timers run at once, in one wakeup, what fell due unseen, then tick
// live again.
void TestBatchedTicks::shownAgainCatchesUpAtOnce()
{
    MainWindow main;
    timer(&main, "welcome")->setEnabled(false);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    Timer *orbit = timer(&main, "Timer1");
    QVERIFY(!TimerProbe::isBatching(orbit));
    main.hide();
    QTRY_VERIFY(TimerProbe::isBatching(orbit));
    QTRY_VERIFY_WITH_TIMEOUT(TimerProbe::owedTicks(orbit) >= 3, Generous);

    TickLog log;
    main.show();
    QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("Timer1")) >= 6, Generous);
    QVERIFY(!TimerProbe::isBatching(orbit));
    // The owed ones ran together, the live ones apart.
    const std::vector<LoggedTick> &ticks = log.ticks();
    int first = 1;
    while (first < int(ticks.size()) && ticks[first].ns - ticks[0].ns < SameWakeupNs)
        ++first;
    QVERIFY2(first >= 3, qPrintable(QStringLiteral("the first wakeup after the showing ran %1 ticks").arg(first)));
    for (size_t i = size_t(first) + 1; i < ticks.size(); ++i)
        QVERIFY(ticks[i].ns - ticks[i - 1].ns > SameWakeupNs);
}

QTEST_MAIN(TestBatchedTicks)
#include "tst_batchedticks.moc"
