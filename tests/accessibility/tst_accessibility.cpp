// What assistive tools see of the skinned windows through Qt's accessibility interfaces:
// a tree of English names and roles of every control, the clock, the time scale's group and
// the porthole as one picture, without decoration; the clock read as a sentence, each number
// after what it is; the current time scale as the checked choice; the message's text given
// once; and actions that work the controls as a click would, except while another window is
// modal.
#include "accessibility.h"
#include "closeupwindow.h"
#include "mainwindow.h"
#include "messagewindow.h"
#include "modalsteps.h"
#include "offscreen.h"
#include "quietmainwindow.h"

#include <QAccessible>
#include <QTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(QAccessible::Role)
Q_DECLARE_METATYPE(TimeScale)

namespace {

QAccessibleInterface *accessible(QWidget *window, const QString &element)
{
    QObject *object = element.isEmpty() ? static_cast<QObject *>(window) : window->findChild<QObject *>(element);
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

bool isChecked(QWidget *window, const char *element)
{
    return accessible(window, QLatin1String(element))->state().checked;
}

// The action runs from the event loop, as it does for a screen reader, whose request returns
// first; here it runs at once.
void press(QWidget *window, const QString &element)
{
    QAccessibleInterface *iface = accessible(window, element);
    QVERIFY(iface);
    QVERIFY(iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
}

// The shown window of a kind; the fixture keeps hidden ones of each kind too.
template <class W>
W *shown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *found = qobject_cast<W *>(widget);
        if (found && found->isVisible())
            return found;
    }
    return nullptr;
}

// A main window loaded without a show, whose timers tick only when the test says.
std::unique_ptr<MainWindow> loadedMainWindow()
{
    auto window = std::make_unique<QuietMainWindow>(QuietMainWindow::Ticks::ByHand);
    window->Form_Load();
    return window;
}

const QString MessageText = QStringLiteral("Two lines\nof text");

// How many of IFACE and the objects below it give TEXT, as their name, description or value.
int timesGiven(QAccessibleInterface *iface, const QString &text)
{
    int times = 0;
    for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
        if (iface->text(t) == text) {
            ++times;
            break;
        }
    }
    for (int i = 0; i < iface->childCount(); ++i)
        times += timesGiven(iface->child(i), text);
    return times;
}

// The tree below IFACE as "Role: name" lines, depth first, children indented.
void describe(QAccessibleInterface *iface, const QString &indent, QStringList &out)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        QVERIFY(child);
        QCOMPARE(child->parent()->object(), iface->object());
        QCOMPARE(iface->indexOfChild(child), i);
        out << indent + QString::fromLatin1(QAccessible::staticMetaObject.enumerator(
                                                  QAccessible::staticMetaObject.indexOfEnumerator("Role"))
                                                  .valueToKey(child->role()))
                   + QStringLiteral(": ") + child->text(QAccessible::Name);
        describe(child, indent + QStringLiteral("  "), out);
    }
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void treeHoldsControlsReadoutsAndBodies_data();
    void treeHoldsControlsReadoutsAndBodies();
    void controlsHaveAnActionAndTheirBounds();
    void clockReadsEachNumberAfterWhatItIs_data();
    void clockReadsEachNumberAfterWhatItIs();
    void currentTimeScaleIsTheCheckedChoice_data();
    void currentTimeScaleIsTheCheckedChoice();
    void messageButtonsDismissAndBlockTheMainWindow_data();
    void messageButtonsDismissAndBlockTheMainWindow();
    void fourthPlanetOpensCloseUpAndBackReturns();
    void welcomeButtonBringsTheMessageBack();

private:
    QWidget *window(const QString &which) const
    {
        if (which == QLatin1String("main"))
            return m_main.get();
        if (which == QLatin1String("msg"))
            return m_msg.get();
        return m_zoom.get();
    }

    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<MessageWindow> m_msg;
    std::unique_ptr<CloseUpWindow> m_zoom;
};

void TestAccessibility::initTestCase()
{
    dropRaiseWarnings();
    toolkit::installAccessibility();
    QAccessible::setActive(true);
    m_main = loadedMainWindow();
    m_msg = std::make_unique<MessageWindow>();
    m_msg->cpt()->setText(QStringLiteral("TELVARO"));
    m_msg->setWindowTitle(QStringLiteral("TELVARO"));
    m_msg->txt()->setText(MessageText);
    m_zoom = std::make_unique<CloseUpWindow>();
}

void TestAccessibility::cleanupTestCase()
{
    m_zoom.reset();
    m_msg.reset();
    m_main.reset();
}

void TestAccessibility::treeHoldsControlsReadoutsAndBodies_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name"); // of the window
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QStringList>("tree");
    // In reading order: the controls as Tab goes round them, the clock among them and the
    // time scale's choices in their named group, then the porthole, one picture for the sun
    // and the bodies that move in it. The clock's six fields, the skin's pictures, the
    // legend's icons, the outlines, the frame holders and the message's caption strip are
    // decoration and not there. A close box is named for what it does.
    QTest::newRow("main") << "main" << "Orrery" << QAccessible::Window
                          << QStringList{"Button: Minimise",
                                         "Button: Quit Orrery",
                                         "EditableText: Date and time",
                                         "Grouping: Time step",
                                         "  RadioButton: 10 seconds per tick",
                                         "  RadioButton: 10 minutes per tick",
                                         "  RadioButton: 1 day per tick",
                                         "Button: Show the welcome message",
                                         "Button: Close-up of the fourth planet",
                                         "Graphic: Porthole: the sun and five planets on their orbits"};
    QTest::newRow("message") << "msg" << "TELVARO" << QAccessible::AlertMessage
                             << QStringList{"Button: Close the message", "Button: OK", "Animation: Warning sign",
                                            "StaticText: Two lines\nof text"};
    QTest::newRow("close-up") << "zoom" << "Close-up of the fourth planet" << QAccessible::Window
                              << QStringList{"Button: Minimise", "Button: Quit Orrery", "Button: Back",
                                             "Animation: Turning fourth planet",
                                             "Graphic: Surface of the fourth planet"};
}

void TestAccessibility::treeHoldsControlsReadoutsAndBodies()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QStringList, tree);
    QAccessibleInterface *iface = accessible(this->window(window), QString());
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->role(), role);
    QStringList shown;
    describe(iface, QString(), shown);
    QCOMPARE(shown, tree);
}

// Controls are worked by their action, everything else has none; a control's bounds are where
// its hotspot is on the screen, so that a reader's pointer lands on it.
void TestAccessibility::controlsHaveAnActionAndTheirBounds()
{
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QAccessibleInterface *window = accessible(m_main.get(), QString());
    // The elements below IFACE; the point a reader asks about finds each through its parents.
    const std::function<void(QAccessibleInterface *)> check = [&](QAccessibleInterface *iface) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            QCOMPARE(iface->childAt(child->rect().center().x(), child->rect().center().y())->object(),
                     child->object()); // nothing overlaps in the main window
            const auto *element = qobject_cast<const toolkit::Element *>(child->object());
            if (!element) { // the time scale's group, round its choices
                check(child);
                continue;
            }
            const bool control = child->role() == QAccessible::Button || child->role() == QAccessible::RadioButton;
            QCOMPARE(child->actionInterface() && !child->actionInterface()->actionNames().isEmpty(), control);
            const QPoint inWindow = m_main->clientRect().topLeft() + element->pos();
            QCOMPARE(child->rect(), QRect(m_main->mapToGlobal(inWindow), element->size()));
        }
    };
    check(window);
    m_main->hide();
}

void TestAccessibility::clockReadsEachNumberAfterWhatItIs_data()
{
    QTest::addColumn<QString>("scale"); // the choice pressed first, or none
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("reading");
    QTest::newRow("at start") << QString() << 0 << "hour 0, minute 0, second 0, day 1, month 1, year 4000";
    QTest::newRow("a day") << QString() << 1 << "hour 0, minute 0, second 0, day 2, month 1, year 4000";
    QTest::newRow("30 days") << QString() << 30 << "hour 0, minute 0, second 0, day 1, month 2, year 4000";
    QTest::newRow("10 seconds") << "seca" << 1 << "hour 0, minute 0, second 10, day 1, month 1, year 4000";
    QTest::newRow("70 minutes") << "mina" << 7 << "hour 1, minute 10, second 0, day 1, month 1, year 4000";
    QTest::newRow("a year") << QString() << 360 << "hour 0, minute 0, second 0, day 1, month 1, year 4001";
}

// The clock is read when asked, afresh: its value and its text are what the fields show now.
void TestAccessibility::clockReadsEachNumberAfterWhatItIs()
{
    QFETCH(QString, scale);
    QFETCH(int, ticks);
    QFETCH(QString, reading);
    const auto main = loadedMainWindow();
    QAccessibleInterface *clock = accessible(main.get(), QStringLiteral("clock"));
    QVERIFY(clock->textInterface());
    QVERIFY(clock->state().readOnly && clock->state().focusable);
    if (!scale.isEmpty())
        press(main.get(), scale);
    for (int n = 0; n < ticks; ++n)
        main->time_Timer();
    QCOMPARE(clock->text(QAccessible::Value), reading);
    QCOMPARE(clock->textInterface()->text(0, -1), reading);
    QCOMPARE(clock->textInterface()->characterCount(), reading.size());
}

void TestAccessibility::currentTimeScaleIsTheCheckedChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<TimeScale>("scale");
    QTest::newRow("10 seconds") << "seca" << TimeScale::Seconds;
    QTest::newRow("10 minutes") << "mina" << TimeScale::Minutes;
    QTest::newRow("1 day") << "daya" << TimeScale::Days;
}

void TestAccessibility::currentTimeScaleIsTheCheckedChoice()
{
    QFETCH(QString, choice);
    QFETCH(TimeScale, scale);
    const auto main = loadedMainWindow();
    QVERIFY(isChecked(main.get(), "daya"));
    QVERIFY(!isChecked(main.get(), "seca"));
    QVERIFY(!isChecked(main.get(), "mina"));
    // From another scale, so that every choice changes something.
    if (scale == TimeScale::Minutes)
        main->seca_Click();
    else
        main->mina_Click();
    press(main.get(), choice);
    QCOMPARE(main->timeScale(), scale);
    for (const char *other : {"seca", "mina", "daya"}) {
        QVERIFY(accessible(main.get(), QLatin1String(other))->state().checkable);
        QCOMPARE(isChecked(main.get(), other), choice == QLatin1String(other));
    }
}

void TestAccessibility::messageButtonsDismissAndBlockTheMainWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("OK") << "Image2";
    QTest::newRow("Close") << "Image1";
}

// While the message is up, the main window's controls are disabled and their actions
// do nothing, as the mouse can do nothing there; the message's buttons dismiss it. Its text is
// in its tree once, as its label's: a reader says whatever it finds there.
void TestAccessibility::messageButtonsDismissAndBlockTheMainWindow()
{
    QFETCH(QString, button);
    const auto main = loadedMainWindow();
    main->seca_Click();
    bool blocked = false;
    bool givenOnce = false;
    Steps steps;
    steps.then(QStringLiteral("message up"),
               [] { return shown<MessageWindow>() != nullptr; },
               [&] {
                   QAccessibleInterface *day = accessible(main.get(), QStringLiteral("daya"));
                   blocked = day->state().disabled && day->actionInterface()->actionNames().isEmpty();
                   day->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                   QAccessibleInterface *msgWindow = accessible(shown<MessageWindow>(), QString());
                   blocked = blocked && !msgWindow->state().disabled;
                   givenOnce = timesGiven(msgWindow, MessageText) == 1;
                   press(shown<MessageWindow>(), button);
               });
    steps.start();
    main->mymsg(QStringLiteral("TELVARO"), MessageText);
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(blocked);
    QVERIFY2(givenOnce, "the message's text is not given exactly once: a reader would say it as often");
    QCOMPARE(main->timeScale(), TimeScale::Seconds);
    QVERIFY(!shown<MessageWindow>());
    QVERIFY(!accessible(main.get(), QStringLiteral("daya"))->state().disabled);
}

void TestAccessibility::fourthPlanetOpensCloseUpAndBackReturns()
{
    const auto main = loadedMainWindow();
    Steps steps;
    steps.then(QStringLiteral("close-up up"),
               [] { return shown<CloseUpWindow>() != nullptr; },
               [] { press(shown<CloseUpWindow>(), QStringLiteral("pl4i")); });
    steps.start();
    press(main.get(), QStringLiteral("pl4i")); // returns once the close-up is hidden again
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(!shown<CloseUpWindow>());
}

void TestAccessibility::welcomeButtonBringsTheMessageBack()
{
    const auto main = loadedMainWindow();
    main->show(); // its timers tick from its first frame on
    bool dismissed = false;
    Steps steps;
    steps.then(QStringLiteral("message up"),
               [] { return shown<MessageWindow>() != nullptr; },
               [&] {
                   dismissed = true;
                   press(shown<MessageWindow>(), QStringLiteral("Image2"));
               });
    steps.start();
    press(main.get(), QStringLiteral("Image3"));
    QTRY_VERIFY_WITH_TIMEOUT(dismissed && !shown<MessageWindow>(), StepLimitMs);
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
