// The three windows side by side: what the window manager and the task bar are told of each,
// their timers, and where each secondary window declares its elements, bottom of the stack
// first. The main window's elements are checked with their faces in tst_mainwindow.
#include "closeupwindow.h"
#include "layout.h"
#include "mainwindow.h"
#include "messagewindow.h"
#include "offscreen.h"
#include "timerprobe.h"

#include <QScreen>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(Qt::WindowType)

namespace {

using namespace layout;

enum Kind { Main, Message, CloseUp };

std::unique_ptr<toolkit::Window> make(int kind)
{
    switch (Kind(kind)) {
    case Main:
        return std::make_unique<MainWindow>();
    case Message:
        return std::make_unique<MessageWindow>();
    case CloseUp:
        return std::make_unique<CloseUpWindow>();
    }
    return nullptr;
}

// Only the test ticks: no welcome message, no frame moves on while the test reads.
void stopTimers(toolkit::Window &window)
{
    for (toolkit::Timer *timer : window.findChildren<toolkit::Timer *>())
        timer->setEnabled(false);
}

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void windowSettings_data();
    void windowSettings();
    void elementRectangles_data();
    void elementRectangles();
    void elementsStackInDeclaredOrder_data();
    void elementsStackInDeclaredOrder();
};

void TestWindows::windowSettings_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("client");
    QTest::addColumn<Qt::WindowType>("type");
    QTest::addColumn<QStringList>("timers"); // by name
    QTest::addColumn<QList<int>>("intervals"); // ms

    const QRect framed = MainClient.translated(MainFrame, MainFrame);
    // A task-bar entry, to restore it from: not a tool window.
    QTest::newRow("main") << int(Main) << MainSize << framed << Qt::Window
                          << QStringList{"time", "welcome", "Timer1"} << QList<int>{250, 1, 50};
    // To window managers a dialog, without a task-bar entry.
    QTest::newRow("message") << int(Message) << MessageSize << QRect(QPoint(), MessageSize) << Qt::Dialog
                             << QStringList{"p"} << QList<int>{100};
    QTest::newRow("close-up") << int(CloseUp) << MainSize << framed << Qt::Window << QStringList{"Timer1"}
                              << QList<int>{80};
}

// Fixed in size, frameless, titled for task bars and task switchers, centred at the first
// showing; every timer enabled from the start (each ticks from the window's first frame on).
void TestWindows::windowSettings()
{
    QFETCH(int, kind);
    QFETCH(QSize, size);
    QFETCH(QRect, client);
    QFETCH(Qt::WindowType, type);
    QFETCH(QStringList, timers);
    QFETCH(QList<int>, intervals);

    const std::unique_ptr<toolkit::Window> w = make(kind);
    QCOMPARE(w->findChildren<toolkit::Timer *>().size(), timers.size());
    for (int n = 0; n < timers.size(); ++n) {
        const auto *timer = w->findChild<toolkit::Timer *>(timers[n]);
        QVERIFY2(timer, qPrintable(timers[n]));
        QCOMPARE(toolkit::TimerProbe::interval(timer), intervals[n]);
        QVERIFY(timer->isEnabled());
    }
    QVERIFY(!w->isVisible());

    QCOMPARE(w->size(), size);
    QCOMPARE(w->minimumSize(), size);
    QCOMPARE(w->maximumSize(), size);
    QCOMPARE(w->clientRect(), client);
    QCOMPARE(w->windowTitle(), QStringLiteral("Orrery"));
    QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w->windowType(), type);

    stopTimers(*w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->windowState(), Qt::WindowNoState);
    QVERIFY2(isCentred(w.get()), qPrintable(QStringLiteral("at %1,%2 on a %3x%4 screen")
                                                .arg(w->frameGeometry().x())
                                                .arg(w->frameGeometry().y())
                                                .arg(QGuiApplication::primaryScreen()->geometry().width())
                                                .arg(QGuiApplication::primaryScreen()->geometry().height())));
}

void TestWindows::elementRectangles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect"); // a holder's position does not matter, only its size
    QTest::addColumn<bool>("holder"); // hidden, it holds a picture that another element shows
    QTest::addColumn<bool>("hasPicture");

    auto row = [](int kind, const char *name, QRect rect, bool holder, bool hasPicture) {
        QTest::addRow("%s, %s", kind == Message ? "message" : "close-up", name)
            << kind << QString::fromLatin1(name) << rect << holder << hasPicture;
    };
    row(Message, "Image3", MessageTitleStrip, false, false);
    row(Message, "txt", MessageText, false, false);
    row(Message, "cpt", MessageCaption, false, false);
    row(Message, "Image2", MessageOkBox, false, false);
    row(Message, "Image1", MessageCloseBox, false, false);
    for (const char *name : {"p4", "p3", "p2", "p1"})
        row(Message, name, MessageSign, true, true);
    row(Message, "i", MessageSign, false, false);

    row(CloseUp, "Picture1", ZoomSurface, false, false);
    for (const char *name : {"d4", "d3", "d2", "d1"})
        row(CloseUp, name, QRect(0, 0, 50, ZoomSurface.height()), true, true);
    for (const char *name : {"i4", "i3", "i2", "i1"})
        row(CloseUp, name, QRect(QPoint(), ZoomPlanetBox.size()), true, true);
    row(CloseUp, "anim", ZoomPlanetBox, false, false);
    row(CloseUp, "pl4i", LegendIcons[3], false, true);
    row(CloseUp, "pl1i", LegendIcons[0], false, true);
    row(CloseUp, "pl5i", LegendIcons[4], false, false);
    row(CloseUp, "pl3i", LegendIcons[2], false, false);
    row(CloseUp, "pl2i", LegendIcons[1], false, false);
    row(CloseUp, "Image2", MinimiseBox, false, false);
    row(CloseUp, "Image1", CloseBox, false, false);
}

void TestWindows::elementRectangles()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(bool, holder);
    QFETCH(bool, hasPicture);

    const std::unique_ptr<toolkit::Window> w = make(kind);
    stopTimers(*w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    auto *element = w->findChild<toolkit::Element *>(name);
    QVERIFY(element);
    QCOMPARE(element->container(), static_cast<toolkit::Container *>(w.get()));
    QCOMPARE(!element->isVisible(), holder);
    if (holder)
        QCOMPARE(element->size(), rect.size());
    else
        QCOMPARE(element->geometry(), rect);
    if (auto *pic = qobject_cast<toolkit::Picture *>(element)) {
        QCOMPARE(!pic->picture().isNull(), hasPicture);
        if (holder)
            QCOMPARE(pic->picture().size(), rect.size()); // every held picture is exactly its holder's size
    }
}

void TestWindows::elementsStackInDeclaredOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("topmostFirst");
    QTest::addColumn<QString>("panel");            // a panel among them, or none
    QTest::addColumn<QStringList>("panelElements"); // its own, bottom of its stack first

    QTest::newRow("message") << int(Message)
                             << QStringList{"Image3", "txt", "cpt", "Image2", "Image1", "p4", "p3", "p2", "p1", "i"}
                             << QString() << QStringList();
    QStringList columns;
    for (int n = 0; n < 14; ++n)
        columns.append(QStringLiteral("c(%1)").arg(n));
    QTest::newRow("close-up") << int(CloseUp)
                              << QStringList{"Picture1", "d4",   "d3",   "d2",   "d1",   "i4",     "i3",    "i2", "i1",
                                             "anim",     "pl4i", "pl1i", "pl5i", "pl3i", "pl2i", "Image2", "Image1"}
                              << QStringLiteral("Picture1") << columns;
}

void TestWindows::elementsStackInDeclaredOrder()
{
    QFETCH(int, kind);
    QFETCH(QStringList, topmostFirst);
    QFETCH(QString, panel);
    QFETCH(QStringList, panelElements);

    const std::unique_ptr<toolkit::Window> w = make(kind);
    QStringList stacked; // the elements run from the bottom of the stack upwards
    for (const toolkit::Element *element : w->elements()) {
        if (topmostFirst.contains(element->objectName()))
            stacked.prepend(element->objectName());
    }
    QCOMPARE(stacked, topmostFirst);

    if (panel.isEmpty())
        return;
    QStringList own;
    for (const toolkit::Element *element : w->findChild<toolkit::Panel *>(panel)->elements())
        own.append(element->objectName());
    QCOMPARE(own, panelElements);
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
