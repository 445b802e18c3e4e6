// What a screen reader hears besides the tree: a label's text through the text interface,
// its changes announced politely (at most about once a second, at once after the user's own
// input, nothing at all while no assistive tool listens), the element that has the keyboard,
// and actions whose request returns before the modal window they open.
#include "accessibility.h"
#include "announcementprobe.h"
#include "mainwindow.h"
#include "modalsteps.h"
#include "mouse.h"
#include "toolkit.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QHash>
#include <QTest>

#include <memory>
#include <vector>

using toolkit::Label;
using toolkit::Picture;
using toolkit::Window;

namespace {

constexpr int Generous = 20000;        // ms, the limit for every wait
constexpr int AnnouncementGapMs = 1000; // the promise: at most about one round a second

struct Heard {
    QAccessible::Event type;
    const QObject *object;
    QString removed;
    QString inserted;
    qint64 at; // ms on the test's clock
};
std::vector<Heard> g_heard;
QElapsedTimer g_clock;
qint64 g_lastHeard = -AnnouncementGapMs; // ms on the test's clock: the last text update

// Stands in for the platform's bridge: every event Qt would pass to a screen reader.
void hear(QAccessibleEvent *event)
{
    Heard heard{event->type(), event->object(), {}, {}, g_clock.elapsed()};
    if (event->type() == QAccessible::TextUpdated) {
        const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        heard.removed = update->textRemoved();
        heard.inserted = update->textInserted();
        g_lastHeard = heard.at;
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

// A window with a clock-like readout, a label that is decoration, and a button and a key
// that change the readout as a user's switch does.
struct Fixture {
    Window window{QStringLiteral("Test"), QSize(300, 100), Window::Frame::None, Window::TaskBar::Entry};
    Label *readout = new Label(&window, {10, 10, 60, 60}, QStringLiteral("0"), font(), Qt::white, Qt::AlignHCenter);
    Label *caption = new Label(&window, {80, 10, 100, 20}, QStringLiteral("x"), font(), Qt::white, Qt::AlignLeft);
    Picture *button = new Picture(&window, {200, 10, 50, 50});

    Fixture()
    {
        readout->setAccessible(QAccessible::StaticText, QStringLiteral("Hours"));
        button->setAccessible(QAccessible::Button, QStringLiteral("Reset"));
        button->setClickHandler([this] { readout->setText(QStringLiteral("00")); });
        window.keyboard().setKeyHandler(Qt::Key_Escape, [this] { readout->setText(QStringLiteral("00")); });
        window.show();
    }
    static bool quiet() { return toolkit::pendingAnnouncements() == 0; }
    // Nothing waits, and the next change is heard at once.
    static bool rested() { return quiet() && g_clock.elapsed() - g_lastHeard >= AnnouncementGapMs; }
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
    void onlyReadLabelsOfShownWindowsAreAnnouncedWhileAToolListens_data();
    void onlyReadLabelsOfShownWindowsAreAnnouncedWhileAToolListens();
    void changesAreAnnouncedAtMostAboutOnceASecond();
    void changeAndChangeBackIsNoAnnouncement();
    void userInputIsAnnouncedAtOnce_data();
    void userInputIsAnnouncedAtOnce();
    void switchingTheScaleAnnouncesTheResetFieldsAtOnce();
    void messageOkHasTheFocusWhileTheMessageIsActive();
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
    QTRY_VERIFY_WITH_TIMEOUT(Fixture::rested(), Generous); // an earlier test's round is over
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

void TestScreenReader::onlyReadLabelsOfShownWindowsAreAnnouncedWhileAToolListens_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("read");  // the label has a role
    QTest::addColumn<bool>("shown"); // its window is on the screen
    QTest::addColumn<bool>("heard");
    QTest::newRow("read label, shown, a tool listens") << true << true << true << true;
    QTest::newRow("no tool listens") << false << true << true << false; // as Qt tells its observers
    QTest::newRow("decoration") << true << false << true << false;
    QTest::newRow("hidden window") << true << true << false << false;
}

// Without a listening tool a change costs a check and nothing else: no event, and nothing
// waits (no timer wakes the program later).
void TestScreenReader::onlyReadLabelsOfShownWindowsAreAnnouncedWhileAToolListens()
{
    QFETCH(bool, listening);
    QFETCH(bool, read);
    QFETCH(bool, shown);
    QFETCH(bool, heard);
    Fixture f;
    if (!shown)
        f.window.hide();
    Label *label = read ? f.readout : f.caption;
    QAccessible::setActive(listening);
    label->setText(QStringLiteral("1"));
    QCOMPARE(textUpdates().size(), size_t(heard));
    for (const char *text : {"2", "3"})
        label->setText(QLatin1String(text));
    QCOMPARE(toolkit::pendingAnnouncements() > 0, heard);
    QTRY_VERIFY_WITH_TIMEOUT(Fixture::quiet(), Generous);
    QCOMPARE(textUpdates().size(), size_t(heard ? 2 : 0));
}

// A ticking readout (four changes a second) is heard at once, then once a round with all
// the changes of the round as one, from the text last heard to the text now.
void TestScreenReader::changesAreAnnouncedAtMostAboutOnceASecond()
{
    Fixture f;
    f.readout->setText(QStringLiteral("1"));
    QCOMPARE(textUpdates().size(), size_t(1));
    for (const char *text : {"2", "3", "4"})
        f.readout->setText(QLatin1String(text));
    QCOMPARE(textUpdates().size(), size_t(1));
    QTRY_COMPARE_WITH_TIMEOUT(textUpdates().size(), size_t(2), Generous);
    f.readout->setText(QStringLiteral("5"));
    QTRY_COMPARE_WITH_TIMEOUT(textUpdates().size(), size_t(3), Generous);
    const std::vector<Heard> heard = textUpdates(f.readout);
    QCOMPARE(heard[0].removed, QStringLiteral("0"));
    QCOMPARE(heard[0].inserted, QStringLiteral("1"));
    QCOMPARE(heard[1].removed, QStringLiteral("1"));
    QCOMPARE(heard[1].inserted, QStringLiteral("4"));
    QCOMPARE(heard[2].removed, QStringLiteral("4"));
    QCOMPARE(heard[2].inserted, QStringLiteral("5"));
    for (size_t i = 1; i < heard.size(); ++i) {
        const qint64 gap = heard[i].at - heard[i - 1].at;
        QVERIFY2(gap >= AnnouncementGapMs * 9 / 10, qPrintable(QString::number(gap)));
    }
    QVERIFY(Fixture::quiet());
}

void TestScreenReader::changeAndChangeBackIsNoAnnouncement()
{
    Fixture f;
    f.readout->setText(QStringLiteral("1"));
    f.readout->setText(QStringLiteral("2"));
    f.readout->setText(QStringLiteral("1"));
    QTRY_VERIFY_WITH_TIMEOUT(Fixture::quiet(), Generous);
    QCOMPARE(textUpdates().size(), size_t(1));
}

void TestScreenReader::userInputIsAnnouncedAtOnce_data()
{
    QTest::addColumn<bool>("key"); // the key, else a click
    QTest::newRow("click") << false;
    QTest::newRow("key") << true;
}

// Inside a round a program's change waits; the user's own is heard before the input returns,
// with whatever else waited.
void TestScreenReader::userInputIsAnnouncedAtOnce()
{
    QFETCH(bool, key);
    Fixture f;
    f.readout->setText(QStringLiteral("1"));
    f.readout->setText(QStringLiteral("2"));
    QCOMPARE(textUpdates().size(), size_t(1));
    if (key)
        QTest::keyClick(&f.window, Qt::Key_Escape);
    else
        click(&f.window, f.button->clientGeometry().center());
    const std::vector<Heard> heard = textUpdates();
    QCOMPARE(heard.size(), size_t(2));
    QCOMPARE(heard[1].removed, QStringLiteral("1"));
    QCOMPARE(heard[1].inserted, QStringLiteral("00"));
}

// The real clock: ticks at the seconds scale, then a click on "1 day per tick", which sets
// the finer fields back. Before the click returns, the reader has heard every field's text
// as it now stands, and which choice is now checked.
void TestScreenReader::switchingTheScaleAnnouncesTheResetFieldsAtOnce()
{
    MainWindow main;
    for (auto *timer : main.findChildren<toolkit::Timer *>())
        timer->setEnabled(false);
    main.Form_Load();
    main.show();
    QHash<const QObject *, QString> known; // what the reader knows of each field
    for (auto *label : main.findChildren<Label *>())
        known[label] = label->text();
    main.activate(main.findChild<toolkit::Element *>(QStringLiteral("seca")));
    main.time_Timer(); // 10 s: heard at once
    QCOMPARE(textUpdates().size(), size_t(1));
    for (int tick = 0; tick < 7; ++tick)
        main.time_Timer(); // 80 s: waits for the next round
    QVERIFY(toolkit::pendingAnnouncements() > 0);
    const std::vector<Heard> heardBefore = textUpdates();
    g_heard.clear();
    main.activate(main.findChild<toolkit::Element *>(QStringLiteral("daya")));
    QVERIFY(Fixture::quiet());
    QStringList checkedChanges; // the choices whose checked state a reader heard change
    for (const Heard &h : g_heard) {
        if (h.type == QAccessible::StateChanged)
            checkedChanges << h.object->objectName();
    }
    checkedChanges.sort();
    QCOMPARE(checkedChanges, (QStringList{"daya", "seca"}));
    for (const Heard &h : heardBefore)
        known[h.object] = h.inserted;
    for (const Heard &h : textUpdates())
        known[h.object] = h.inserted;
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        QCOMPARE(it.value(), static_cast<const Label *>(it.key())->text());
    QCOMPARE(main.findChild<Label *>(QStringLiteral("sec"))->text(), QStringLiteral("00"));
}

// "ok" is the message's default control: the keys act on it, and a reader is told it has the
// focus whenever the message becomes active.
void TestScreenReader::messageOkHasTheFocusWhileTheMessageIsActive()
{
    MessageWindow message;
    QAccessibleInterface *ok = accessible(message.findChild<QObject *>(QStringLiteral("Image2")));
    QAccessibleInterface *close = accessible(message.findChild<QObject *>(QStringLiteral("Image1")));
    QVERIFY(ok->state().focusable);
    QVERIFY(!ok->state().focused);
    QVERIFY(close->state().focusable && !close->state().focused);
    bool focusedWhileUp = false;
    Steps steps;
    steps.then(QStringLiteral("message active"), [&] { return message.isActiveWindow(); },
               [&] {
                   focusedWhileUp = ok->state().focused;
                   message.Image2_Click();
               });
    steps.start();
    message.showModal();
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(focusedWhileUp);
    QVERIFY(!ok->state().focused);
    const auto focusEvents = std::count_if(g_heard.begin(), g_heard.end(), [&](const Heard &h) {
        return h.type == QAccessible::Focus && h.object == ok->object();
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
                   blockedMain = !main.isEnabled();
                   topLevel<CloseUpWindow>()->pl4i_DblClick();
                   back = true;
               });
    steps.start();
    QAccessibleInterface *planet = accessible(main.findChild<QObject *>(QStringLiteral("pl4i")));
    planet->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!topLevel<CloseUpWindow>()); // the request has returned; the press is yet to come
    QTRY_VERIFY_WITH_TIMEOUT(back && main.isEnabled(), Generous);
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(blockedMain);
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
