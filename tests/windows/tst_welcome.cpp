// The welcome message: it greets once at start-up while the main window runs on behind
// it, and comes back once per click on the tools picture.
#include "layout.h"
#include "mainwindow.h"
#include "messagewindow.h"
#include "modalsteps.h"
#include "mouse.h"
#include "offscreen.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

namespace {

// Upper limit only: the waits below return as soon as their condition holds.
constexpr int WaitMs = 20000;

bool messageUp()
{
    const MessageWindow *msg = topLevel<MessageWindow>();
    return msg && msg->isVisible();
}

// Counts the showings of the message window.
class ShowCounter : public QObject
{
public:
    // Filters the events of the whole application, so a counter made before the main window misses
    // no showing.
    ShowCounter() { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Child widgets get Show events of their own; the cast leaves only the message window's.
        if (event->type() == QEvent::Show && qobject_cast<MessageWindow *>(watched))
            ++shown;
        return false;
    }
};

} // namespace

class TestWelcome : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void greetsOnceAtStartUp();
    void comesBackOncePerToolsClick_data();
    void comesBackOncePerToolsClick();

private:
    toolkit::Timer *timer(const char *name) { return m_main->findChild<toolkit::Timer *>(QLatin1String(name)); }
    QString label(const char *name) { return m_main->findChild<toolkit::Label *>(QLatin1String(name))->text(); }
    // Steps that wait for the message, check it while the main window runs on, and close it.
    void answerMessage(Steps &steps, ShowCounter &counter);

    std::unique_ptr<MainWindow> m_main;
};

// Only queues the steps, which run later from the event loop. They hold the counter by reference,
// so it must outlive them: callers declare it before the steps. The day is shared because it is
// written and read after this function has returned. If the label reads 5 when the message
// appears, the second step waits for 7 or more.
void TestWelcome::answerMessage(Steps &steps, ShowCounter &counter)
{
    auto day = std::make_shared<QString>();
    steps.then(QStringLiteral("the message is up"), messageUp, [this, day] { *day = label("day"); })
        .then(QStringLiteral("two clock ticks behind the message"),
              [this, day] { return label("day").toInt() >= day->toInt() + 2; },
              [this, &counter] {
                  // Still enabled, but its ticks wait: no second message, no second show.
                  QVERIFY(timer("welcome")->isEnabled());
                  QCOMPARE(counter.shown, 1);
                  QCOMPARE(toolkit::modality::front(), topLevel<MessageWindow>());
                  // Comes last, since the checks above need the message still open. A failing
                  // check returns from this lambda, skipping the click.
                  click(topLevel<MessageWindow>(), layout::MessageOk);
              });
}

void TestWelcome::greetsOnceAtStartUp()
{
    ShowCounter counter;
    m_main = std::make_unique<MainWindow>();
    Steps steps;
    answerMessage(steps, counter);
    // Started before the window shows, so the steps are already waiting when the message comes up.
    steps.start();
    m_main->show();
    // The timer is still enabled while the message is up, so its going off marks the end of the
    // greeting.
    QTRY_VERIFY_WITH_TIMEOUT(!timer("welcome")->isEnabled(), WaitMs);
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(!messageUp());
    QCOMPARE(counter.shown, 1);

    const MessageWindow *msg = topLevel<MessageWindow>();
    QCOMPARE(msg->cpt()->text(), QStringLiteral("TELVARO"));
    const QStringList lines = msg->txt()->text().split(QChar(10));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Toto je TOP SECRET pracovní verze, spousta věcí nefunguje!"));
    // Counts UTF-16 units, one per accented letter here. A source read in the wrong encoding could
    // garble both texts alike, but would change this length.
    QCOMPARE(lines[0].size(), 58);
    QVERIFY(lines[1].contains(QStringLiteral("Grafika")) && lines[1].contains(QStringLiteral("2026")));

    // None comes unasked while the clock runs on.
    const int day = label("day").toInt();
    QTRY_VERIFY_WITH_TIMEOUT(label("day").toInt() >= day + 3, WaitMs);
    QCOMPARE(counter.shown, 1);
    m_main.reset();
}

void TestWelcome::comesBackOncePerToolsClick_data()
{
    QTest::addColumn<int>("clicks");
    QTest::newRow("one click") << 1;
    // Both rows expect a single showing in total: two clicks this close together count as one.
    QTest::newRow("two clicks before the next tick") << 2;
}

void TestWelcome::comesBackOncePerToolsClick()
{
    QFETCH(int, clicks);
    ShowCounter counter;
    m_main = std::make_unique<MainWindow>();
    timer("welcome")->setEnabled(false); // only the clicks bring the message
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));

    Steps steps;
    answerMessage(steps, counter);
    steps.start();
    for (int n = 0; n < clicks; ++n)
        click(m_main.get(), layout::Image3);
    // Both halves are needed: the timer is already off before the clicks, and the count reaches 1
    // while the message is still open.
    QTRY_VERIFY_WITH_TIMEOUT(counter.shown == 1 && !timer("welcome")->isEnabled(), WaitMs);
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(!messageUp());

    const int day = label("day").toInt();
    // Three more days, say from 12 to 15, give a second showing time to turn up.
    QTRY_VERIFY_WITH_TIMEOUT(label("day").toInt() >= day + 3, WaitMs);
    QCOMPARE(counter.shown, 1);
    m_main.reset();
}

QTEST_MAIN(TestWelcome)
#include "tst_welcome.moc"
