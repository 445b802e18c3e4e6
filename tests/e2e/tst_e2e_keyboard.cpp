// The real program in a real X server, used with the keyboard alone: Tab and Shift+Tab go
// round each window's controls, Space and Return act on the focused one, Escape leaves the
// close-up and Ctrl+Q ends the program. The dotted amber mark shows where the keyboard is
// from the first key on, until a press of a mouse button; mouse users never see it.
//
// The windows are read as they hold their own pixels, not off the screen: a compositing window
// manager (mutter) now and then leaves a part of an earlier frame on the screen until the
// program draws there again, and an old mark would stay in view.
#include "layout.h"
#include "pictures.h"
#include "programdriver.h"
#include "screenimage.h"
#include "xdriver.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>
#include <QtTest>

#include <array>
#include <memory>
#include <optional>

namespace {

using namespace layout;

// The window that has the keyboard.
enum class Front { Greeting, Main, CloseUp };

using xdriver::keys;

// The pixels on the rectangle's edge, where the focus mark stands.
QList<QRgb> edge(const QImage &image, const QRect &rect)
{
    QList<QRgb> pixels;
    for (int x = rect.left(); x <= rect.right(); ++x)
        pixels << image.pixel(x, rect.top()) << image.pixel(x, rect.bottom());
    for (int y = rect.top() + 1; y < rect.bottom(); ++y)
        pixels << image.pixel(rect.left(), y) << image.pixel(rect.right(), y);
    return pixels;
}

// The minute and second fields as the clock draws them over the skin: light grey bold Arial
// of 19 pixels, centred, from the label's top. A field reads as the two-digit number whose
// drawing it shows.
class ClockReader
{
public:
    explicit ClockReader(const QImage &skin)
    {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(19);
        font.setBold(true);
        for (const QRect &field : {MinuteLabel, SecondLabel}) {
            auto &drawn = field == MinuteLabel ? m_minutes : m_seconds;
            for (int n = 0; n < 60; ++n) {
                QImage image = skin.copy(field);
                QTextLayout text(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), font);
                text.setTextOption(QTextOption(Qt::AlignHCenter));
                text.beginLayout();
                text.createLine().setLineWidth(field.width());
                text.endLayout();
                QPainter painter(&image);
                painter.setPen(QColor(0xc0, 0xc0, 0xc0));
                text.draw(&painter, {0, 0});
                drawn[size_t(n)] = image;
            }
        }
    }

    // What the field shows in a shot of the main window's client area, if it is one of them.
    std::optional<int> minutes(const QImage &client) const { return read(client, MinuteLabel, m_minutes); }
    std::optional<int> seconds(const QImage &client) const { return read(client, SecondLabel, m_seconds); }

private:
    static std::optional<int> read(const QImage &client, const QRect &field, const std::array<QImage, 60> &drawn)
    {
        const QImage shown = client.copy(field);
        for (int n = 0; n < 60; ++n) {
            if (screenimage::matchFraction(shown, {0, 0}, drawn[size_t(n)], shown.rect(), 1) == 1.0)
                return n;
        }
        return std::nullopt;
    }

    std::array<QImage, 60> m_minutes, m_seconds;
};

} // namespace

Q_DECLARE_METATYPE(Front)

class KeyboardE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void mouseUseShowsNoMark();
    void tabsAndSpaceChooseTenMinutes();
    void tabGoesRound_data();
    void tabGoesRound();
    void toolsIconBringsTheGreetingBack();
    void closeUpOpensAndGoesBack_data();
    void closeUpOpensAndGoesBack();
    void ctrlQEndsTheProgram_data();
    void ctrlQEndsTheProgram();
    void noKeyIsLostWhenTheWindowManagerDeclinesToActivate_data();
    void noKeyIsLostWhenTheWindowManagerDeclinesToActivate();

private:
    bool start();
    bool launch();
    bool takesKeys(const ProgramDriver::Window &w, const char *what);
    bool openCloseUp();
    bool shows(const ProgramDriver::Window &w) const { return xdriver::windowInfo(w.id).viewable; }
    QImage client(const ProgramDriver::Window &w) const { return m_program->grabOwnClient(w); }
    QString markedInMain() const;
    QString markedInMessage() const;
    QString markedInCloseUp() const;

    QImage m_skin, m_message, m_closeUp;
    std::unique_ptr<ClockReader> m_clock;
    std::unique_ptr<ProgramDriver> m_program;
    ProgramDriver::Window m_greeting, m_zoom;
    QString m_failure;
};

void KeyboardE2E::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_skin = pictures::load(pictures::main::Skin).toImage().convertToFormat(QImage::Format_RGB32);
    m_message = pictures::load(pictures::msg::Background).toImage().convertToFormat(QImage::Format_RGB32);
    m_closeUp = pictures::load(pictures::zoom::Background).toImage().convertToFormat(QImage::Format_RGB32);
    m_clock = std::make_unique<ClockReader>(m_skin);
}

void KeyboardE2E::cleanup()
{
    m_program.reset();
    m_greeting = m_zoom = {};
}

// Starts the program and waits until the greeting shows and has the keyboard.
bool KeyboardE2E::start()
{
    m_program = std::make_unique<ProgramDriver>(QStringLiteral(ORRERY_BINARY));
    const bool ready = m_program->startAtGreeting();
    m_greeting = m_program->greeting();
    m_failure = m_program->error();
    return ready;
}

// Starts the program and answers the greeting with Return: the main window then shows and
// has the keyboard.
bool KeyboardE2E::launch()
{
    const bool ready = start() && m_program->answerGreetingByKey();
    m_failure = m_program->error();
    return ready;
}

// As a user does, the keys come once the window manager has given the window the keyboard.
bool KeyboardE2E::takesKeys(const ProgramDriver::Window &w, const char *what)
{
    if (m_program->waitUntilActive(w))
        return true;
    m_failure = QStringLiteral("%1 does not get the keyboard").arg(QLatin1String(what));
    return false;
}

// Tab to the planet icon and Return: the close-up comes up, with the keyboard.
bool KeyboardE2E::openCloseUp()
{
    m_zoom = m_program->openCloseUpByKeys();
    m_failure = m_program->error();
    return m_zoom.isValid();
}

QString KeyboardE2E::markedInMain() const
{
    return screenimage::markedControl(client(m_program->mainWindow()), m_skin, MainControls);
}

QString KeyboardE2E::markedInMessage() const
{
    return screenimage::markedControl(client(m_greeting), m_message, MessageControls);
}

QString KeyboardE2E::markedInCloseUp() const
{
    return screenimage::markedControl(client(m_zoom), m_closeUp, CloseUpControls);
}

// Clicks through the greeting, a time scale and the close-up show no amber anywhere: each
// window starts without its mark, and the mouse never brings it.
void KeyboardE2E::mouseUseShowsNoMark()
{
    QVERIFY2(start(), qPrintable(m_failure));
    QCOMPARE(markedInMessage(), QStringLiteral("none"));
    QVERIFY(m_program->click(m_greeting, MessageOk));
    QTRY_VERIFY_WITH_TIMEOUT(!shows(m_greeting), ProgramDriver::WaitTimeoutMs);
    const ProgramDriver::Window main = m_program->mainWindow();
    QVERIFY(m_program->waitUntilShowing(main, m_skin, MainClient, 0.75));
    QVERIFY(m_program->click(main, middle(ScaleButtons[Seconds].rect)));
    QTRY_COMPARE_WITH_TIMEOUT(screenimage::outlinedButton(client(main)), int(Seconds),
                              ProgramDriver::WaitTimeoutMs);
    QCOMPARE(markedInMain(), QStringLiteral("none"));

    const QList<xdriver::WindowId> before = xdriver::visibleWindows(m_program->pid());
    QVERIFY(m_program->doubleClick(main, Planet4Icon));
    m_zoom = m_program->waitForNewWindow(MainSize, MainFrame, before);
    QVERIFY2(m_zoom.isValid(), "no close-up after a double-click on the planet icon");
    QVERIFY(m_program->waitUntilShowing(m_zoom, m_closeUp, ZoomTopBar, 0.9));
    QCOMPARE(markedInCloseUp(), QStringLiteral("none"));
}

// Tab from the clock, where the main window starts, reaches the time scale's checked "1den", Up
// chooses "10min" and Space keeps it: the mark stands around it, its
// white outline shows, and the clock counts ten minutes a tick (the minutes go round in tens,
// the seconds stay at 00). The pointer passing over the button leaves the mark; a press of
// the mouse on bare skin takes it away: the pixels around the button are again those of
// before the first key.
void KeyboardE2E::tabsAndSpaceChooseTenMinutes()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    const ProgramDriver::Window main = m_program->mainWindow();
    const QImage markFree = client(main);
    QCOMPARE(markedInMain(), QStringLiteral("none"));

    QVERIFY(keys(QStringLiteral("Tab Up space")));
    QTRY_COMPARE_WITH_TIMEOUT(markedInMain(), QStringLiteral("10min"), ProgramDriver::WaitTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(screenimage::outlinedButton(client(main)), int(Minutes),
                              ProgramDriver::WaitTimeoutMs);
    QVERIFY(xdriver::xdotool(xdriver::moveTo(m_program->toScreen(main, middle(ScaleButtons[Minutes].rect)))));

    // A tick the program is late with may show two steps as one; three single steps are
    // enough to tell ten minutes a tick.
    std::optional<int> last;
    int tens = 0;
    QString wrong;
    const bool counted = xdriver::waitFor(
        [&] {
            const QImage shown = client(main);
            const std::optional<int> minutes = m_clock->minutes(shown), seconds = m_clock->seconds(shown);
            if (!minutes || !seconds) {
                wrong = QStringLiteral("the clock shows no minutes and seconds");
                return false;
            }
            if (*seconds != 0 || *minutes % 10 != 0) {
                wrong = QStringLiteral("the clock shows %1 min %2 s").arg(*minutes).arg(*seconds);
                return true;
            }
            wrong.clear();
            if (last && *minutes != *last)
                tens += (*minutes - *last + 60) % 60 == 10;
            last = minutes;
            return tens == 3;
        },
        ProgramDriver::WaitTimeoutMs);
    QVERIFY2(counted && wrong.isEmpty(),
             qPrintable(QStringLiteral("%1 steps of ten minutes seen; %2").arg(tens).arg(wrong)));

    QCOMPARE(markedInMain(), QStringLiteral("10min")); // the ticks came after the pointer's move

    const QRect mark = focusMark(ScaleButtons[Minutes].rect, MainClient);
    QVERIFY(m_program->click(main, BareSkin[2].at));
    QTRY_VERIFY_WITH_TIMEOUT(edge(client(main), mark) == edge(markFree, mark),
                             ProgramDriver::WaitTimeoutMs);
    QCOMPARE(markedInMain(), QStringLiteral("none"));
}

void KeyboardE2E::tabGoesRound_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("control");
    // From the clock, where the main window starts; the time scale is one stop, its checked 1den.
    QTest::newRow("Tab past the planet icon") << "Tab Tab Tab Tab" << "minimise";
    QTest::newRow("Tab round to the clock") << "Tab Tab Tab Tab Tab Tab" << "clock";
    QTest::newRow("Shift+Tab past the minimise glyph") << "shift+Tab shift+Tab shift+Tab" << "planet 4";
    QTest::newRow("Tab from the scale leaves it") << "Tab Up Tab" << "tools";
    QTest::newRow("Shift+Tab comes back to the new choice") << "Tab Up Tab shift+Tab" << "10min";
}

// The order goes round at both ends.
void KeyboardE2E::tabGoesRound()
{
    QFETCH(QString, typed);
    QFETCH(QString, control);
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY(keys(typed));
    QTRY_COMPARE_WITH_TIMEOUT(markedInMain(), control, ProgramDriver::WaitTimeoutMs);
}

// Return on the tools icon brings the greeting back, its mark hidden though keys dismissed it
// before; Tab takes the mark to its cross, and Return there dismisses it too. The main window
// then takes its keys again, its focus where it was.
void KeyboardE2E::toolsIconBringsTheGreetingBack()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY(keys(QStringLiteral("Tab Tab")));
    QTRY_COMPARE_WITH_TIMEOUT(markedInMain(), QStringLiteral("tools"), ProgramDriver::WaitTimeoutMs);
    QVERIFY(keys(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(shows(m_greeting), ProgramDriver::WaitTimeoutMs);
    QVERIFY(m_program->waitUntilShowing(m_greeting, m_message, MessageButtonRow, 0.9));
    QVERIFY2(takesKeys(m_greeting, "the greeting"), qPrintable(m_failure));
    // Opened by a key, it shows its mark at once.
    QTRY_COMPARE_WITH_TIMEOUT(markedInMessage(), QStringLiteral("ok"), ProgramDriver::WaitTimeoutMs);

    QVERIFY(keys(QStringLiteral("Tab")));
    QTRY_COMPARE_WITH_TIMEOUT(markedInMessage(), QStringLiteral("cross"), ProgramDriver::WaitTimeoutMs);
    QVERIFY(keys(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(!shows(m_greeting), ProgramDriver::WaitTimeoutMs);
    QCOMPARE(m_program->process().state(), QProcess::Running);

    QVERIFY2(takesKeys(m_program->mainWindow(), "the main window"), qPrintable(m_failure));
    QVERIFY(keys(QStringLiteral("Tab")));
    QTRY_COMPARE_WITH_TIMEOUT(markedInMain(), QStringLiteral("planet 4"), ProgramDriver::WaitTimeoutMs);
}

void KeyboardE2E::closeUpOpensAndGoesBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Return on the focused planet icon") << "Return";
    QTest::newRow("Space on the focused planet icon") << "space";
}

// Return on the planet icon opens the close-up, its planet icon focused and marked at once;
// Escape, or that icon's keys, go back. The main window then takes its keys again, its mark
// still at the planet icon.
void KeyboardE2E::closeUpOpensAndGoesBack()
{
    QFETCH(QString, key);
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY2(openCloseUp(), qPrintable(m_failure));
    QTRY_COMPARE_WITH_TIMEOUT(markedInCloseUp(), QStringLiteral("planet 4"), ProgramDriver::WaitTimeoutMs);
    QVERIFY(keys(key));
    QTRY_VERIFY_WITH_TIMEOUT(!shows(m_zoom), ProgramDriver::WaitTimeoutMs);
    QCOMPARE(m_program->process().state(), QProcess::Running);

    QVERIFY(m_program->waitUntilShowing(m_program->mainWindow(), m_skin, MainClient, 0.75));
    QCOMPARE(markedInMain(), QStringLiteral("planet 4"));
    QVERIFY2(takesKeys(m_program->mainWindow(), "the main window"), qPrintable(m_failure));
    QVERIFY(keys(QStringLiteral("shift+Tab")));
    QTRY_COMPARE_WITH_TIMEOUT(markedInMain(), QStringLiteral("tools"), ProgramDriver::WaitTimeoutMs);
}

void KeyboardE2E::ctrlQEndsTheProgram_data()
{
    QTest::addColumn<Front>("front");
    QTest::newRow("greeting") << Front::Greeting;
    QTest::newRow("main window") << Front::Main;
    QTest::newRow("close-up") << Front::CloseUp;
}

void KeyboardE2E::ctrlQEndsTheProgram()
{
    QFETCH(Front, front);
    QVERIFY2(front == Front::Greeting ? start() : launch(), qPrintable(m_failure));
    if (front == Front::CloseUp)
        QVERIFY2(openCloseUp(), qPrintable(m_failure));
    QVERIFY(keys(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForExit(), "the program still runs");
    QCOMPARE(m_program->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->process().exitCode(), 0);
    QCOMPARE(m_program->process().readAllStandardError(), QByteArray());
}

void KeyboardE2E::noKeyIsLostWhenTheWindowManagerDeclinesToActivate_data()
{
    QTest::addColumn<bool>("settled"); // the program has handled its turn to the main window
    QTest::newRow("Return once the program has turned") << true;
    QTest::newRow("Return at once") << false;
}

// A window manager may decline the program's request to activate a window (mutter does at
// times, after it has activated the main window itself): X's keyboard then stays with the
// blocked main window while the greeting is in front. Return there dismisses the greeting, and
// the keys after it reach the main window, however the window manager answers. The fixture is
// a window manager that declines every request: the root window announces activation requests
// and nobody carries them out, the keyboard goes only where the test sets it.
void KeyboardE2E::noKeyIsLostWhenTheWindowManagerDeclinesToActivate()
{
    QFETCH(bool, settled);
    if (xdriver::hasWindowManager())
        QSKIP("the fixture stands in for the window manager");
    const QStringList announce{QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_SUPPORTED"),
                               QStringLiteral("32a"), QStringLiteral("-set"), QStringLiteral("_NET_SUPPORTED"),
                               QStringLiteral("_NET_ACTIVE_WINDOW")};
    QVERIFY(xdriver::runCommand(QStringLiteral("xprop"), announce).ok());
    const auto unannounce = qScopeGuard([] {
        xdriver::runCommand(QStringLiteral("xprop"),
                            {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("_NET_SUPPORTED")});
    });
    QVERIFY2(start(), qPrintable(m_failure));
    const ProgramDriver::Window main = m_program->mainWindow();

    // The user turns to the main window: X gives it the keyboard, the program asks for the
    // greeting to be activated instead, and nothing comes of the request.
    QVERIFY(xdriver::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(main.id)}));
    if (settled) { // two frames of the greeting's sign: the program has handled its turn
        for (int frame = 0; frame < 2; ++frame) {
            const QImage before = client(m_greeting);
            QVERIFY(xdriver::waitFor([&] { return client(m_greeting) != before; }, ProgramDriver::WaitTimeoutMs));
        }
    }
    QVERIFY(keys(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(!shows(m_greeting), ProgramDriver::WaitTimeoutMs);
    QVERIFY(keys(QStringLiteral("Tab")));
    QVERIFY2(xdriver::waitFor([&] { return markedInMain() == QLatin1String("1den"); }, ProgramDriver::WaitTimeoutMs),
             qPrintable(QStringLiteral("the Tab after the greeting did not reach the main window (its mark: %1)")
                            .arg(markedInMain())));
}

QTEST_MAIN(KeyboardE2E)
#include "tst_e2e_keyboard.moc"
