// Long runs of the main window's two steady ticks, fast-forwarded through the real handlers
// with the window's own timers stopped and the window hidden (the handlers alone, no painting):
// millions of orbit ticks and clock ticks at each scale and across switches. The invariants hold throughout, the counters and the calendar end
// exactly where the tick rules put them, and resident memory stays flat.
#include "invariants.h"
#include "offscreen.h"
#include "quietmainwindow.h"

#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr long OrbitTicks = 10'000'000;
constexpr long ClockTicks = 1'000'000;
constexpr long OrbitTicksPerClockTick = OrbitTicks / ClockTicks;
constexpr long CheckEvery = 1000; // clock ticks
constexpr long MemorySlack = 1 << 20; // bytes
constexpr long WarmUpOrbitTicks = 1000; // memory is measured from the first check after these

// The calendar as numbers: days since 1 1 4000 and the time of day.
struct Calendar {
    long days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    QString texts() const
    {
        const QString hrs = hours == 0 ? QStringLiteral("0") : QStringLiteral("%1").arg(hours, 2, 10, QLatin1Char('0'));
        return QStringLiteral("%1 %2 %3 / %4 %5 %6")
            .arg(hrs)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(seconds, 2, 10, QLatin1Char('0'))
            .arg(days % 30 + 1)
            .arg(days / 30 % 12 + 1)
            .arg(4000 + days / 360);
    }

    void addHours(long n)
    {
        const long total = hours + n;
        days += total / 24;
        hours = int(total % 24);
    }

    // Where n clock ticks at a scale take it, in closed form.
    void advance(TimeScale scale, long n)
    {
        switch (scale) {
        case TimeScale::Days:
            days += n; // the time of day stays as it is
            return;
        case TimeScale::Seconds: {
            const long total = (hours * 60L + minutes) * 60 + seconds + 10 * n;
            days += total / 86400;
            hours = int(total % 86400 / 3600);
            minutes = int(total % 3600 / 60);
            seconds = int(total % 60);
            return;
        }
        case TimeScale::Minutes: {
            // Up to the first hour carry the minutes keep their odd units; the carry drops them.
            const long toCarry = (59 - minutes) / 10 + 1;
            if (n < toCarry) {
                minutes += int(10 * n);
                return;
            }
            n -= toCarry;
            addHours(1 + n / 6);
            minutes = int(n % 6 * 10);
            return;
        }
        }
    }

    // The fields a switch resets.
    void switchTo(TimeScale scale)
    {
        if (scale == TimeScale::Minutes || scale == TimeScale::Days)
            seconds = 0;
        if (scale == TimeScale::Days)
            hours = minutes = 0;
    }
};

// Where n orbit ticks take a counter: round the circle while it is a whole number within
// the period's magnitude, else on by one a tick without bound.
double counterAfter(double counter, double period, long n)
{
    const double magnitude = -period;
    if (counter == std::floor(counter) && counter <= magnitude)
        return std::fmod(counter + double(n), magnitude + 1);
    return counter + double(n);
}

const char *scaleName(TimeScale scale)
{
    switch (scale) {
    case TimeScale::Seconds:
        return "Seconds";
    case TimeScale::Minutes:
        return "Minutes";
    case TimeScale::Days:
        return "Days";
    }
    return "?";
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void init();
    void cleanup() { m_main.reset(); }

    void ticksAtOneScale_data();
    void ticksAtOneScale();
    void ticksAcrossSwitches();

private:
    void switchTo(TimeScale scale);
    // n clock ticks, each after ten orbit ticks, checked on the way; false on a fault.
    bool run(long clockTicks);
    void noteMemory();

    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<MainProbe> m_probe;
    long m_orbitTicks = 0;
    long m_baseline = -1; // resident bytes after the warm-up
    long m_peak = -1;
};

void TestSoak::init()
{
    // Only the test ticks: the counts must be exact.
    m_main = std::make_unique<QuietMainWindow>(QuietMainWindow::Ticks::ByHand);
    m_main->show(); // runs the load step
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // Shown, a window that never gets to paint gathers every move in its dirty region.
    m_main->hide();
    m_probe = std::make_unique<MainProbe>(m_main.get());
    m_orbitTicks = 0;
    m_baseline = m_peak = -1;
}

void TestSoak::switchTo(TimeScale scale)
{
    switch (scale) {
    case TimeScale::Seconds:
        toolkit::dispatch([this] { m_main->seca_Click(); });
        break;
    case TimeScale::Minutes:
        toolkit::dispatch([this] { m_main->mina_Click(); });
        break;
    case TimeScale::Days:
        toolkit::dispatch([this] { m_main->daya_Click(); });
        break;
    }
}

void TestSoak::noteMemory()
{
    if (m_baseline < 0 && m_orbitTicks >= WarmUpOrbitTicks)
        m_baseline = residentBytes();
    m_peak = std::max(m_peak, residentBytes());
}

bool TestSoak::run(long clockTicks)
{
    for (long n = 0; n < clockTicks; ++n) {
        for (long k = 0; k < OrbitTicksPerClockTick; ++k)
            toolkit::dispatch([this] { m_main->Timer1_Timer(); });
        m_orbitTicks += OrbitTicksPerClockTick;
        toolkit::dispatch([this] { m_main->time_Timer(); });
        if (n % CheckEvery == 0 || n + 1 == clockTicks) {
            const QString fault = m_probe->fault();
            if (!fault.isEmpty() || toolkit::isEnding()) {
                qWarning("after %ld orbit ticks: %s%s", m_orbitTicks, qPrintable(fault),
                         toolkit::isEnding() ? " (the program ended)" : "");
                return false;
            }
            noteMemory();
        }
    }
    return true;
}

void TestSoak::ticksAtOneScale_data()
{
    QTest::addColumn<int>("scaleValue");
    QTest::addColumn<QString>("clock");
    // From 0 00 00 / 1 1 4000. Days: 2777 years of 360 ticks, then 280 days.
    // Minutes: 1e6 * 10 min = 6944 days 10 h 40 min. Seconds: 1e6 * 10 s = 115 days 17 h 46 min 40 s.
    QTest::newRow("Days") << int(TimeScale::Days) << QStringLiteral("0 00 00 / 11 10 6777");
    QTest::newRow("Minutes") << int(TimeScale::Minutes) << QStringLiteral("10 40 00 / 15 4 4019");
    QTest::newRow("Seconds") << int(TimeScale::Seconds) << QStringLiteral("17 46 40 / 26 4 4000");
}

void TestSoak::ticksAtOneScale()
{
    QFETCH(int, scaleValue);
    const auto scale = TimeScale(scaleValue);
    QFETCH(QString, clock);
    switchTo(scale);
    QCOMPARE(m_main->timeScale(), scale);

    QVERIFY(run(ClockTicks));
    QCOMPARE(m_orbitTicks, OrbitTicks);

    Calendar expected;
    expected.advance(scale, ClockTicks);
    QCOMPARE(expected.texts(), clock); // the closed form agrees with the cadence worked out by hand
    QCOMPARE(m_probe->clock(), clock);

    for (size_t n = 0; n < 5; ++n) {
        const OrbitBody &body = m_main->orbits()[n];
        const double expected = counterAfter(0, body.period, OrbitTicks);
        QVERIFY2(body.counter == expected, qPrintable(QStringLiteral("body %1: counter %2, expected %3")
                                                          .arg(n + 1)
                                                          .arg(body.counter, 0, 'g', 17)
                                                          .arg(expected, 0, 'g', 17)));
    }
    qInfo("%s: resident %ld KiB after the warm-up, peak %ld KiB", scaleName(scale), m_baseline / 1024,
          m_peak / 1024);
    QVERIFY(m_baseline > 0);
    QVERIFY2(m_peak <= m_baseline + MemorySlack,
             qPrintable(QStringLiteral("resident memory grew by %1 KiB").arg((m_peak - m_baseline) / 1024)));
}

// Every pair of old and new scale, same-scale clicks included, in segments that share the
// ten million orbit ticks and the million clock ticks.
void TestSoak::ticksAcrossSwitches()
{
    using enum TimeScale;
    const std::vector<TimeScale> pattern = {Seconds, Minutes, Days, Minutes, Seconds, Days,
                                            Days,    Seconds, Seconds, Minutes, Minutes, Days};
    constexpr int Segments = 40;
    constexpr long SegmentClockTicks = ClockTicks / Segments;

    Calendar calendar;
    TimeScale scale = Days;
    for (int segment = 0; segment < Segments; ++segment) {
        const TimeScale next = pattern[size_t(segment) % pattern.size()];
        const OrbitTable before = m_main->orbits();
        switchTo(next);
        const OrbitTable after = m_main->orbits();
        const QString moved = ratioFault(ratiosOf(before), ratiosOf(after));
        QVERIFY2(moved.isEmpty(), qPrintable(QStringLiteral("%1 to %2: %3")
                                                 .arg(QLatin1String(scaleName(scale)), QLatin1String(scaleName(next)),
                                                      moved)));
        calendar.switchTo(next);
        scale = next;
        QCOMPARE(m_probe->clock(), calendar.texts());
        // Before the first orbit tick the bodies still stand where the layout puts them.
        const QString fault = segment == 0 ? m_probe->clockFault() + m_probe->scaleFault() : m_probe->fault();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        QVERIFY(run(SegmentClockTicks));
        calendar.advance(scale, SegmentClockTicks);
        QCOMPARE(m_probe->clock(), calendar.texts());
        const long orbitTicks = SegmentClockTicks * OrbitTicksPerClockTick;
        for (size_t n = 0; n < 5; ++n) {
            const OrbitBody &body = m_main->orbits()[n];
            const double expected = counterAfter(after[n].counter, body.period, orbitTicks);
            // A fractional counter gathers a rounding at every step of one.
            const double slack = std::nextafter(std::fabs(expected), INFINITY) - std::fabs(expected);
            QVERIFY2(std::fabs(body.counter - expected) <= double(orbitTicks) * slack,
                     qPrintable(QStringLiteral("segment %1, body %2: counter %3, expected %4")
                                    .arg(segment)
                                    .arg(n + 1)
                                    .arg(body.counter, 0, 'g', 17)
                                    .arg(expected, 0, 'g', 17)));
        }
    }
    QCOMPARE(m_orbitTicks, OrbitTicks);
    qInfo("across switches: clock %s; resident %ld KiB after the warm-up, peak %ld KiB", qPrintable(m_probe->clock()),
          m_baseline / 1024, m_peak / 1024);
    QVERIFY(m_baseline > 0);
    QVERIFY2(m_peak <= m_baseline + MemorySlack,
             qPrintable(QStringLiteral("resident memory grew by %1 KiB").arg((m_peak - m_baseline) / 1024)));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
