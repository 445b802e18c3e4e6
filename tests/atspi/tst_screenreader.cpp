// What a screen reader hears besides the tree: a label's text through the text interface, read
// when asked and never announced (a running clock would talk unasked), which time scale is
// checked, the element that has the keyboard, and actions whose request returns before the
// modal window they open.
#include "accessibility.h"
#include "mainwindow.h"
#include "modalsteps.h"
#include "mouse.h"
#include "toolkit.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <vector>

using toolkit::Label;
using toolkit::Picture;
using toolkit::Window;

namespace {

constexpr int Generous = 20000; // ms, the limit for every wait

struct Heard {
    QAccessible::Event type;
    const QObject *object;
    QString removed;
    QString inserted;
    qint64 at; // ms on the test's clock
};
std::vector<Heard> g_heard;
QElapsedTimer g_clock;

// Stands in for the platform's bridge: every event Qt would pass to a screen reader.
void hear(QAccessibleEvent *event)
{
    Heard heard{event->type(), event->object(), {}, {}, g_clock.elapsed()};
    if (event->type() == QAccessible::TextUpdated) {
        const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        heard.removed = update->textRemoved();
        heard.inserted = update->textInserted();
    }
    g_heard.push_back(heard);
}

std::vector<Heard> textUpdates(const QObject *object = nullptr)
{
    std::vector<Heard> out;
    for (const Heard &h : g_heard) {
        if (h.type == QAccessible::TextUpdated && (!object || h.object == object))
            out.push_back(h);
    }
    return out;
}

QFont font()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(19);
    return f;
}

// A window with a clock-like readout and a button and a key that change it as a user's switch
// does.
struct Fixture {
    Window window{QStringLiteral("Test"), QSize(300, 100), Window::Frame::None, Window::TaskBar::Entry};
    Label *readout = new Label(&window, {10, 10, 60, 60}, QStringLiteral("0"), font(), Qt::white, Qt::AlignHCenter);
    Picture *button = new Picture(&window, {200, 10, 50, 50});

    Fixture()
    {
        readout->setAccessible(QAccessible::StaticText, QStringLiteral("Hours"));
        button->setAccessible(QAccessible::Button, QStringLiteral("Reset"));
        button->setClickHandler([this] { readout->setText(QStringLiteral("00")); });
        window.keyboard().setKeyHandler(Qt::Key_Escape, [this] { readout->setText(QStringLiteral("00")); });
        window.show();
    }
};

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void labelGivesItsTextThroughTheTextInterface_data();
    void labelGivesItsTextThroughTheTextInterface();
    void textChangesAreReadWhenAskedNeverAnnounced_data();
    void textChangesAreReadWhenAskedNeverAnnounced();
    void switchingTheScaleTellsTheCheckedChoicesAlone();
    void defaultControlHasTheFocusWhileItsWindowIsActive_data();
    void defaultControlHasTheFocusWhileItsWindowIsActive();
    void actionRequestReturnsBeforeTheModalWindowItOpens();
};

// The platform's bridge to assistive tools is connected once Qt's accessibility is active;
// from then on the handler stands in for it.
void TestScreenReader::initTestCase()
{
    toolkit::installAccessibility();
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), Generous);
    QVERIFY(toolkit::assistiveToolsListen());
    QAccessible::installUpdateHandler(hear);
    g_clock.start();
}

void TestScreenReader::init()
{
    QAccessible::setActive(true);
    g_heard.clear();
}

void TestScreenReader::labelGivesItsTextThroughTheTextInterface_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("part");
    QTest::newRow("one digit") << "7" << 0 << -1 << "7";
    QTest::newRow("year") << "4000" << 1 << 3 << "00";
    QTest::newRow("two lines") << "Two lines\nof text" << 4 << 9 << "lines";
    QTest::newRow("past the end") << "12" << 1 << 50 << "2";
    QTest::newRow("empty") << "" << 0 << -1 << "";
}

// The value as text, with the rectangles of its characters inside the label on the screen
// (where a magnifier and a reader's pointer look).
void TestScreenReader::labelGivesItsTextThroughTheTextInterface()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, part);
    Fixture f;
    f.readout->setText(text);
    QAccessibleInterface *iface = accessible(f.readout);
    QAccessibleTextInterface *textInterface = iface->textInterface();
    QVERIFY(textInterface);
    QCOMPARE(textInterface->characterCount(), text.size());
    QCOMPARE(textInterface->text(0, -1), text);
    QCOMPARE(textInterface->text(from, to), part);
    QCOMPARE(iface->text(QAccessible::Value), text);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Hours"));
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n'))
            continue;
        const QRect character = textInterface->characterRect(i);
        QVERIFY2(!character.isEmpty() && iface->rect().contains(character.center()), qPrintable(QString::number(i)));
        QCOMPARE(textInterface->offsetAtPoint(character.center()), i);
    }
    QVERIFY(textInterface->characterRect(int(text.size())).isNull());
    QVERIFY(!accessible(f.button)->textInterface());
}

void TestScreenReader::textChangesAreReadWhenAskedNeverAnnounced_data()
{
    QTest::addColumn<QString>("by"); // what changes the text
    QTest::newRow("the program") << "program";
    QTest::newRow("a click") << "click";
    QTest::newRow("a key") << "key";
}

// Orca speaks a text change only of the focused object or of a live region: a change no one
// asked for must not be spoken, and one the user asked for is read when the user asks for it.
// So no change is announced, and the text interface gives the text as it is now.
void TestScreenReader::textChangesAreReadWhenAskedNeverAnnounced()
{
    QFETCH(QString, by);
    Fixture f;
    for (const char *text : {"1", "2"})
        f.readout->setText(QLatin1String(text));
    if (by == QLatin1String("click"))
        click(&f.window, f.button->clientGeometry().center());
    else if (by == QLatin1String("key"))
        QTest::keyClick(&f.window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(textUpdates().empty());
    const QString now = by == QLatin1String("program") ? QStringLiteral("2") : QStringLiteral("00");
    QCOMPARE(accessible(f.readout)->textInterface()->text(0, -1), now);
}

// The real clock: ticks at the seconds scale, then a click on "1 day per tick", which sets
// the finer fields back. A reader hears which choice is now checked, and nothing of the
// fields; the clock, asked, reads them as they now stand.
void TestScreenReader::switchingTheScaleTellsTheCheckedChoicesAlone()
{
    MainWindow main;
    for (auto *timer : main.findChildren<toolkit::Timer *>())
        timer->setEnabled(false);
    main.Form_Load();
    main.show();
    // What the showing tells (the window's activation, its focus) is told before the switch,
    // however slowly the machine runs.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.activate(main.findChild<toolkit::Element *>(QStringLiteral("seca")));
    for (int tick = 0; tick < 8; ++tick)
        main.time_Timer(); // 80 s
    g_heard.clear();
    main.activate(main.findChild<toolkit::Element *>(QStringLiteral("daya")));
    QCoreApplication::processEvents();
    QStringList told; // "event: object" for each event a reader got
    for (const Heard &h : g_heard)
        told << (h.type == QAccessible::StateChanged ? QStringLiteral("checked: ") : QStringLiteral("other: "))
                    + h.object->objectName();
    told.sort();
    QCOMPARE(told.join(QLatin1String(", ")), QStringLiteral("checked: daya, checked: seca"));
    QAccessibleInterface *clock = accessible(main.findChild<QObject *>(QStringLiteral("clock")));
    QCOMPARE(clock->textInterface()->text(0, -1), QStringLiteral("hour 0, minute 0, second 0, day 1, month 1, year 4000"));
}

void TestScreenReader::defaultControlHasTheFocusWhileItsWindowIsActive_data()
{
    QTest::addColumn<bool>("message"); // else the main window
    QTest::addColumn<QString>("control");
    QTest::newRow("the message's ok") << true << "Image2";
    QTest::newRow("the main window's clock") << false << "clock";
}

// Each window has its default control, as native windows do: the keys act on it, and a reader
// is told it has the focus whenever its window becomes active, so that the user is never
// nowhere (the message's "ok"; the main window's clock, which has no action).
void TestScreenReader::defaultControlHasTheFocusWhileItsWindowIsActive()
{
    QFETCH(bool, message);
    QFETCH(QString, control);
    std::unique_ptr<Window> window;
    if (message) {
        window = std::make_unique<MessageWindow>();
    } else {
        auto main = std::make_unique<MainWindow>();
        for (auto *timer : main->findChildren<toolkit::Timer *>())
            timer->setEnabled(false);
        window = std::move(main);
    }
    QAccessibleInterface *focus = accessible(window->findChild<QObject *>(control));
    QVERIFY(focus->state().focusable);
    QVERIFY(!focus->state().focused);
    bool focusedWhileUp = false;
    Steps steps;
    steps.then(QStringLiteral("window active"), [&] { return window->isActiveWindow(); },
               [&] {
                   focusedWhileUp = focus->state().focused;
                   window->hide();
               });
    steps.start();
    window->showModal();
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(focusedWhileUp);
    QVERIFY(!focus->state().focused);
    const auto focusEvents = std::count_if(g_heard.begin(), g_heard.end(), [&](const Heard &h) {
        return h.type == QAccessible::Focus && h.object == focus->object();
    });
    QCOMPARE(focusEvents, 1);
}

// A reader's request to press a control that opens a modal window is answered before that
// window closes; the press happens from the event loop.
void TestScreenReader::actionRequestReturnsBeforeTheModalWindowItOpens()
{
    MainWindow main;
    for (auto *timer : main.findChildren<toolkit::Timer *>())
        timer->setEnabled(false);
    main.show();
    bool blockedMain = false;
    bool back = false;
    Steps steps;
    steps.then(QStringLiteral("close-up up"), [] { return topLevel<CloseUpWindow>() && topLevel<CloseUpWindow>()->isVisible(); },
               [&] {
                   blockedMain = toolkit::modality::isBlocked(&main);
                   topLevel<CloseUpWindow>()->pl4i_DblClick();
                   back = true;
               });
    steps.start();
    QAccessibleInterface *planet = accessible(main.findChild<QObject *>(QStringLiteral("pl4i")));
    planet->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!topLevel<CloseUpWindow>()); // the request has returned; the press is yet to come
    QTRY_VERIFY_WITH_TIMEOUT(back && !toolkit::modality::isBlocked(&main), Generous);
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(blockedMain);
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
