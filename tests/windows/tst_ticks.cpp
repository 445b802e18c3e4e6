// The two steady ticks of the main window, called on a shown window: what they keep
// consistent, that the orbit tick allocates nothing and repaints only where the bodies move.
#include "heapcounter.h"
#include "layout.h"
#include "offscreen.h"
#include "quietmainwindow.h"

#include <QPaintEvent>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {
using heapcounter::Allocations;

template <class Work>
Allocations countAllocations(Work work)
{
    return heapcounter::during(work);
}
} // namespace

// ---- Tests --------------------------------------------------------------------------------

namespace {

using layout::OrbitCentre;
const char *const BodyNames[5] = {"pl1", "pl2", "pl3", "pl4", "pl5"};

QString clockOf(const MainWindow &window)
{
    QStringList texts;
    for (const char *name : {"hrs", "min", "sec", "day", "month", "year"})
        texts << window.findChild<toolkit::Label *>(name)->text();
    return texts.mid(0, 3).join(u' ') + QStringLiteral(" / ") + texts.mid(3).join(u' ');
}

} // namespace

class TestTicks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void orbitTicksKeepTableAndPositions_data();
    void orbitTicksKeepTableAndPositions();
    void clockTicksCountDays_data();
    void clockTicksCountDays();
    void orbitTickAllocatesNothingAndRepaintsOnlyTheBodies();

private:
    toolkit::Element *body(int i) const { return m_window->findChild<toolkit::Element *>(BodyNames[i]); }

    std::unique_ptr<MainWindow> m_window;
};

// A shown window whose timers are all off: only the calls of a test tick it.
void TestTicks::init()
{
    m_window = std::make_unique<QuietMainWindow>(QuietMainWindow::Ticks::ByHand);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestTicks::cleanup()
{
    m_window.reset();
}

void TestTicks::orbitTicksKeepTableAndPositions_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<double>("left1"); // where pl1 stands, or NaN for no check
    QTest::addColumn<double>("top1");

    const double unchecked = std::nan("");
    QTest::newRow("one tick") << 1 << 299.26 << 265.52;
    QTest::newRow("a quarter of body 1") << 50 << 338.0 << 305.5;
    QTest::newRow("body 1 at its period") << 200 << 298.0 << 265.5;
    QTest::newRow("body 1 back to 0") << 201 << 298.0 << 265.5;
    QTest::newRow("past body 1's revolution") << 260 << unchecked << unchecked;
}

// After k ticks every counter is k, or k - (M + 1) once past a revolution of M + 1 ticks;
// every body stands on its circle, clockwise from the top by its counter's share of the period.
void TestTicks::orbitTicksKeepTableAndPositions()
{
    QFETCH(int, ticks);
    QFETCH(double, left1);
    QFETCH(double, top1);

    for (int i = 0; i < ticks; ++i)
        toolkit::dispatch([this] { m_window->Timer1_Timer(); });

    const OrbitTable initial = orbit::initialTable();
    for (int i = 0; i < 5; ++i) {
        const OrbitBody &b = m_window->orbits()[i];
        const int magnitude = int(-initial[i].period);
        QCOMPARE(b.radius, initial[i].radius);
        QCOMPARE(b.period, initial[i].period);
        QCOMPARE(b.counter, double(ticks % (magnitude + 1)));

        const toolkit::Element *e = body(i);
        const double dx = e->left() - OrbitCentre.x();
        const double dy = e->top() - OrbitCentre.y();
        QVERIFY2(std::abs(std::hypot(dx, dy) - b.radius) < 1e-3, BodyNames[i]);
        const double turned = 2 * std::numbers::pi * b.counter / magnitude;
        QVERIFY2(std::abs(dx - b.radius * std::sin(turned)) < 1e-3, BodyNames[i]);
        QVERIFY2(std::abs(dy + b.radius * std::cos(turned)) < 1e-3, BodyNames[i]);
        QCOMPARE(e->pos(), QPoint(int(std::lround(e->left())), int(std::lround(e->top()))));
    }
    if (!std::isnan(left1)) {
        QVERIFY(std::abs(body(0)->left() - left1) < 0.005);
        QVERIFY(std::abs(body(0)->top() - top1) < 0.005);
    }
}

void TestTicks::clockTicksCountDays_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("clock");

    QTest::newRow("one") << 1 << "0 00 00 / 2 1 4000";
    QTest::newRow("29") << 29 << "0 00 00 / 30 1 4000";
    QTest::newRow("30") << 30 << "0 00 00 / 1 2 4000";
    QTest::newRow("a year") << 360 << "0 00 00 / 1 1 4001";
}

void TestTicks::clockTicksCountDays()
{
    QFETCH(int, ticks);
    QFETCH(QString, clock);

    for (int i = 0; i < ticks; ++i)
        m_window->time_Timer();
    QCOMPARE(clockOf(*m_window), clock);
    QCOMPARE(m_window->timeScale(), TimeScale::Days);
}

// The orbit tick handler's own work allocates nothing (hidden, the window asks Qt for no
// repaint); shown, a tick repaints the rectangles the bodies left and entered, and about nothing
// more.
void TestTicks::orbitTickAllocatesNothingAndRepaintsOnlyTheBodies()
{
    QVERIFY(heapcounter::seesAllocations()); // else a count of zero means nothing

    PaintWatcher watch(m_window.get());
    const QPoint origin = m_window->clientRect().topLeft();
    qint64 paintedArea = 0;
    qint64 movedArea = 0;
    for (int i = 0; i < 50; ++i) {
        QRect before[5];
        for (int b = 0; b < 5; ++b)
            before[b] = body(b)->geometry().translated(origin);
        m_window->Timer1_Timer();
        QRegion moved; // of the bodies that a rounding did not leave in place
        for (int b = 0; b < 5; ++b) {
            const toolkit::Element *e = body(b);
            QCOMPARE(e->pos(), QPoint(int(std::lround(e->left())), int(std::lround(e->top()))));
            if (e->geometry().translated(origin) != before[b])
                moved += QRegion(before[b]) + e->geometry().translated(origin);
        }
        if (moved.isEmpty())
            continue;
        watch.painted = QRegion();
        QTRY_VERIFY(!watch.painted.isEmpty());
        QVERIFY((watch.painted & moved) == moved);
        for (const QRect &r : watch.painted)
            paintedArea += qint64(r.width()) * r.height();
        for (const QRect &r : moved)
            movedArea += qint64(r.width()) * r.height();
    }
    QVERIFY2(paintedArea * 10 <= movedArea * 11, qPrintable(QStringLiteral("%1 px painted for %2 px moved")
                                                                .arg(paintedArea)
                                                                .arg(movedArea)));

    m_window->hide();
    for (int i = 0; i < 50; ++i) {
        const Allocations a = countAllocations([this] { m_window->Timer1_Timer(); });
        QCOMPARE(a.news, 0L);
        QCOMPARE(a.mallocs, 0L);
    }
}

QTEST_MAIN(TestTicks)
#include "tst_ticks.moc"
