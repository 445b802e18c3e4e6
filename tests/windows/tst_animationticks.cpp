// The animation ticks of the message and close-up windows point their picture element at an
// already decoded picture: no decoding, no copy, no allocation per tick. Every operator new
// and every malloc, calloc and realloc of the test's own thread is counted while a tick runs.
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
    void countingSeesAllocations();
    void ticks_data();
    void ticks();
};

// The counters themselves: a copied picture and a new string are seen.
void TestAnimationTicks::countingSeesAllocations()
{
    const QPixmap source(8, 8);
    QPixmap copy;
    const Allocations allocations = countTicks([&] { copy = source.copy(); }, false);
    QVERIFY(allocations.news >= CountedTicks);
    QVERIFY(allocations.mallocs >= CountedTicks);
    QVERIFY(copy.cacheKey() != source.cacheKey());

    QString text;
    const Allocations strings = countTicks([&] { text = QString::number(123456789); }, false);
    QVERIFY(strings.mallocs >= CountedTicks);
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
    qInfo("%s: %ld operator new and %ld malloc/calloc/realloc calls in %d ticks", QTest::currentDataTag(),
          allocations.news, allocations.mallocs, CountedTicks);

    // The element shows the holders' own picture objects, shared and never copied.
    toolkit::Picture *animated = picture(window.get(), element);
    for (int n = 1; n <= 4; ++n) {
        tick();
        QCOMPARE(animated->picture().cacheKey(), picture(window.get(), holder + QString::number(n))->picture().cacheKey());
    }

    // A shown window's tick also asks Qt for a repaint (QWidget::update: the dirty region and
    // the posted update request), which allocates inside Qt; it is reported above, not held to zero.
    if (!shown) {
        QCOMPARE(allocations.news, 0L);
        QCOMPARE(allocations.mallocs, 0L);
    }
}

QTEST_MAIN(TestAnimationTicks)
#include "tst_animationticks.moc"
