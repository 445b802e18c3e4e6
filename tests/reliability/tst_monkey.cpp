// Random mouse input against the real windows, seeded and replayable, with every timer's
// handler also called fast-forwarded between the events. After every event the main
// window's invariants must hold and at most the one expected modal window may be up.
//
// Replay a run: ORRERY_MONKEY_SEED=<seed> [ORRERY_MONKEY_ACTIONS=<count>] tst_monkey
// The random stream is the same; where the real timers fall between the events is not.
#include "closeupwindow.h"
#include "invariants.h"
#include "layout.h"
#include "mainwindow.h"
#include "messagewindow.h"
#include "modalsteps.h"
#include "offscreen.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int DefaultActions = 30000; // per seed
constexpr quint32 DefaultSeeds[] = {1, 4000, 20260, 777777};
constexpr int FinishLimitMs = 25 * 60 * 1000;
constexpr int RecentActions = 40; // shown with a failure

// A place worth hitting more often than chance would, in client coordinates.
struct Spot {
    const char *name;
    QRect rect;
    int weight;
};

// Image3 reaches one pixel left of the client area; only its inside takes the mouse.
const std::vector<Spot> MainSpots = {
    {"seca", layout::ScaleButtons[layout::Seconds].rect, 4},
    {"mina", layout::ScaleButtons[layout::Minutes].rect, 4},
    {"daya", layout::ScaleButtons[layout::Days].rect, 4},
    {"Image3", layout::ToolsBox & layout::MainClient, 3},
    {"pl4i", layout::LegendIcons[3], 5},
    {"Image2", layout::MinimiseBox, 2},
};
const std::vector<Spot> MessageSpots = {
    {"Image1", layout::MessageCloseBox, 3}, {"Image2", layout::MessageOkBox, 3},
    {"Image3", layout::MessageTitleStrip, 3}, {"i", layout::MessageSign, 1},
    {"txt", layout::MessageText, 1},
};
const std::vector<Spot> CloseUpSpots = {
    {"pl4i", layout::LegendIcons[3], 5},
    {"Image2", layout::MinimiseBox, 2},
    {"pl1i", layout::LegendIcons[0], 1},
};
// The close controls end the whole program: that is tested in a child process elsewhere.
const QRect EndingClose = layout::CloseBox;

enum class Kind { Press, Release, Click, DoubleClick };

struct Action {
    Kind kind;
    Qt::MouseButton button;
    QString window;
    QPoint at; // window coordinates
    QString spot;
};

QString describe(const Action &a)
{
    const char *kinds[] = {"press", "release", "click", "double-click"};
    const char *button = a.button == Qt::LeftButton ? "left" : a.button == Qt::RightButton ? "right" : "middle";
    return QStringLiteral("%1 %2 on %3 at (%4, %5)%6")
        .arg(QLatin1String(kinds[int(a.kind)]), QLatin1String(button), a.window)
        .arg(a.at.x())
        .arg(a.at.y())
        .arg(a.spot.isEmpty() ? QString() : QStringLiteral(" [") + a.spot + u']');
}

int modalShows()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<toolkit::Window *>(widget);
        count += window && toolkit::modality::isShowing(*window) ? 1 : 0;
    }
    return count;
}

// Counts what the real event loop delivers: timer events by the timer's interval, the
// events that tell a window whether it is on screen (ticks that waited while nobody saw the
// program run in their handling), and the showings of the secondary windows.
class Observer : public QObject
{
public:
    Observer() { qApp->installEventFilter(this); }
    ~Observer() override { qApp->removeEventFilter(this); }

    std::map<int, long> realTicks; // by interval, ms
    long timerEvents = 0;
    long screenEvents = 0;
    int messageShows = 0;
    int closeUpShows = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            ++timerEvents;
            if (auto *timer = qobject_cast<QTimer *>(watched))
                ++realTicks[timer->interval()];
        } else if (event->type() == QEvent::Expose || event->type() == QEvent::WindowStateChange) {
            ++screenEvents;
        } else if (event->type() == QEvent::Show) {
            if (qobject_cast<MessageWindow *>(watched))
                ++messageShows;
            else if (qobject_cast<CloseUpWindow *>(watched))
                ++closeUpShows;
        }
        return false;
    }
};

// The monkey: one step per posted call, so that it keeps stepping inside every nested loop
// of a modal show. QTest ends every mouse event with processEvents(); a step that finds
// itself called from there, and not from a newly opened modal show, steps aside.
class Monkey
{
public:
    Monkey(MainWindow *main, quint32 seed, int actions)
        : m_main(main), m_probe(main), m_random(seed), m_seed(seed), m_budget(actions)
    {
    }

    void start() { schedule(); }
    bool done() const { return m_done; }
    int actions() const { return m_actions; }
    QString failure() const { return m_failure; }
    int switches() const { return m_switches; }
    int switchesCompared() const { return m_switchesCompared; }
    int bothUp() const { return m_bothUp; }
    long directTicks() const { return m_directTicks; }
    const Observer &observer() const { return m_observer; }

private:
    void schedule()
    {
        if (m_pending || m_done)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(qApp, [this] { step(); }, Qt::QueuedConnection);
    }

    void step()
    {
        m_pending = false;
        if (m_done)
            return;
        if (!m_running.empty() && modalShows() <= m_running.back()) {
            schedule(); // inside QTest's processEvents: later
            return;
        }
        if (m_actions >= m_budget) {
            finish();
            return;
        }
        fastForward();
        if (!check(QStringLiteral("after the fast-forwarded ticks")))
            return;

        const Action action = pick();
        const Ratios before = ratiosOf(m_main->orbits());
        const TimeScale scaleBefore = m_main->timeScale();
        const long timerEventsBefore = m_observer.timerEvents;
        const long screenEventsBefore = m_observer.screenEvents;
        const long stepsBefore = m_steps;
        ++m_steps;
        ++m_actions;
        m_recent.push_back(describe(action));
        if (m_recent.size() > RecentActions)
            m_recent.erase(m_recent.begin());

        schedule(); // before acting: the action may open a modal show and stay in it
        m_running.push_back(modalShows());
        perform(action);
        m_running.pop_back();

        if (m_main->timeScale() != scaleBefore)
            ++m_switches;
        // Nothing but a switch changes the table, and a switch keeps every ratio. Other steps
        // or real ticks that ran while this action was under way have moved the bodies on.
        if (m_steps == stepsBefore + 1 && m_observer.timerEvents == timerEventsBefore
            && m_observer.screenEvents == screenEventsBefore) {
            if (m_main->timeScale() != scaleBefore)
                ++m_switchesCompared;
            const QString moved = ratioFault(before, ratiosOf(m_main->orbits()));
            if (!moved.isEmpty() && !fail(moved))
                return;
        }
        check(QStringLiteral("after the action"));
    }

    // The handlers of every timer, called directly a random number of times.
    void fastForward()
    {
        MessageWindow *msg = topLevel<MessageWindow>();
        CloseUpWindow *zoom = topLevel<CloseUpWindow>();
        const int ticks = std::uniform_int_distribution<int>(0, 24)(m_random);
        for (int n = 0; n < ticks; ++n) {
            switch (std::uniform_int_distribution<int>(0, 7)(m_random)) {
            case 0:
            case 1:
            case 2:
            case 3:
                toolkit::dispatch([this] { m_main->Timer1_Timer(); });
                break;
            case 4:
            case 5:
                toolkit::dispatch([this] { m_main->time_Timer(); });
                break;
            case 6:
                if (msg)
                    toolkit::dispatch([msg] { msg->p_Timer(); });
                break;
            default:
                if (zoom)
                    toolkit::dispatch([zoom] { zoom->Timer1_Timer(); });
                break;
            }
            ++m_directTicks;
        }
    }

    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }

    template <class T>
    T among(const std::vector<T> &items)
    {
        return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(m_random)];
    }

    Action pick()
    {
        // Mostly the window on top; now and then one the modal show blocks.
        toolkit::Window *target = toolkit::modality::front();
        if (!target || !target->isVisible())
            target = m_main;
        if (chance(0.03)) {
            std::vector<toolkit::Window *> others;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<toolkit::Window *>(widget);
                if (window && window != target && window->isVisible())
                    others.push_back(window);
            }
            if (!others.empty())
                target = among(others);
        }

        Action action;
        action.window = QString::fromLatin1(target->metaObject()->className());
        const std::vector<Spot> &spots = qobject_cast<MessageWindow *>(target) ? MessageSpots
                                         : qobject_cast<CloseUpWindow *>(target) ? CloseUpSpots
                                                                                   : MainSpots;
        const bool endsProgram = !qobject_cast<MessageWindow *>(target);
        const QRect clientRect = target->clientRect();
        const QPoint client = clientRect.topLeft();
        const QRect forbidden = EndingClose.translated(client);
        const QRect windowRect(QPoint(0, 0), target->size());
        do {
            action.spot.clear();
            if (chance(0.55)) {
                int total = 0;
                for (const Spot &spot : spots)
                    total += spot.weight;
                int roll = std::uniform_int_distribution<int>(0, total - 1)(m_random);
                const Spot *chosen = &spots.front();
                for (const Spot &spot : spots) {
                    if (roll < spot.weight) {
                        chosen = &spot;
                        break;
                    }
                    roll -= spot.weight;
                }
                // A little past the edges too: the near misses must do nothing.
                const QRect area = chosen->rect.translated(client).adjusted(-2, -2, 2, 2) & clientRect;
                action.at = {std::uniform_int_distribution<int>(area.left(), area.right())(m_random),
                             std::uniform_int_distribution<int>(area.top(), area.bottom())(m_random)};
                action.spot = QLatin1String(chosen->name);
            } else {
                action.at = {std::uniform_int_distribution<int>(0, windowRect.width() - 1)(m_random),
                             std::uniform_int_distribution<int>(0, windowRect.height() - 1)(m_random)};
            }
        } while (endsProgram && forbidden.contains(action.at));

        const int button = std::uniform_int_distribution<int>(0, 9)(m_random);
        action.button = button < 6 ? Qt::LeftButton : button < 8 ? Qt::RightButton : Qt::MiddleButton;
        const int kind = std::uniform_int_distribution<int>(0, 9)(m_random);
        action.kind = kind < 4 ? Kind::Click : kind < 6 ? Kind::DoubleClick : kind < 8 ? Kind::Press : Kind::Release;
        // The double-click on the legend icon opens and closes the close-up window: more of them.
        if (action.spot == QLatin1String("pl4i") && chance(0.3)) {
            action.kind = Kind::DoubleClick;
            action.button = Qt::LeftButton;
        }
        m_target = target;
        return action;
    }

    void perform(const Action &action)
    {
        QWindow *handle = m_target->windowHandle();
        if (!handle)
            return;
        switch (action.kind) {
        case Kind::Press:
            QTest::mousePress(handle, action.button, {}, action.at);
            break;
        case Kind::Release:
            QTest::mouseRelease(handle, action.button, {}, action.at);
            break;
        case Kind::Click:
            QTest::mouseClick(handle, action.button, {}, action.at);
            break;
        case Kind::DoubleClick:
            QTest::mouseDClick(handle, action.button, {}, action.at);
            break;
        }
    }

    bool check(const QString &when)
    {
        if (toolkit::isEnding())
            return fail(QStringLiteral("the program ended (exit code %1) %2").arg(toolkit::exitCode()).arg(when));
        QString found = m_probe.fault();
        if (found.isEmpty())
            found = modalFault();
        if (!found.isEmpty())
            return fail(found + u' ' + when);
        if (topLevel<MessageWindow>() && topLevel<CloseUpWindow>() && topLevel<MessageWindow>()->isVisible()
            && topLevel<CloseUpWindow>()->isVisible())
            ++m_bothUp;
        for (const auto *window : {static_cast<const QObject *>(topLevel<MessageWindow>()),
                                   static_cast<const QObject *>(topLevel<CloseUpWindow>())}) {
            if (const auto *msg = qobject_cast<const MessageWindow *>(window); msg && msg->frame() > 3)
                return fail(QStringLiteral("message sign frame %1 between ticks").arg(msg->frame()));
            if (const auto *zoom = qobject_cast<const CloseUpWindow *>(window); zoom && zoom->frame() > 3)
                return fail(QStringLiteral("close-up planet frame %1 between ticks").arg(zoom->frame()));
        }
        return true;
    }

    bool fail(const QString &what)
    {
        m_failure = QStringLiteral("seed %1, action %2 of %3: %4\nreplay: ORRERY_MONKEY_SEED=%1 "
                                   "ORRERY_MONKEY_ACTIONS=%3 tst_monkey\nlast actions, the latest last:\n  %5")
                        .arg(m_seed)
                        .arg(m_actions)
                        .arg(m_budget)
                        .arg(what, m_recent.join(QStringLiteral("\n  ")));
        finish();
        return false;
    }

    // No new message may come; every modal show ends, so that the calls blocked in them return.
    void finish()
    {
        m_done = true;
        if (auto *welcome = m_main->findChild<toolkit::Timer *>(QStringLiteral("welcome")))
            welcome->setEnabled(false);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<toolkit::Window *>(widget);
            if (window && toolkit::modality::isShowing(*window))
                window->hide();
        }
    }

    MainWindow *m_main;
    MainProbe m_probe;
    Observer m_observer;
    std::mt19937 m_random;
    quint32 m_seed;
    int m_budget;
    int m_actions = 0;
    long m_steps = 0;
    long m_directTicks = 0;
    int m_switches = 0;
    int m_switchesCompared = 0; // switches with the ratios compared across them
    int m_bothUp = 0;
    bool m_pending = false;
    bool m_done = false;
    std::vector<int> m_running; // modal shows under way when each running action began
    toolkit::Window *m_target = nullptr;
    QStringList m_recent;
    QString m_failure;
};

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class TestMonkey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void randomMouseKeepsInvariants_data();
    void randomMouseKeepsInvariants();
};

void TestMonkey::randomMouseKeepsInvariants_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("actions");
    const int actions = envInt("ORRERY_MONKEY_ACTIONS", DefaultActions);
    if (qEnvironmentVariableIsSet("ORRERY_MONKEY_SEED")) {
        const quint32 seed = qEnvironmentVariable("ORRERY_MONKEY_SEED").toUInt();
        QTest::addRow("seed %u", seed) << seed << actions;
        return;
    }
    for (quint32 seed : DefaultSeeds)
        QTest::addRow("seed %u", seed) << seed << actions;
}

void TestMonkey::randomMouseKeepsInvariants()
{
    QFETCH(quint32, seed);
    QFETCH(int, actions);

    // No waiting before the monkey runs: the welcome message may come up at any event loop
    // from here on, and only the monkey's steps can answer it.
    auto main = std::make_unique<MainWindow>();
    main->show();
    // One orbit tick puts every body on its orbit, where the invariants expect it.
    toolkit::dispatch([&] { main->Timer1_Timer(); });
    const QString atStart = MainProbe(main.get()).fault();
    QVERIFY2(atStart.isEmpty(), qPrintable(atStart));

    Monkey monkey(main.get(), seed, actions);
    monkey.start();
    QTRY_VERIFY_WITH_TIMEOUT(monkey.done(), FinishLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(modalShows(), 0, 20000);

    const Observer &seen = monkey.observer();
    QString ticks;
    for (const auto &[interval, count] : seen.realTicks)
        ticks += QStringLiteral(" %1ms:%2").arg(interval).arg(count);
    qInfo("seed %u: %d actions, %ld direct ticks, %d switches (%d with ratios compared), %d message and %d close-up showings, "
          "%d checks with both up; real timer events by interval:%s",
          seed, monkey.actions(), monkey.directTicks(), monkey.switches(), monkey.switchesCompared(), seen.messageShows, seen.closeUpShows,
          monkey.bothUp(), qPrintable(ticks));
    if (!monkey.failure().isEmpty())
        qWarning("%s", qPrintable(monkey.failure())); // in full: a test message is cut short
    QVERIFY2(monkey.failure().isEmpty(), qPrintable(monkey.failure().section(u'\n', 0, 1)));
    QVERIFY(!toolkit::isEnding());
    QCOMPARE(monkey.actions(), actions);
    const QString atEnd = MainProbe(main.get()).fault() + modalFault();
    QVERIFY2(atEnd.isEmpty(), qPrintable(atEnd));
    // The run reached what it is biased towards.
    QVERIFY(monkey.switchesCompared() > 0);
    QVERIFY(seen.messageShows > 0);
    QVERIFY(seen.closeUpShows > 0);
}

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
