// The orbit table and the maths of one orbit tick.
#include "orbit.h"
#include "orbitplace.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using orbitplace::Placement;
using orbitplace::SunGeometry;
using orbitplace::place;

// One full tick over the table.
std::array<Placement, 5> tickTable(OrbitTable &table, const SunGeometry &sun = {})
{
    // The counter moves before the body is placed, so a fresh table yields the positions for
    // counter 1, not 0. The table is taken by reference, and its stepped counters stay with the
    // caller.
    std::array<Placement, 5> placed;
    for (std::size_t i = 0; i < table.size(); ++i) {
        orbit::stepCounter(table[i]);
        placed[i] = place(table[i], sun);
    }
    return placed;
}

// Rounding to text lets the tables state positions to a hundredth. The expected strings must
// therefore carry both decimals, as in "298.00".
QString twoDecimals(float value)
{
    return QString::number(double(value), 'f', 2);
}

} // namespace

// Qt Test runs a slot once for each row that its partner with the _data suffix adds, and a slot
// without such a partner once. Each test builds its own table or bodies, so no counter carries
// over from one to the next.
class TestOrbit : public QObject {
    Q_OBJECT

private slots:
    void initialTableHoldsTheLoadTimeValues_data();
    void initialTableHoldsTheLoadTimeValues();
    void workedExampleForBodyOne_data();
    void workedExampleForBodyOne();
    void firstTickStepsEveryBodyPastTheTop_data();
    void firstTickStepsEveryBodyPastTheTop();
    void bodiesTravelClockwise_data();
    void bodiesTravelClockwise();
    void positivePeriodTravelsCounterClockwise();
    void counterResetsAtTheMagnitudeWithTwoTicksAtTheTop_data();
    void counterResetsAtTheMagnitudeWithTwoTicksAtTheTop();
    void counterOffTheRevolutionGrowsWithoutReset_data();
    void counterOffTheRevolutionGrowsWithoutReset();
    void movedSunMovesTheOrbit();
    void arithmeticErrorsThrow();
};

void TestOrbit::initialTableHoldsTheLoadTimeValues_data()
{
    QTest::addColumn<int>("body");
    QTest::addColumn<int>("radius");
    QTest::addColumn<double>("period");
    QTest::addColumn<float>("top");

    // The tops follow from the centre row 305.5 less the radius: 305.5 - 40 = 265.5 for the first
    // body, 305.5 - 180 = 125.5 for the last.
    QTest::newRow("pl1") << 0 << 40 << -200.0 << 265.5f;
    QTest::newRow("pl2") << 1 << 60 << -400.0 << 245.5f;
    QTest::newRow("pl3") << 2 << 90 << -600.0 << 215.5f;
    QTest::newRow("pl4") << 3 << 130 << -800.0 << 175.5f;
    QTest::newRow("pl5") << 4 << 180 << -1000.0 << 125.5f;
}

// At counter 0 each element's top-left corner stands straight above the centre, at its radius.
void TestOrbit::initialTableHoldsTheLoadTimeValues()
{
    QFETCH(int, body);
    QFETCH(int, radius);
    QFETCH(double, period);
    QFETCH(float, top);

    const OrbitBody b = orbit::initialTable()[std::size_t(body)];
    QCOMPARE(b.radius, std::int16_t(radius));
    QCOMPARE(b.period, period);
    // The fuzzy comparison of doubles is relative, so against 0.0 nothing but an exact zero
    // passes.
    QCOMPARE(b.counter, 0.0);

    const Placement p = place(b);
    QCOMPARE(p.left, 298.0f);
    QCOMPARE(p.top, top);
}

void TestOrbit::workedExampleForBodyOne_data()
{
    QTest::addColumn<double>("counter");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");

    QTest::newRow("top") << 0.0 << "298.00" << "265.50";
    // One step turns the body by 2π/200, about 0.0314 radians. With radius 40 that gives left 298
    // + 40 sin = 299.26 and top 305.5 - 40 cos = 265.52.
    QTest::newRow("one step") << 1.0 << "299.26" << "265.52";
    QTest::newRow("quarter") << 50.0 << "338.00" << "305.50";
    QTest::newRow("half") << 100.0 << "298.00" << "345.50";
    QTest::newRow("three quarters") << 150.0 << "258.00" << "305.50";
    // Counter 200 is a value the body really takes before its reset, and it must give the same
    // spot as counter 0.
    QTest::newRow("full") << 200.0 << "298.00" << "265.50";
}

void TestOrbit::workedExampleForBodyOne()
{
    QFETCH(double, counter);
    QFETCH(QString, left);
    QFETCH(QString, top);

    const Placement p = place({40, -200, counter});
    QCOMPARE(twoDecimals(p.left), left);
    QCOMPARE(twoDecimals(p.top), top);
}

void TestOrbit::firstTickStepsEveryBodyPastTheTop_data()
{
    QTest::addColumn<int>("body");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");

    QTest::newRow("pl1") << 0 << "299.26" << "265.52";
    // The outermost body turns by only 2π/1000 in a tick: 180 sin adds 1.13 to the left, while the
    // top drops by less than 0.004 and still reads 125.50.
    QTest::newRow("pl5") << 4 << "299.13" << "125.50";
}

void TestOrbit::firstTickStepsEveryBodyPastTheTop()
{
    QFETCH(int, body);
    QFETCH(QString, left);
    QFETCH(QString, top);

    OrbitTable table = orbit::initialTable();
    const std::array<Placement, 5> placed = tickTable(table);
    for (const OrbitBody &b : table)
        QCOMPARE(b.counter, 1.0);
    QCOMPARE(twoDecimals(placed[std::size_t(body)].left), left);
    QCOMPARE(twoDecimals(placed[std::size_t(body)].top), top);
}

void TestOrbit::bodiesTravelClockwise_data()
{
    QTest::addColumn<int>("body");
    QTest::addRow("pl1") << 0;
    QTest::addRow("pl2") << 1;
    QTest::addRow("pl3") << 2;
    QTest::addRow("pl4") << 3;
    QTest::addRow("pl5") << 4;
}

// From the top point a clockwise body reaches the right of the centre after a quarter revolution.
void TestOrbit::bodiesTravelClockwise()
{
    QFETCH(int, body);

    OrbitBody b = orbit::initialTable()[std::size_t(body)];
    // Every period in the initial table is negative, so negating it gives the ticks in a
    // revolution. For the first body a quarter is counter 50, which puts it at (298 + 40, 305.5).
    const double magnitude = -b.period;
    const float r = float(b.radius);

    b.counter = magnitude / 4;
    Placement p = place(b);
    QCOMPARE(p.left, 298.0f + r);
    QCOMPARE(p.top, 305.5f);

    b.counter = magnitude / 2;
    p = place(b);
    QCOMPARE(p.left, 298.0f);
    QCOMPARE(p.top, 305.5f + r);
}

void TestOrbit::positivePeriodTravelsCounterClockwise()
{
    // The same counter with period -200 gives left 338. The sign of the period alone mirrors the
    // body to 298 - 40 = 258.
    const Placement p = place({40, 200, 50});
    QCOMPARE(p.left, 258.0f);
    QCOMPARE(p.top, 305.5f);
}

void TestOrbit::counterResetsAtTheMagnitudeWithTwoTicksAtTheTop_data()
{
    QTest::addColumn<double>("period");
    QTest::newRow("negative period") << -200.0;
    QTest::newRow("positive period") << 200.0;
}

void TestOrbit::counterResetsAtTheMagnitudeWithTwoTicksAtTheTop()
{
    QFETCH(double, period);

    // The counter starts one step below the magnitude, so the three steps below cover arrival at
    // 200, the reset to 0 and the normal count afterwards. Both 200 and 0 lie at the top point,
    // hence a body rests there for two ticks.
    OrbitBody b{40, period, 199};
    const Placement top{298.0f, 265.5f};

    orbit::stepCounter(b);
    QCOMPARE(b.counter, 200.0);
    QCOMPARE(place(b).left, top.left);
    QCOMPARE(place(b).top, top.top);

    orbit::stepCounter(b);
    QCOMPARE(b.counter, 0.0);
    QCOMPARE(place(b).left, top.left);
    QCOMPARE(place(b).top, top.top);

    orbit::stepCounter(b);
    QCOMPARE(b.counter, 1.0);
}

void TestOrbit::counterOffTheRevolutionGrowsWithoutReset_data()
{
    QTest::addColumn<double>("counter");
    // The reset depends on the counter being equal to the magnitude. From 199.5 the next value is
    // 200.5, which passes 200 without matching it; the other two rows start beyond it already.
    QTest::newRow("fractional") << 199.5;
    QTest::newRow("past the magnitude") << 201.0;
    QTest::newRow("far past the magnitude") << 1e6;
}

// Such a counter only loses the second tick at the top; its body keeps circling without a jump.
void TestOrbit::counterOffTheRevolutionGrowsWithoutReset()
{
    QFETCH(double, counter);

    OrbitBody b{40, -200, counter};
    // The angle one tick covers, in radians. With a negative period the phase falls as the counter
    // rises, so the loop subtracts the new phase from the previous one to get a positive step.
    const double step = orbit::FullTurn / 200;
    double previousTheta = orbit::phase(b);
    for (int i = 1; i <= 1000; ++i) {
        orbit::stepCounter(b);
        QCOMPARE(b.counter, counter + i);

        const double theta = orbit::phase(b);
        // The tolerance grows with the angle because rounding does. At counter 1e6 the phase is
        // about -31416, which allows an error near 3e-5 against a step of 0.0314.
        QVERIFY(std::abs(previousTheta - theta - step) < 1e-9 * std::max(1.0, std::abs(theta)));
        previousTheta = theta;

        const Placement p = place(b);
        // Whatever the counter, the distance from the centre must remain the radius 40. The margin
        // covers the single-precision coordinates.
        QVERIFY(std::abs(std::hypot(p.left - 298.0, p.top - 305.5) - 40) < 1e-3);
    }
}

void TestOrbit::movedSunMovesTheOrbit()
{
    OrbitTable atLayout = orbit::initialTable();
    // Copied before any tick, so both tables step through the same counters and the sun's geometry
    // is the only difference between the results.
    OrbitTable moved = atLayout;
    SunGeometry sun;
    sun.left = 100;
    sun.top = 50;
    sun.width = 40;
    sun.height = 20;

    const std::array<Placement, 5> a = tickTable(atLayout);
    const std::array<Placement, 5> b = tickTable(moved, sun);
    // The centre goes from (298, 305.5) to (120, 60).
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The shifts are 298 - 120 = 178 and 305.5 - 60 = 245.5. Floats of different size round
        // differently, so the check allows a small margin instead of asking for equality.
        QVERIFY(std::abs(b[i].left - (a[i].left - 178.0)) < 1e-4);
        QVERIFY(std::abs(b[i].top - (a[i].top - 245.5)) < 1e-4);
    }

    const Placement top = place({40, -200, 0}, sun);
    QCOMPARE(top.left, 120.0f);
    QCOMPARE(top.top, 20.0f);
}

void TestOrbit::arithmeticErrorsThrow()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // A period of 0 lets the counter step (it equals the period) and fails at the angle.
    OrbitBody still{40, 0, 0};
    orbit::stepCounter(still);
    QVERIFY_THROWS_EXCEPTION(std::domain_error, orbit::phase(still));
    // The macro above checks only the exception's type; this second call checks its text as well.
    try {
        orbit::phase(still);
    } catch (const std::domain_error &e) {
        QCOMPARE(QByteArray(e.what()), QByteArray("division by zero"));
    }

    // An infinite counter is reported as overflow, a NaN as a domain error, and both from the step
    // as well as from the phase.
    OrbitBody endless{40, -200, inf};
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, orbit::stepCounter(endless));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, orbit::phase(endless));

    OrbitBody undefined{40, -200, nan};
    QVERIFY_THROWS_EXCEPTION(std::domain_error, orbit::stepCounter(undefined));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, orbit::phase(undefined));

    // Both inputs are finite here, but their quotient would be around 1e600, beyond the range of a
    // double.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, orbit::phase({40, -1e-300, 1e300}));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, orbit::offset({40, -200, 0}, inf));

    // Sums that leave the float range have no single-precision position.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, orbit::placeLeft(28, 1e39, 0));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, orbit::placeTop(29, 291, -1e39));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, orbit::placeLeft(28, 1e308, -1e308));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, orbit::placeTop(29, 291, nan));
}

// No application object is created, which is enough because these tests only do arithmetic.
QTEST_APPLESS_MAIN(TestOrbit)

#include "tst_orbit.moc"
