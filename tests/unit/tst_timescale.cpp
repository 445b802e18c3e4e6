// Switching the time scale: the orbit table is rescaled without moving a body, finer clock fields reset.
#include "timescale.h"

#include "arrayclock.h"
#include "orbitplace.h"

#include <QTest>

#include <array>
#include <cmath>

// Makes the enum usable as a column type in the test table of clockAfterSwitch. The macro has to
// stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(TimeScale)

namespace {

using calendar::Field;

// Turns one letter of a click string into a scale. Every letter other than s and m counts as days,
// so a mistyped letter in a row does not fail by itself.
TimeScale scaleOf(QChar click)
{
    switch (click.unicode()) {
    case u's':
        return TimeScale::Seconds;
    case u'm':
        return TimeScale::Minutes;
    default:
        return TimeScale::Days;
    }
}

// The periods every body has at each scale, whatever the clicks that led there.
std::array<double, 5> periodsAt(TimeScale scale)
{
    // The values are the starting periods times 43200 for seconds and times 720 for minutes: 200 *
    // 43200 = 8640000 and 200 * 720 = 144000. Going from minutes to seconds is therefore a factor
    // of 60.
    switch (scale) {
    case TimeScale::Seconds:
        return {-8640000, -17280000, -25920000, -34560000, -43200000};
    case TimeScale::Minutes:
        return {-144000, -288000, -432000, -576000, -720000};
    case TimeScale::Days:
        break;
    }
    return {-200, -400, -600, -800, -1000};
}

using orbitplace::Placement;
using orbitplace::place;

// Advances the counters alone, without placing bodies or touching a clock, so a test can bring the
// table to a chosen state first.
void tickOrbits(OrbitTable &table, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        for (OrbitBody &body : table)
            orbit::stepCounter(body);
    }
}

} // namespace

// The tests share no state: each builds its own table and clock. The scale in force is not read
// from either of them, so each test passes the old and the new scale to switchScale itself.
class TestTimeScale : public QObject {
    Q_OBJECT

private slots:
    void periodsFollowTheScale_data();
    void periodsFollowTheScale();
    void throughMinutesEqualsDirect();
    void switchingMovesNoBody_data();
    void switchingMovesNoBody();
    void dividedCounterStaysFractional();
    void sameScaleKeepsTheTable_data();
    void sameScaleKeepsTheTable();
    void clockAfterSwitch_data();
    void clockAfterSwitch();
};

void TestTimeScale::periodsFollowTheScale_data()
{
    QTest::addColumn<QString>("clicks");

    // With no clicks the loop is skipped, and the untouched table is compared with the periods for
    // days.
    QTest::newRow("start") << "";
    QTest::newRow("d") << "d";
    QTest::newRow("s") << "s";
    QTest::newRow("m") << "m";
    QTest::newRow("ms") << "ms";
    QTest::newRow("sm") << "sm";
    QTest::newRow("sd") << "sd";
    QTest::newRow("md") << "md";
    QTest::newRow("msd") << "msd";
    QTest::newRow("ssmmdd") << "ssmmdd";
    QTest::newRow("long, ends on s") << "smdmsdsmsdmdsmmsdssmdmmdsdsmsmsmdmdmdsss";
    QTest::newRow("long, ends on m") << "mdsdmsmsdmsdmdsmsdsmdsmmmdsdsdsmsdmsdmdm";
    QTest::newRow("long, ends on d") << "msmsmsmsmsmsmsmsmsmsdsdsdsdsdsdsdmdmdmdmd";
}

void TestTimeScale::periodsFollowTheScale()
{
    QFETCH(QString, clicks);

    OrbitTable table = orbit::initialTable();
    // switchScale needs a clock to reset, but its contents play no part in this test.
    ArrayClock clock(u"0 00 00 / 1 1 4000"_qs);
    TimeScale scale = TimeScale::Days;
    for (const QChar click : clicks) {
        calendar::switchScale(scale, scaleOf(click), table, clock);
        // The scale just reached is the starting scale of the next switch. Without this update a
        // later call would rescale from the wrong periods.
        scale = scaleOf(click);
    }

    // Only the last click decides the expected periods, so any rounding or factor left over from
    // the path shows up here. The radii must come through unchanged.
    const std::array<double, 5> expected = periodsAt(scale);
    const OrbitTable initial = orbit::initialTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        QCOMPARE(table[i].period, expected[i]);
        QCOMPARE(table[i].radius, initial[i].radius);
    }
}

void TestTimeScale::throughMinutesEqualsDirect()
{
    OrbitTable direct = orbit::initialTable();
    // The bodies reset at different counts, so 737 ticks leave different counters. The first
    // repeats every 201 ticks, counting 0 to 200, and stands at 134; the last has not reset yet
    // and stands at 737.
    tickOrbits(direct, 737);
    OrbitTable stepwise = direct;
    ArrayClock clock(u"0 00 00 / 1 1 4000"_qs);

    calendar::switchScale(TimeScale::Days, TimeScale::Seconds, direct, clock);
    // Both routes must agree: for the first body's counter, 134 * 720 * 60 equals 134 * 43200,
    // which is 5788800.
    calendar::switchScale(TimeScale::Days, TimeScale::Minutes, stepwise, clock);
    calendar::switchScale(TimeScale::Minutes, TimeScale::Seconds, stepwise, clock);
    for (std::size_t i = 0; i < direct.size(); ++i) {
        QCOMPARE(stepwise[i].period, direct[i].period);
        QCOMPARE(stepwise[i].counter, direct[i].counter);
    }

    // And back: every value of the load-time scale returns exactly.
    const OrbitTable before = [] {
        // The table has been rescaled by now, so its earlier state is rebuilt by repeating the
        // same ticks from the start.
        OrbitTable t = orbit::initialTable();
        tickOrbits(t, 737);
        return t;
    }();
    calendar::switchScale(TimeScale::Seconds, TimeScale::Days, direct, clock);
    for (std::size_t i = 0; i < direct.size(); ++i) {
        QCOMPARE(direct[i].period, before[i].period);
        QCOMPARE(direct[i].counter, before[i].counter);
    }
}

void TestTimeScale::switchingMovesNoBody_data()
{
    QTest::addColumn<QString>("clicks");

    QTest::newRow("to seconds and back") << "sd";
    QTest::newRow("to minutes and back") << "md";
    QTest::newRow("every switch") << "smsdmd";
    QTest::newRow("long") << "msmdsdsmmsdmsdmdsmsdsmd";
}

// Before and after each switch every body stands on the same spot; the next tick moves it one step
// measured at the new period.
void TestTimeScale::switchingMovesNoBody()
{
    QFETCH(QString, clicks);

    OrbitTable table = orbit::initialTable();
    ArrayClock clock(u"0 00 00 / 1 1 4000"_qs);
    TimeScale scale = TimeScale::Days;
    // Moves all bodies off the top point, where an unscaled or zeroed counter could go unnoticed.
    // After 123 ticks no body has reset yet.
    tickOrbits(table, 123);

    for (const QChar click : clicks) {
        std::array<Placement, 5> before;
        for (std::size_t i = 0; i < table.size(); ++i)
            before[i] = place(table[i]);

        calendar::switchScale(scale, scaleOf(click), table, clock);
        scale = scaleOf(click);

        for (std::size_t i = 0; i < table.size(); ++i) {
            const Placement after = place(table[i]);
            QCOMPARE(after.left, before[i].left);
            QCOMPARE(after.top, before[i].top);

            // The step is taken on a copy, so the check does not advance the table that the next
            // switch works on.
            OrbitBody next = table[i];
            orbit::stepCounter(next);
            // On a reset the phase goes back from a whole turn to 0, so the difference would not
            // be a single step.
            if (next.counter == 0)
                continue; // the second tick at the top point
            const double step = orbit::phase(table[i]) - orbit::phase(next);
            // The phase falls over time because the periods are negative, hence the order of the
            // subtraction above. At the seconds scale a step is only about 7.3e-7 radians, so the
            // tolerance has to be this tight.
            QVERIFY(std::abs(step - orbit::FullTurn / -next.period) < 1e-12);
        }
        // Extra ticks at the new scale keep the next switch from merely undoing the last one.
        // After a switch to seconds, 123 * 43200 + 29 no longer divides evenly by 43200.
        tickOrbits(table, 29);
    }
}

void TestTimeScale::dividedCounterStaysFractional()
{
    OrbitTable table = orbit::initialTable();
    ArrayClock clock(u"0 00 00 / 1 1 4000"_qs);
    calendar::switchScale(TimeScale::Days, TimeScale::Seconds, table, clock);
    tickOrbits(table, 7);
    QCOMPARE(table[0].counter, 7.0);

    calendar::switchScale(TimeScale::Seconds, TimeScale::Minutes, table, clock);
    // The division is not rounded: 7 / 60 is about 0.1167, and the following tick adds a whole 1
    // to it.
    QCOMPARE(table[0].counter, 7.0 / 60);
    tickOrbits(table, 1);
    QCOMPARE(table[0].counter, 7.0 / 60 + 1);

    calendar::switchScale(TimeScale::Minutes, TimeScale::Days, table, clock);
    const double counter = (7.0 / 60 + 1) / 720;
    QCOMPARE(table[0].counter, counter);
    // The period is back at -200, where a whole counter would reset on the way. This one starts
    // near 0.00155, passes 200 without equalling it and ends near 400.00155.
    tickOrbits(table, 400);
    QCOMPARE(table[0].counter, counter + 400);
    QVERIFY(table[0].counter != std::floor(table[0].counter));
}

void TestTimeScale::sameScaleKeepsTheTable_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::newRow("seconds") << "ss";
    QTest::newRow("minutes") << "mm";
    QTest::newRow("days") << "dd";
}

void TestTimeScale::sameScaleKeepsTheTable()
{
    QFETCH(QString, clicks);

    OrbitTable table = orbit::initialTable();
    ArrayClock clock(u"0 00 00 / 1 1 4000"_qs);
    // The first click brings the table to the scale under test, and the ticks then give it
    // counters worth keeping. Only the second switch, from that scale to itself, is being checked.
    calendar::switchScale(TimeScale::Days, scaleOf(clicks[0]), table, clock);
    tickOrbits(table, 321);
    const OrbitTable before = table;

    calendar::switchScale(scaleOf(clicks[0]), scaleOf(clicks[1]), table, clock);
    for (std::size_t i = 0; i < table.size(); ++i) {
        QCOMPARE(table[i].period, before[i].period);
        QCOMPARE(table[i].counter, before[i].counter);
    }
}

void TestTimeScale::clockAfterSwitch_data()
{
    QTest::addColumn<TimeScale>("from");
    QTest::addColumn<TimeScale>("to");
    QTest::addColumn<QString>("before");
    // The exact writes the switch makes to the clock, in order. They are listed apart from the
    // shown text because a write of an unchanged value, as from minutes to minutes, leaves the
    // display the same.
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QStringList>("shown"); // after the switch, then after each tick

    const QStringList none;
    const QStringList seconds = {u"sec=00"_qs};
    // The order is part of the expectation: seconds, minutes, then hours. The zero hour is written
    // with one digit, the other two fields with two.
    const QStringList timeOfDay = {u"sec=00"_qs, u"min=00"_qs, u"hrs=0"_qs};

    QTest::newRow("seca from minutes resets nothing")
        << TimeScale::Minutes << TimeScale::Seconds << "05 30 00 / 1 1 4000" << none
        << QStringList{u"05 30 00 / 1 1 4000"_qs, u"05 30 10 / 1 1 4000"_qs, u"05 30 20 / 1 1 4000"_qs};
    QTest::newRow("seca from days resets nothing")
        << TimeScale::Days << TimeScale::Seconds << "0 00 00 / 5 1 4000" << none
        << QStringList{u"0 00 00 / 5 1 4000"_qs, u"0 00 10 / 5 1 4000"_qs};
    QTest::newRow("seca from seconds resets nothing")
        << TimeScale::Seconds << TimeScale::Seconds << "07 33 20 / 3 1 4000" << none
        << QStringList{u"07 33 20 / 3 1 4000"_qs, u"07 33 30 / 3 1 4000"_qs};
    // The 20 seconds are dropped while the 7 minutes stay, and the ticks after that add ten
    // minutes each: 0 07 00, 0 17 00, 0 27 00.
    QTest::newRow("mina from seconds resets only the seconds")
        << TimeScale::Seconds << TimeScale::Minutes << "0 07 20 / 1 1 4000" << seconds
        << QStringList{u"0 07 00 / 1 1 4000"_qs, u"0 17 00 / 1 1 4000"_qs, u"0 27 00 / 1 1 4000"_qs};
    QTest::newRow("mina from days")
        << TimeScale::Days << TimeScale::Minutes << "0 00 00 / 5 1 4000" << seconds
        << QStringList{u"0 00 00 / 5 1 4000"_qs, u"0 10 00 / 5 1 4000"_qs};
    QTest::newRow("mina from minutes still writes")
        << TimeScale::Minutes << TimeScale::Minutes << "05 30 00 / 1 1 4000" << seconds
        << QStringList{u"05 30 00 / 1 1 4000"_qs, u"05 40 00 / 1 1 4000"_qs};
    QTest::newRow("daya from seconds keeps the date")
        << TimeScale::Seconds << TimeScale::Days << "07 33 20 / 3 1 4000" << timeOfDay
        << QStringList{u"0 00 00 / 3 1 4000"_qs, u"0 00 00 / 4 1 4000"_qs};
    // Only the time of day is cleared. The next tick adds a day, and after day 30 of month 12 the
    // date runs on to 1 1 4001.
    QTest::newRow("daya from minutes keeps the date")
        << TimeScale::Minutes << TimeScale::Days << "13 40 00 / 30 12 4000" << timeOfDay
        << QStringList{u"0 00 00 / 30 12 4000"_qs, u"0 00 00 / 1 1 4001"_qs};
    QTest::newRow("daya from days still writes")
        << TimeScale::Days << TimeScale::Days << "0 00 00 / 30 1 4000" << timeOfDay
        << QStringList{u"0 00 00 / 30 1 4000"_qs, u"0 00 00 / 1 2 4000"_qs};
}

void TestTimeScale::clockAfterSwitch()
{
    QFETCH(TimeScale, from);
    QFETCH(TimeScale, to);
    QFETCH(QString, before);
    QFETCH(QStringList, writes);
    QFETCH(QStringList, shown);

    OrbitTable table = orbit::initialTable();
    ArrayClock clock(before);
    calendar::switchScale(from, to, table, clock);
    // The writes are compared before the first tick, so the list holds only what the switch itself
    // did.
    QCOMPARE(clock.writes(), writes);
    QCOMPARE(clock.shown(), shown.first());

    // Entry 0 is the display straight after the switch and was compared above. Each later entry
    // belongs to one more tick at the new scale, so every row needs at least the first entry.
    for (qsizetype i = 1; i < shown.size(); ++i) {
        calendar::tick(clock, to);
        QCOMPARE(clock.shown(), shown[i]);
    }
}

QTEST_APPLESS_MAIN(TestTimeScale)

#include "tst_timescale.moc"
