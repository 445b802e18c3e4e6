// What assistive tools see of the skinned windows through Qt's accessibility interfaces:
// English names and roles of every control and readout, the clock as a readable time and
// date, the current time scale as the checked choice, and actions that work the controls
// as a click would, except while another window is modal.
#include "accessibility.h"
#include "closeupwindow.h"
#include "mainwindow.h"
#include "messagewindow.h"
#include "modalsteps.h"
#include "offscreen.h"

#include <QAccessible>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(QAccessible::Role)
Q_DECLARE_METATYPE(TimeScale)

namespace {

QAccessibleInterface *accessible(QWidget *window, const QString &element)
{
    QObject *object = element.isEmpty() ? static_cast<QObject *>(window) : window->findChild<QWidget *>(element);
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

QString nameOf(QWidget *window, const QString &element)
{
    QAccessibleInterface *iface = accessible(window, element);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

bool isChecked(QWidget *window, const char *element)
{
    return accessible(window, QLatin1String(element))->state().checked;
}

void press(QWidget *window, const QString &element)
{
    QAccessibleInterface *iface = accessible(window, element);
    QVERIFY(iface);
    QVERIFY(iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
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

// A main window whose timers tick only when the test says.
std::unique_ptr<MainWindow> quietMainWindow()
{
    auto window = std::make_unique<MainWindow>();
    for (auto *timer : window->findChildren<toolkit::Timer *>())
        timer->setEnabled(false);
    window->Form_Load();
    return window;
}

const QString MessageText = QStringLiteral("Two lines\nof text");

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void elementHasEnglishNameAndRole_data();
    void elementHasEnglishNameAndRole();
    void everyHotspotAndLabelIsNamed();
    void clockReadsAsTimeAndDate_data();
    void clockReadsAsTimeAndDate();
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
    QAccessible::setActive(true);
    m_main = quietMainWindow();
    m_msg = std::make_unique<MessageWindow>();
    m_msg->cpt()->setText(QStringLiteral("TELVARO"));
    m_msg->txt()->setText(MessageText);
    m_zoom = std::make_unique<CloseUpWindow>();
}

void TestAccessibility::cleanupTestCase()
{
    m_zoom.reset();
    m_msg.reset();
    m_main.reset();
}

void TestAccessibility::elementHasEnglishNameAndRole_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("element"); // empty: the window itself
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    using R = QAccessible::Role;
    const struct {
        const char *window, *element, *name;
        R role;
    } rows[] = {
        {"main", "", "Orrery", R::Window},
        {"main", "seca", "10 seconds per tick", R::RadioButton},
        {"main", "mina", "10 minutes per tick", R::RadioButton},
        {"main", "daya", "1 day per tick", R::RadioButton},
        {"main", "Image1", "Close", R::Button},
        {"main", "Image2", "Minimise", R::Button},
        {"main", "Image3", "Show the welcome message", R::Button},
        {"main", "pl4i", "Close-up of the fourth planet", R::Button},
        {"main", "hrs", "Hours", R::StaticText},
        {"main", "min", "Minutes", R::StaticText},
        {"main", "sec", "Seconds", R::StaticText},
        {"main", "day", "Day", R::StaticText},
        {"main", "month", "Month", R::StaticText},
        {"main", "year", "Year", R::StaticText},
        {"main", "sun", "Sun", R::Graphic},
        {"main", "pl3", "Third planet", R::Graphic},
        {"msg", "", "TELVARO", R::AlertMessage},
        {"msg", "Image2", "OK", R::Button},
        {"msg", "Image1", "Close", R::Button},
        {"msg", "Image3", "TELVARO", R::TitleBar},
        {"msg", "cpt", "TELVARO", R::StaticText},
        {"msg", "txt", "Two lines\nof text", R::StaticText},
        {"msg", "i", "Warning sign", R::Animation},
        {"zoom", "", "Close-up of the fourth planet", R::Window},
        {"zoom", "Image1", "Close", R::Button},
        {"zoom", "Image2", "Minimise", R::Button},
        {"zoom", "pl4i", "Back", R::Button},
        {"zoom", "anim", "Turning fourth planet", R::Animation},
        {"zoom", "Picture1", "Surface of the fourth planet", R::Graphic},
    };
    for (const auto &row : rows) {
        QTest::addRow("%s %s", row.window, *row.element ? row.element : "window")
            << QString::fromLatin1(row.window) << QString::fromLatin1(row.element) << QString::fromUtf8(row.name)
            << row.role;
    }
}

void TestAccessibility::elementHasEnglishNameAndRole()
{
    QFETCH(QString, window);
    QFETCH(QString, element);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QAccessibleInterface *iface = accessible(this->window(window), element);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->role(), role);
    // Controls are worked by their action, everything else has none.
    const bool control = role == QAccessible::Button || role == QAccessible::RadioButton;
    QCOMPARE(iface->actionInterface() && !iface->actionInterface()->actionNames().isEmpty(), control);
}

// A hotspot is a picture element without a picture: invisible, so it must have a name.
void TestAccessibility::everyHotspotAndLabelIsNamed()
{
    for (const char *which : {"main", "msg", "zoom"}) {
        QWidget *w = window(QLatin1String(which));
        QVERIFY(!nameOf(w, QString()).isEmpty());
        for (auto *picture : w->findChildren<toolkit::Picture *>()) {
            if (!picture->picture().isNull() || picture->isHidden())
                continue;
            QVERIFY2(!nameOf(w, picture->objectName()).isEmpty(), qPrintable(picture->objectName()));
        }
        for (auto *label : w->findChildren<toolkit::Label *>()) {
            QAccessibleInterface *iface = accessible(w, label->objectName());
            QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(label->objectName()));
            QCOMPARE(iface->text(QAccessible::Value), label->text());
        }
    }
}

void TestAccessibility::clockReadsAsTimeAndDate_data()
{
    QTest::addColumn<QString>("scale"); // the choice pressed first, or none
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("hours"); // as the label shows it
    QTest::newRow("at start") << QString() << 0 << "Time 0:00:00, day 1, month 1, year 4000" << "0";
    QTest::newRow("a day") << QString() << 1 << "Time 0:00:00, day 2, month 1, year 4000" << "0";
    QTest::newRow("30 days") << QString() << 30 << "Time 0:00:00, day 1, month 2, year 4000" << "0";
    QTest::newRow("10 seconds") << "seca" << 1 << "Time 0:00:10, day 1, month 1, year 4000" << "0";
    QTest::newRow("70 minutes") << "mina" << 7 << "Time 01:10:00, day 1, month 1, year 4000" << "01";
}

void TestAccessibility::clockReadsAsTimeAndDate()
{
    QFETCH(QString, scale);
    QFETCH(int, ticks);
    QFETCH(QString, reading);
    QFETCH(QString, hours);
    const auto main = quietMainWindow();
    QAccessibleInterface *clock = accessible(main.get(), QString());
    const QString before = clock->text(QAccessible::Description);
    if (!scale.isEmpty())
        press(main.get(), scale);
    for (int n = 0; n < ticks; ++n)
        main->time_Timer();
    QCOMPARE(clock->text(QAccessible::Description), reading);
    if (ticks > 0)
        QVERIFY(clock->text(QAccessible::Description) != before);
    QCOMPARE(accessible(main.get(), QStringLiteral("hrs"))->text(QAccessible::Value), hours);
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
    const auto main = quietMainWindow();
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
    const auto main = quietMainWindow();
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
    const auto main = quietMainWindow();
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
    const auto main = quietMainWindow();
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
