// The animation ticks of the message and close-up windows: the frames they show in turn, and
// that each points its picture element at an already decoded picture: no decoding, no copy, no
// allocation per tick beyond the repaint it asks for on the screen. Every operator new and every
// malloc, calloc and realloc of the test's own thread is counted while a tick runs.
#include "closeupwindow.h"
#include "heapcounter.h"
#include "messagewindow.h"
#include "offscreen.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <functional>

namespace {

constexpr int WarmUpTicks = 8;   // two whole cycles
constexpr int CountedTicks = 400; // a hundred cycles

using heapcounter::Allocations;

// Runs the ticks one by one, counting only inside each tick; a shown window paints between ticks.
Allocations countTicks(const std::function<void()> &tick, bool paintBetween)
{
    for (int n = 0; n < WarmUpTicks; ++n) {
        tick();
        if (paintBetween)
            QCoreApplication::processEvents();
    }
    Allocations total;
    for (int n = 0; n < CountedTicks; ++n) {
        const Allocations one = heapcounter::during(tick);
        total.news += one.news;
        total.mallocs += one.mallocs;
        if (paintBetween)
            QCoreApplication::processEvents();
    }
    return total;
}

toolkit::Picture *picture(const QWidget *window, const QString &name)
{
    return window->findChild<toolkit::Picture *>(name);
}

} // namespace

class TestAnimationTicks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void counterSeesAllocations();
    void frameCycle_data();
    void frameCycle();
    void ticks_data();
    void ticks();
};

// Else a count of zero would mean nothing.
void TestAnimationTicks::counterSeesAllocations()
{
    QVERIFY(heapcounter::seesAllocations());
}

void TestAnimationTicks::frameCycle_data()
{
    QTest::addColumn<bool>("closeUp"); // else the message window
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("shows"); // which of the four holders (p1 to p4, i1 to i4); 0 is no picture

    const struct {
        const char *name;
        int ticks, frame, shows;
    } rows[] = {{"before the first tick", 0, 0, 0}, {"1", 1, 1, 1}, {"2", 2, 2, 2}, {"3", 3, 3, 3},
                {"4 wraps to 0 showing the fourth", 4, 0, 4}, {"5 starts again at the first", 5, 1, 1},
                {"8", 8, 0, 4}, {"9", 9, 1, 1},
                {"1027: the 8-bit counter never runs past 4", 1027, 3, 3}};
    for (bool closeUp : {false, true}) {
        for (const auto &row : rows)
            QTest::addRow("%s, %s", closeUp ? "close-up" : "message", row.name)
                << closeUp << row.ticks << row.frame << row.shows;
    }
}

void TestAnimationTicks::frameCycle()
{
    QFETCH(bool, closeUp);
    QFETCH(int, ticks);
    QFETCH(int, frame);
    QFETCH(int, shows);

    MessageWindow msg;
    CloseUpWindow zoom;
    const toolkit::Window &window = closeUp ? static_cast<toolkit::Window &>(zoom) : msg;
    toolkit::Picture *shown = picture(&window, QLatin1String(closeUp ? "anim" : "i"));
    for (int n = 0; n < ticks; ++n)
        closeUp ? zoom.Timer1_Timer() : msg.p_Timer();

    QCOMPARE(int(closeUp ? zoom.frame() : msg.frame()), frame);
    if (shows == 0) {
        QVERIFY(shown->picture().isNull());
        return;
    }
    // The very picture object of the holder, shared rather than copied.
    const QString holder = QLatin1String(closeUp ? "i" : "p") + QString::number(shows);
    QCOMPARE(shown->picture().cacheKey(), picture(&window, holder)->picture().cacheKey());
}

void TestAnimationTicks::ticks_data()
{
    QTest::addColumn<bool>("closeUp"); // else the message window
    QTest::addColumn<bool>("shown");

    QTest::newRow("message window, hidden") << false << false;
    QTest::newRow("message window, shown") << false << true;
    QTest::newRow("close-up window, hidden") << true << false;
    QTest::newRow("close-up window, shown") << true << true;
}

void TestAnimationTicks::ticks()
{
    QFETCH(bool, closeUp);
    QFETCH(bool, shown);

    std::unique_ptr<toolkit::Window> window;
    std::function<void()> tick;
    QString element, holder;
    if (closeUp) {
        auto *zoom = new CloseUpWindow;
        window.reset(zoom);
        tick = [zoom] { zoom->Timer1_Timer(); };
        element = QStringLiteral("anim");
        holder = QStringLiteral("i");
    } else {
        auto *msg = new MessageWindow;
        window.reset(msg);
        tick = [msg] { msg->p_Timer(); };
        element = QStringLiteral("i");
        holder = QStringLiteral("p");
    }
    // Only the counted calls tick.
    for (auto *timer : window->findChildren<toolkit::Timer *>())
        timer->setEnabled(false);
    if (shown) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    const Allocations allocations = countTicks(tick, shown);

    // The element shows the holders' own picture objects, shared and never copied.
    toolkit::Picture *animated = picture(window.get(), element);
    for (int n = 1; n <= 4; ++n) {
        tick();
        QCOMPARE(animated->picture().cacheKey(), picture(window.get(), holder + QString::number(n))->picture().cacheKey());
    }

    // A shown window's tick also asks Qt to repaint the element (QWidget::update: the dirty
    // region and the posted update request), which allocates inside Qt: the tick may allocate
    // what that one request, made straight to Qt, does, and nothing more.
    Allocations allowed;
    if (shown) {
        const QRect where = animated->geometry().translated(window->clientRect().topLeft());
        allowed = countTicks([&] { window->update(where); }, true);
        QVERIFY(allowed.mallocs > 0); // else the comparison below would hold of nothing
    }
    QVERIFY2(allocations.news <= allowed.news && allocations.mallocs <= allowed.mallocs,
             qPrintable(QStringLiteral("%1 operator new and %2 malloc calls in %3 ticks; the repaint requests "
                                       "alone make %4 and %5")
                            .arg(allocations.news)
                            .arg(allocations.mallocs)
                            .arg(CountedTicks)
                            .arg(allowed.news)
                            .arg(allowed.mallocs)));
}

QTEST_MAIN(TestAnimationTicks)
#include "tst_animationticks.moc"
