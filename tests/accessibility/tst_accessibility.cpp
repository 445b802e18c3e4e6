// What assistive tools see of the skinned windows through Qt's accessibility interfaces:
// a tree of English names and roles of every control, readout and body, without decoration,
// the clock fields with their values, the current time scale as the checked choice, and
// actions that work the controls as a click would, except while another window is modal.
#include "accessibility.h"
#include "closeupwindow.h"
#include "mainwindow.h"
#include "messagewindow.h"
#include "modalsteps.h"
#include "offscreen.h"
#include "quietmainwindow.h"

#include <QAccessible>
#include <QTest>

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
    void clockFieldsReadTheirValues_data();
    void clockFieldsReadTheirValues();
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
    // In reading order: the controls as Tab goes round them, then the readouts as a person
    // reads them, the clock from the hours to the year; the skin's pictures, the legend's
    // icons, the outlines, the frame holders and the message's caption strip are decoration
    // and not there.
    QTest::newRow("main") << "main" << "Orrery" << QAccessible::Window
                          << QStringList{"Button: Minimise",
                                         "Button: Close",
                                         "RadioButton: 10 seconds per tick",
                                         "RadioButton: 10 minutes per tick",
                                         "RadioButton: 1 day per tick",
                                         "Button: Show the welcome message",
                                         "Button: Close-up of the fourth planet",
                                         "StaticText: Hours",
                                         "StaticText: Minutes",
                                         "StaticText: Seconds",
                                         "StaticText: Day",
                                         "StaticText: Month",
                                         "StaticText: Year",
                                         "Graphic: Sun",
                                         "Graphic: First planet",
                                         "Graphic: Second planet",
                                         "Graphic: Third planet",
                                         "Graphic: Fourth planet",
                                         "Graphic: Fifth planet"};
    QTest::newRow("message") << "msg" << "TELVARO" << QAccessible::AlertMessage
                             << QStringList{"Button: Close", "Button: OK", "Animation: Warning sign",
                                            "StaticText: Two lines\nof text"};
    QTest::newRow("close-up") << "zoom" << "Close-up of the fourth planet" << QAccessible::Window
                              << QStringList{"Button: Minimise", "Button: Close", "Button: Back",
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
    QAccessibleInterface *iface = accessible(m_main.get(), QString());
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        const bool control = child->role() == QAccessible::Button || child->role() == QAccessible::RadioButton;
        QCOMPARE(child->actionInterface() && !child->actionInterface()->actionNames().isEmpty(), control);
        const auto *element = qobject_cast<const toolkit::Element *>(child->object());
        const QPoint inWindow = m_main->clientRect().topLeft() + element->pos();
        QCOMPARE(child->rect(), QRect(m_main->mapToGlobal(inWindow), element->size()));
        QCOMPARE(iface->childAt(child->rect().center().x(), child->rect().center().y())->object(),
                 child->object()); // nothing overlaps in the main window
    }
    m_main->hide();
}

void TestAccessibility::clockFieldsReadTheirValues_data()
{
    QTest::addColumn<QString>("scale"); // the choice pressed first, or none
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("values"); // hours, minutes, seconds, day, month, year
    QTest::newRow("at start") << QString() << 0 << QStringList{"0", "00", "00", "1", "1", "4000"};
    QTest::newRow("a day") << QString() << 1 << QStringList{"0", "00", "00", "2", "1", "4000"};
    QTest::newRow("30 days") << QString() << 30 << QStringList{"0", "00", "00", "1", "2", "4000"};
    QTest::newRow("10 seconds") << "seca" << 1 << QStringList{"0", "00", "10", "1", "1", "4000"};
    QTest::newRow("70 minutes") << "mina" << 7 << QStringList{"01", "10", "00", "1", "1", "4000"};
}

void TestAccessibility::clockFieldsReadTheirValues()
{
    QFETCH(QString, scale);
    QFETCH(int, ticks);
    QFETCH(QStringList, values);
    const auto main = loadedMainWindow();
    if (!scale.isEmpty())
        press(main.get(), scale);
    for (int n = 0; n < ticks; ++n)
        main->time_Timer();
    QStringList read;
    for (const char *field : {"hrs", "min", "sec", "day", "month", "year"})
        read << accessible(main.get(), QLatin1String(field))->text(QAccessible::Value);
    QCOMPARE(read, values);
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
// do nothing, as the mouse can do nothing there; the message's buttons dismiss it.
void TestAccessibility::messageButtonsDismissAndBlockTheMainWindow()
{
    QFETCH(QString, button);
    const auto main = loadedMainWindow();
    main->seca_Click();
    bool blocked = false;
    Steps steps;
    steps.then(QStringLiteral("message up"),
               [] { return shown<MessageWindow>() != nullptr; },
               [&] {
                   QAccessibleInterface *day = accessible(main.get(), QStringLiteral("daya"));
                   blocked = day->state().disabled && day->actionInterface()->actionNames().isEmpty();
                   day->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                   QAccessibleInterface *msgWindow = accessible(shown<MessageWindow>(), QString());
                   blocked = blocked && !msgWindow->state().disabled
                             && msgWindow->text(QAccessible::Description) == MessageText;
                   press(shown<MessageWindow>(), button);
               });
    steps.start();
    main->mymsg(QStringLiteral("TELVARO"), MessageText);
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(blocked);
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
