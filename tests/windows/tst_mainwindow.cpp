// The main window as a real window on the offscreen platform: its layout, real mouse
// clicks routed by Qt to the element under the pointer, its real timers, and the ways
// the program ends (run in a child process of this same executable), and the main window
// behind the modal show of each secondary window.
#include "childprocess.h"
#include "layout.h"
#include "modalsteps.h"
#include "mouse.h"
#include "offscreen.h"
#include "orbitfault.h"
#include "quietmainwindow.h"
#include "timerprobe.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>

// One executable plays two parts: given a scenario, main() hands over to play(), which ends the
// program in one way and reports through printed markers; otherwise it runs the tests, and
// programEnds() starts the children and reads those markers. Each test row gets its own window
// from init(). Tests that need exact numbers stop the clock and orbit timers with freezeTimers()
// and call the tick handlers themselves; the others let the timers run and wait for a condition.
// The clock is read from the labels' texts by clockOf() and turned into numbers by valueOf(), the
// bodies from orbits() and from where their elements stand.
Q_DECLARE_METATYPE(TimeScale)

using toolkit::Element;
using toolkit::Label;
using toolkit::Picture;
using toolkit::Shape;
using toolkit::Timer;

namespace {

using namespace layout;

// The waits given this limit poll their condition and go on as soon as it holds, so a large value
// costs time only in a run that fails.
constexpr int Generous = 20000; // ms, the limit for every wait

// The button faces drawn in the skin, at their centres; each lies inside its hotspot.
QPoint face(const QString &caption)
{
    for (const ScaleButton &button : ScaleButtons) {
        if (caption == QLatin1String(button.face))
            return middle(button.rect);
    }
    // qFatal() does not return, which is why no value follows it. A misspelt caption therefore
    // ends the whole run instead of failing one row.
    qFatal("no button face %s", qPrintable(caption));
}

// The clock as shown: "hrs min sec / day month year".
QString clockOf(const MainWindow &window)
{
    QStringList texts;
    // The order is a contract with valueOf(), which picks the fields by position, and with the
    // tests that cut the text at " / " to get the time of day alone.
    for (const char *name : {"hrs", "min", "sec", "day", "month", "year"})
        texts << window.findChild<Label *>(name)->text();
    return texts.mid(0, 3).join(u' ') + QStringLiteral(" / ") + texts.mid(3).join(u' ');
}

// Seconds into the day and days since day 1 of month 1 of year 0, of a shown clock.
struct ClockValue {
    long long secondOfDay = 0;
    long long dayNumber = 0;
};

// Takes the text clockOf() builds. "0 00 00 / 1 1 4000" splits into seven fields with the slash at
// index 3, so the date starts at index 4. The six labels must hold text: an empty one would shift
// the fields after it.
ClockValue valueOf(const QString &shown)
{
    const QStringList f = shown.split(u' ', Qt::SkipEmptyParts);
    // Each month counts as 30 days, and day and month start at 1, hence the two subtractions. "1 1
    // 4000" gives (48000 + 1 - 1) * 30 + 1 - 1 = 1440000. Day 30 of month 1 gives 1440029 and day
    // 1 of month 2 gives 1440030, so a step over a month's end is still a step of one.
    return {f[0].toLongLong() * 3600 + f[1].toLongLong() * 60 + f[2].toLongLong(),
            (f[6].toLongLong() * 12 + f[5].toLongLong() - 1) * 30 + f[4].toLongLong() - 1};
}

// Every clock state the window passes through, sampled on each turn of the event loop.
class ClockRecorder
{
public:
    // Keeps a reference to the window, which must outlive the recorder.
    explicit ClockRecorder(const MainWindow &window) : m_window(window)
    {
        // The state at construction goes in first, so that last() in the sampler has an entry to
        // compare with, and so that states().first() is what the clock showed before the recorded
        // ticks.
        m_states << clockOf(window);
        QObject::connect(&m_sampler, &QTimer::timeout, [this] {
            const QString now = clockOf(m_window);
            if (now != m_states.last())
                m_states << now;
        });
        // An interval of 0 fires whenever the event loop has handled its pending events, so the
        // sampler runs between the clock's ticks. Equal samples are dropped: neighbouring entries
        // differ, and four entries mean at least three changes.
        m_sampler.start(0);
    }
    const QStringList &states() const { return m_states; }

private:
    const MainWindow &m_window;
    QTimer m_sampler;
    QStringList m_states;
};

struct Point {
    double x;
    double y;
};

// Reads the fractional place, not pos(), which is rounded to whole pixels and would hide a step
// shorter than a pixel.
Point placed(const Element *body)
{
    return {body->left(), body->top()};
}

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Clockwise angle on screen from straight above the orbit centre.
double angleFromTop(Point p)
{
    // The arguments of atan2 are swapped, and y is negated because it grows downwards, so that 0
    // points up and the angle grows clockwise. A point 10 to the right of the centre gives pi/2,
    // one straight below gives pi, and one 10 to the left gives -pi/2, which the next line turns
    // into 3 pi/2.
    const double a = std::atan2(p.x - OrbitCentre.x(), -(p.y - OrbitCentre.y()));
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

// An angle difference folded into (-pi, pi].
double folded(double a)
{
    while (a > std::numbers::pi)
        a -= 2 * std::numbers::pi;
    while (a <= -std::numbers::pi)
        a += 2 * std::numbers::pi;
    return a;
}

// The order matches the indices of OrbitTable: the tests use one i for both this array and
// orbits().
const char *const BodyNames[5] = {"pl1", "pl2", "pl3", "pl4", "pl5"};

// Everything a click can change.
struct WindowState {
    QString clock;
    QList<bool> outlines; // secb, minb, dayb
    TimeScale scale;
    OrbitTable orbits;
    QList<QPointF> bodies;
    Qt::WindowStates windowState;
    bool visible;
    int shownWindows;
    bool welcomeEnabled;
};

// Counts the visible top-level windows, so a click that opens another window shows as a changed
// number. Qt counts a minimised window as visible too, which is why WindowState holds windowState
// beside this.
int shownWindows()
{
    int shown = 0;
    for (const QWidget *w : QApplication::topLevelWidgets())
        shown += w->isVisible();
    return shown;
}

// ---- Child process scenarios ------------------------------------------------------------

// Builds the real main window and plays one scenario in the real event loop. Markers go to
// stdout in the scenarios that end cleanly, to stderr (beside the error report) in the others.
int play(const QByteArray &scenario, int argc, char **argv)
{
    using childprocess::say;
    using childprocess::when;
    dropRaiseWarnings();
    QApplication app(argc, argv);
    QuietMainWindow window;
    window.show();

    // startsWith() takes in both "zeroPeriod" and "zeroPeriodInsideModal". In these scenarios the
    // markers share stderr with the report because order can be judged within one stream:
    // programEnds() requires the report to be the last line there.
    const bool failing = scenario.startsWith("zeroPeriod") || scenario == "throwInsideModal";
    std::FILE *markers = failing ? stderr : stdout;
    // Ticks from the start to the end of the program. Its lines prove that handlers were running
    // before the end, and their absence after "clicked" or after the report proves that none ran
    // later.
    Timer marker(nullptr, 1, [markers] { say(markers, "marker"); });

    // A second window to be shown modally, with a hotspot that ends the program like a close control.
    toolkit::Window box(QString(), QSize(300, 100), toolkit::Window::Frame::None, toolkit::Window::TaskBar::NoEntry);
    // Used by "closeInsideModal", which clicks the middle of this control while a handler of the
    // main program waits in the box's showModal().
    auto *closeControl = new Picture(&box, {280, 0, 20, 18});
    closeControl->setClickHandler([] { toolkit::endProgram(0); });
    // A handler that opens a modal window and waits in its show.
    std::unique_ptr<Timer> opener;
    // Runs SHOW inside a timer's tick, so that a handler is on the stack while the modal window is
    // up. SHOW is copied into the tick because this function returns long before the timer fires.
    auto openFromHandler = [&](std::function<void()> show) {
        opener = std::make_unique<Timer>(nullptr, 10, [&, show] {
            // The modal show runs an event loop of its own, in which this timer would tick again
            // and open the window a second time.
            opener->setEnabled(false);
            say(markers, "modal");
            show();
            // Reached only if the modal show returns to its handler. The scenarios end the program
            // inside that show, and programEnds() requires this line to be absent.
            say(markers, "after modal");
        });
    };
    // BEFORESHOW runs in the same tick just ahead of the modal show, so whatever it sets up is in
    // place when the modal event loop starts.
    auto openModallyFromHandler = [&](std::function<void()> beforeShow) {
        openFromHandler([&, beforeShow] {
            beforeShow();
            box.showModal();
        });
    };
    // The order of the checks matters: windowHandle() is null until the native window has been
    // created, and isExposed() is read only after that test.
    auto exposed = [](QWidget &w) { return w.isVisible() && w.windowHandle() && w.windowHandle()->isExposed(); };

    if (scenario == "close") {
        when([&] { return exposed(window); }, [&] {
            click(&window, CloseGlyph);
            // Said after click() has returned. The marker timer must print nothing between this
            // line and the end, which shows that the click itself stopped the handlers.
            say(stdout, "clicked");
        });
    } else if (scenario == "closeWithHiddenWindow") {
        // Shown once and hidden again, the second window exists with its native window but is not
        // visible. Closing the main window must end the program all the same.
        box.show();
        box.hide();
        when([&] { return exposed(window); }, [&] {
            click(&window, CloseGlyph);
            say(stdout, "clicked");
        });
    } else if (scenario == "closeInsideModal") {
        openModallyFromHandler([] {});
        when([&] { return toolkit::modality::isShowing(box) && exposed(box); }, [&] {
            click(&box, closeControl->geometry().center());
            say(stdout, "clicked");
        });
    } else if (scenario == "closeInsideCloseUp") {
        // The close-up's own close control, while the main window's handler waits in its show.
        openFromHandler([&] { window.pl4i_DblClick(); });
        // The close-up does not exist until the handler has opened it, so topLevel() may give null
        // here. The action looks it up again because this pointer is local to the condition.
        when([] {
            CloseUpWindow *zoom = topLevel<CloseUpWindow>();
            return zoom && toolkit::modality::isShowing(*zoom) && zoom->windowHandle() && zoom->windowHandle()->isExposed();
        }, [&] {
            click(topLevel<CloseUpWindow>(), CloseGlyph);
            say(stdout, "clicked");
        });
    } else if (scenario == "zeroPeriod") {
        // The call only plants the fault. The error is expected from the orbit tick that follows,
        // as it would come in ordinary running.
        when([&] { return exposed(window); }, [&] { OrbitFault::zeroPeriod(window, 0); });
    } else if (scenario == "zeroPeriodInsideModal") {
        openModallyFromHandler([&] { OrbitFault::zeroPeriod(window, 0); });
    } else if (scenario == "throwInsideModal") {
        // The timer is made just before the box is shown and ticks at 20, so the exception leaves
        // a handler that runs in the modal event loop, with the opener's tick still waiting below
        // it.
        openModallyFromHandler([&] { new Timer(&box, 20, [] { throw std::runtime_error("thrown by a tick"); }); });
    } else {
        std::fprintf(stderr, "unknown scenario %s\n", scenario.constData());
        return 2;
    }
    // Being part of the return expression, this runs while the window, the box and the timers
    // above are still alive. They are destroyed after it has given its exit code.
    return childprocess::endOfProgram(app);
}

} // namespace

// QtTest calls init() before and cleanup() after each row of data, so the rows share no window and
// may run in any selection. The slots ending in _data supply the rows of the slot named without
// that ending.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void init();
    void cleanup();

    void layoutAfterLoad_data();
    void layoutAfterLoad();
    void clockLabelsAfterLoad_data();
    void clockLabelsAfterLoad();
    void loadStartsAtDaysWithBodiesAtRest();

    void decorativeInputChangesNothing_data();
    void decorativeInputChangesNothing();
    void clickThroughOutlineReachesHotspot_data();
    void clickThroughOutlineReachesHotspot();

    void realTimersMoveBodiesAndClock();
    void scaleButtonsSwitchScale_data();
    void scaleButtonsSwitchScale();
    void clickOnCurrentScaleOnlyWritesResets_data();
    void clickOnCurrentScaleOnlyWritesResets();
    void switchingScaleMovesNoBody_data();
    void switchingScaleMovesNoBody();
    void minimiseKeepsTimersRunning();
    void restoredWindowShowsWhatChangedWhileMinimised();

    void modalShowBlocksMainWindowButNotItsTimers_data();
    void modalShowBlocksMainWindowButNotItsTimers();

    void programEnds_data();
    void programEnds();

private:
    void showWindow();
    void freezeTimers();
    template <class T = Element>
    T *element(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    Timer *timer(const char *name) const { return m_window->findChild<Timer *>(QLatin1String(name)); }
    WindowState state() const;
    void compareStates(const WindowState &actual, const WindowState &expected);
    void setTopRow(const QString &hrs, const QString &min, const QString &sec);

    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::init()
{
    // The welcome message would wait in a modal loop; its own tests drive it.
    m_window = std::make_unique<QuietMainWindow>();
}

// Destroys the window before the next row builds its own, so that its timers stop and
// shownWindows() does not count it.
void TestMainWindow::cleanup()
{
    m_window.reset();
}

void TestMainWindow::showWindow()
{
    m_window->show();
    // A failed check in a helper leaves the helper alone: the failure is recorded, but the calling
    // test goes on with its next line. The same holds for compareStates().
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// "time" drives the clock and "Timer1" the bodies. With both stopped, the window changes through
// the test's own clicks and calls to time_Timer() and Timer1_Timer(), so exact values can be
// compared. The "welcome" timer is left as it is.
void TestMainWindow::freezeTimers()
{
    timer("time")->setEnabled(false);
    timer("Timer1")->setEnabled(false);
}

WindowState TestMainWindow::state() const
{
    WindowState s;
    s.clock = clockOf(*m_window);
    for (const char *name : {"secb", "minb", "dayb"})
        s.outlines << element(name)->isVisible();
    s.scale = m_window->timeScale();
    s.orbits = m_window->orbits();
    for (const char *name : BodyNames)
        s.bodies << QPointF(element(name)->left(), element(name)->top());
    s.windowState = m_window->windowState();
    s.visible = m_window->isVisible();
    s.shownWindows = shownWindows();
    s.welcomeEnabled = timer("welcome")->isEnabled();
    return s;
}

void TestMainWindow::compareStates(const WindowState &actual, const WindowState &expected)
{
    QCOMPARE(actual.clock, expected.clock);
    QCOMPARE(actual.outlines, expected.outlines);
    QCOMPARE(actual.scale, expected.scale);
    for (int i = 0; i < 5; ++i) {
        const OrbitBody &a = actual.orbits[i];
        const OrbitBody &e = expected.orbits[i];
        // Exact: QCOMPARE would compare the doubles fuzzily.
        QVERIFY2(a.radius == e.radius && a.period == e.period && a.counter == e.counter,
                 qPrintable(QStringLiteral("body %1: %2, %3, %4 instead of %5, %6, %7")
                                .arg(i + 1)
                                .arg(a.radius)
                                .arg(a.period, 0, 'g', 17)
                                .arg(a.counter, 0, 'g', 17)
                                .arg(e.radius)
                                .arg(e.period, 0, 'g', 17)
                                .arg(e.counter, 0, 'g', 17)));
    }
    QVERIFY2(actual.bodies == expected.bodies, "a body moved");
    QCOMPARE(actual.windowState, expected.windowState);
    QCOMPARE(actual.visible, expected.visible);
    QCOMPARE(actual.shownWindows, expected.shownWindows);
    QCOMPARE(actual.welcomeEnabled, expected.welcomeEnabled);
}

// Writes the labels directly and leaves the date alone. The tests use 05 30 40, which differs in
// all three fields from the reset value 0 00 00, so it is visible which fields a click rewrote.
void TestMainWindow::setTopRow(const QString &hrs, const QString &min, const QString &sec)
{
    element<Label>("hrs")->setText(hrs);
    element<Label>("min")->setText(min);
    element<Label>("sec")->setText(sec);
}

// ---- Layout -----------------------------------------------------------------------------

void TestMainWindow::layoutAfterLoad_data()
{
    // kind: "picture" (with its picture's natural size), "hotspot" (no picture), "label", "shape".
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<bool>("visible");
    // For shapes: the colour at the centre, invalid where the background shows through.
    QTest::addColumn<QColor>("centre");
    // For the indicator outlines: the colour at the middle of the top edge.
    QTest::addColumn<QColor>("topEdge");

    const QColor none;
    // The row's name is also the element's object name, which layoutAfterLoad() reads back as the
    // current tag. The last argument is left out except for the three outlines.
    auto row = [](const char *name, const char *kind, QRect rect, QSize picture, bool visible, QColor centre,
                  QColor topEdge = QColor()) {
        QTest::newRow(name) << QString::fromLatin1(kind) << rect << picture << visible << centre << topEdge;
    };
    // The places the other tests click and read come from the layout, checked here.
    const QRect seconds = ScaleButtons[Seconds].rect, minutes = ScaleButtons[Minutes].rect,
                days = ScaleButtons[Days].rect;
    row("Image5", "picture", {526, 62, 257, 84}, {257, 84}, true, none);
    row("Image4", "picture", Portrait, Portrait.size(), true, none);
    row("daya", "hotspot", days, {}, true, none);
    row("mina", "hotspot", minutes, {}, true, none);
    row("seca", "hotspot", seconds, {}, true, none);
    // The program starts in the Days scale, so of the three outlines this one alone is visible.
    // The other two still have their top edge checked, because the test paints the element itself,
    // visible or not.
    row("dayb", "shape", days, {}, true, none, Qt::white);
    row("minb", "shape", minutes, {}, false, none, Qt::white);
    row("secb", "shape", seconds, {}, false, none, Qt::white);
    row("year", "label", {684, 307, 44, 21}, {}, true, none);
    row("month", "label", {640, 307, 33, 21}, {}, true, none);
    row("day", "label", {596, 307, 33, 21}, {}, true, none);
    row("sec", "label", SecondLabel, {}, true, none);
    row("min", "label", MinuteLabel, {}, true, none);
    row("hrs", "label", {596, 278, 33, 21}, {}, true, none);
    row("pl4i", "picture", LegendIcons[3], {47, 49}, true, none);
    // The picture's own size is given apart from the rectangle because the element may show it
    // scaled: pl4's picture is 47 by 49, while realTimersMoveBodiesAndClock() finds the element 20
    // by 20.
    row("pl4", "picture", BodyBoxes[3], {47, 49}, true, none);
    row("pl1", "picture", BodyBoxes[0], {48, 48}, true, none);
    row("pl1i", "picture", LegendIcons[0], {48, 48}, true, none);
    row("Image3", "picture", ToolsBox, ToolsBox.size(), true, none);
    // A QColor made from a plain number is opaque, whatever its top byte holds, so six digits are
    // enough to equal a pixel of the painted image. The legend's shape and the body of the same
    // number share their colour.
    row("pl5i", "shape", LegendIcons[4], {}, true, QColor(0x404040));
    row("pl3i", "shape", LegendIcons[2], {}, true, QColor(0x5e4431));
    row("pl2i", "shape", LegendIcons[1], {}, true, QColor(0x415063));
    row("Image2", "hotspot", MinimiseBox, {}, true, none);
    row("pl5", "shape", BodyBoxes[4], {}, true, QColor(0x404040));
    row("pl3", "shape", BodyBoxes[2], {}, true, QColor(0x5e4431));
    row("pl2", "shape", BodyBoxes[1], {}, true, QColor(0x415063));
    row("Image1", "hotspot", CloseBox, {}, true, none);
    row("sun", "shape", Sun, {}, true, none);
}

// Read right after the show, before any event: the bodies still stand in their column above the sun.
void TestMainWindow::layoutAfterLoad()
{
    QFETCH(QString, kind);
    QFETCH(QRect, rect);
    QFETCH(QSize, pictureSize);
    QFETCH(bool, visible);
    QFETCH(QColor, centre);
    QFETCH(QColor, topEdge);

    m_window->show();
    Element *e = element(QTest::currentDataTag());
    QVERIFY(e);
    // The cast gives both sides the same type, which QCOMPARE requires.
    QCOMPARE(e->container(), static_cast<toolkit::Container *>(m_window.get()));
    QCOMPARE(e->geometry(), rect);
    QCOMPARE(e->left(), float(rect.left()));
    QCOMPARE(e->top(), float(rect.top()));
    QCOMPARE(e->isVisible(), visible);

    if (kind == u"picture" || kind == u"hotspot") {
        auto *picture = qobject_cast<Picture *>(e);
        QVERIFY(picture);
        // A hotspot is a Picture with no pixmap: it takes the mouse and paints nothing of its own,
        // so the two kinds differ in this one point.
        QCOMPARE(picture->picture().isNull(), kind == u"hotspot");
        // Rows without a picture pass a default QSize, which counts as empty.
        if (!pictureSize.isEmpty())
            QCOMPARE(picture->picture().size(), pictureSize);
    } else if (kind == u"label") {
        QVERIFY(qobject_cast<Label *>(e));
    } else {
        QVERIFY(qobject_cast<Shape *>(e));
        QCOMPARE(e->hitTest(e->rect().center()), nullptr); // the mouse passes through
        QImage image(e->size(), QImage::Format_RGB32);
        // Magenta is none of the colours expected of the shapes, so a pixel that still has it was
        // not painted over.
        const QColor background(0xff, 0x00, 0xff);
        image.fill(background);
        {
            QPainter painter(&image);
            e->paint(painter); // the face alone, whoever paints it on the screen
        }
        const QColor atCentre = image.pixelColor(image.width() / 2, image.height() / 2);
        QCOMPARE(atCentre, centre.isValid() ? centre : background);
        if (topEdge.isValid())
            QCOMPARE(image.pixelColor(image.width() / 2, 0), topEdge);
    }
}

void TestMainWindow::clockLabelsAfterLoad_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("hrs") << "0";
    QTest::newRow("min") << "00";
    QTest::newRow("sec") << "00";
    QTest::newRow("day") << "1";
    QTest::newRow("month") << "1";
    QTest::newRow("year") << "4000";
}

// Light grey bold Arial of 19 pixels, centred, over a transparent background.
void TestMainWindow::clockLabelsAfterLoad()
{
    QFETCH(QString, text);
    m_window->show();
    auto *label = element<Label>(QTest::currentDataTag());
    QVERIFY(label);
    QCOMPARE(label->text(), text);

    // QFontInfo tells which font the platform really chose. The family is compared with what a
    // plain Arial resolves to, so the test also passes where Arial is replaced by another font, as
    // long as both requests meet the same one.
    const QFontInfo resolved(label->font());
    QCOMPARE(label->font().family(), QStringLiteral("Arial"));
    QCOMPARE(resolved.family(), QFontInfo(QFont(QStringLiteral("Arial"))).family());
    QVERIFY(resolved.bold());
    QCOMPARE(resolved.pixelSize(), 19);

    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        label->paint(painter); // no window background
    }
    int brightest = 0;
    bool exact = false;
    // The starting values lie outside the image on opposite sides, so the first ink pixel sets
    // both. A label without ink would keep them, but the check for the exact colour has failed
    // before they are used.
    int inkLeft = image.width();
    int inkRight = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Smoothed edges mix the text colour with the black background and so can only be
            // darker than it. No channel may pass 0xc0, and at least one pixel must be covered
            // fully and show the colour itself.
            brightest = std::max({brightest, qRed(p), qGreen(p), qBlue(p)});
            exact = exact || (p & 0xffffff) == 0xc0c0c0;
            if (p & 0xffffff) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
        }
    }
    QVERIFY2(exact, "no pixel of the text shows #C0C0C0");
    QCOMPARE(brightest, 0xc0);
    QCOMPARE(image.pixel(0, 0) & 0xffffff, 0u); // the background stays transparent
    const int leftMargin = inkLeft;
    // The number of empty columns right of the ink: in a label 33 wide with ink from column 11 to
    // 21 it is 33 - 1 - 21 = 11, equal to the left margin. Two pixels of difference are allowed
    // for the glyphs' own uneven sides.
    const int rightMargin = image.width() - 1 - inkRight;
    QVERIFY2(std::abs(leftMargin - rightMargin) <= 2,
             qPrintable(QStringLiteral("ink margins %1 and %2").arg(leftMargin).arg(rightMargin)));
}

// The window's settings and timers are checked beside the other windows' (tst_windows).
void TestMainWindow::loadStartsAtDaysWithBodiesAtRest()
{
    showWindow();
    QCOMPARE(m_window->timeScale(), TimeScale::Days);
    // The periods of the initial table are those of the Days scale, the one shown at the start.
    // The tests of the scale buttons measure their factors from this table.
    const OrbitTable initial = orbit::initialTable();
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(m_window->orbits()[i].radius, initial[i].radius);
        QCOMPARE(m_window->orbits()[i].period, initial[i].period);
        QCOMPARE(m_window->orbits()[i].counter, 0.0);
    }
}

// ---- Input ------------------------------------------------------------------------------

enum Input { Click, DoubleClick, RightClick, Key };

void TestMainWindow::decorativeInputChangesNothing_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<QString>("target"); // an element, hit at the centre of where it stands now
    QTest::addColumn<QPoint>("point");   // else a point of the bare skin, client coordinates
    QTest::addColumn<int>("key");

    auto on = [](const char *name, const char *target, Input input = Click) {
        QTest::newRow(name) << int(input) << QString::fromLatin1(target) << QPoint() << 0;
    };
    auto at = [](const char *name, QPoint point, Input input = Click) {
        QTest::newRow(name) << int(input) << QString() << point << 0;
    };
    // pl4i is missing from this list because a double click on it opens the close-up. The rows
    // below give it the single and the right click, which must do nothing.
    for (const char *name : {"Image5", "Image4", "pl1", "pl2", "pl3", "pl4", "pl5", "sun", "pl1i", "pl2i", "pl3i",
                             "pl5i", "hrs", "min", "sec", "day", "month", "year"})
        on(name, name);
    on("pl4i single click", "pl4i");
    on("pl4i right click", "pl4i", RightClick);
    on("Image4 double", "Image4", DoubleClick);
    on("pl4 double", "pl4", DoubleClick);
    on("pl1i double", "pl1i", DoubleClick);
    on("pl3i double", "pl3i", DoubleClick);
    on("year double", "year", DoubleClick);
    on("seca right click", "seca", RightClick);
    on("Image2 right click", "Image2", RightClick);
    for (const Spot &spot : BareSkin)
        at(spot.name, spot.at);
    at("skin double", BareSkin[0].at, DoubleClick);
    const std::pair<const char *, Qt::Key> keys[] = {
        {"key Escape", Qt::Key_Escape}, {"key Return", Qt::Key_Return}, {"key Space", Qt::Key_Space},
        {"key F4", Qt::Key_F4}};
    for (const auto &[name, key] : keys)
        QTest::newRow(name) << int(Key) << QString() << QPoint() << int(key);
}

void TestMainWindow::decorativeInputChangesNothing()
{
    QFETCH(int, input);
    QFETCH(QString, target);
    QFETCH(QPoint, point);
    QFETCH(int, key);

    freezeTimers();
    showWindow();
    // Somewhere past the start, so that a reset or a rewrite would show.
    for (int i = 0; i < 7; ++i) {
        m_window->Timer1_Timer();
        m_window->time_Timer();
    }
    // In the Days scale the time of day stays at 0 00 00, so a click that wrongly reset it would
    // leave no trace. With 40 in the seconds it does.
    element<Label>("sec")->setText(QStringLiteral("40"));
    if (!target.isEmpty()) {
        const Element *e = element(qPrintable(target));
        QVERIFY(e);
        // Taken after the seven ticks, because the bodies have moved by then and a place read
        // earlier would miss them.
        point = e->geometry().center();
        // Shapes take no mouse input: the press falls through to the bare client area.
        const bool transparent = qobject_cast<const Shape *>(e);
        // Makes sure that the click really lands on the element meant, with nothing above it, so
        // that a row cannot pass by hitting something else.
        QCOMPARE(m_window->elementAt(point), transparent ? nullptr : e);
    } else if (input != Key) {
        QCOMPARE(m_window->elementAt(point), nullptr);
    }
    const WindowState before = state();

    QWindow *handle = m_window->windowHandle();
    switch (Input(input)) {
    case Click:
        click(m_window.get(), point);
        break;
    case DoubleClick:
        doubleClick(m_window.get(), point);
        break;
    case RightClick:
        click(m_window.get(), point, Qt::RightButton);
        break;
    case Key:
        // Sent to the native window, so that Qt finds the receiver itself as it does for a real
        // key press. The second press adds Alt, which covers combinations such as Alt+F4.
        QTest::keyClick(handle, Qt::Key(key));
        QTest::keyClick(handle, Qt::Key(key), Qt::AltModifier);
        break;
    }
    // Whatever the input has posted for later takes effect here, before the state is read.
    QCoreApplication::processEvents();
    compareStates(state(), before);
}

void TestMainWindow::clickThroughOutlineReachesHotspot_data()
{
    QTest::addColumn<QStringList>("before"); // faces clicked first
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<TimeScale>("scale");
    QTest::addColumn<QString>("topRow"); // after the click, from "05 30 40"

    const QRect seconds = ScaleButtons[Seconds].rect, minutes = ScaleButtons[Minutes].rect,
                days = ScaleButtons[Days].rect;
    // The expected texts show what a click on each button writes: Days resets all three fields,
    // Minutes the seconds alone, Seconds nothing. QRect's bottomRight() is the last pixel inside
    // the rectangle, so both corners still belong to the hotspot.
    QTest::newRow("shown dayb, top-left corner") << QStringList() << days.topLeft() << TimeScale::Days << "0 00 00";
    QTest::newRow("shown dayb, bottom-right corner")
        << QStringList() << days.bottomRight() << TimeScale::Days << "0 00 00";
    QTest::newRow("hidden secb, bottom-right corner")
        << QStringList() << seconds.bottomRight() << TimeScale::Seconds << "05 30 40";
    QTest::newRow("shown minb, centre") << QStringList{"10min"} << middle(minutes) << TimeScale::Minutes
                                        << "05 30 00";
    QTest::newRow("shown secb, top-left corner")
        << QStringList{"10sec"} << seconds.topLeft() << TimeScale::Seconds << "05 30 40";
    QTest::newRow("hidden dayb after 10min") << QStringList{"10min"} << days.bottomRight() - QPoint(1, 1)
                                             << TimeScale::Days << "0 00 00";
}

// Outlines take no mouse input: a click on one is a click on the hotspot beneath.
void TestMainWindow::clickThroughOutlineReachesHotspot()
{
    QFETCH(QStringList, before);
    QFETCH(QPoint, point);
    QFETCH(TimeScale, scale);
    QFETCH(QString, topRow);

    freezeTimers();
    showWindow();
    for (const QString &caption : before)
        click(m_window.get(), face(caption));
    // Set after the preparing clicks, which rewrite some of these fields themselves.
    setTopRow(QStringLiteral("05"), QStringLiteral("30"), QStringLiteral("40"));
    click(m_window.get(), point);
    QCOMPARE(m_window->timeScale(), scale);
    QCOMPARE(clockOf(*m_window).section(QStringLiteral(" / "), 0, 0), topRow);
}

// ---- Timers and scale buttons -----------------------------------------------------------

void TestMainWindow::realTimersMoveBodiesAndClock()
{
    // Made before the window is shown, so that its first entry is the state at load, which is
    // checked below.
    const ClockRecorder recorder(*m_window);
    showWindow();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->orbits()[4].counter >= 5 && recorder.states().size() >= 4, Generous);

    // Read in one go: no tick runs between the table and the positions.
    for (int i = 0; i < 5; ++i) {
        const OrbitBody &body = m_window->orbits()[i];
        const Element *e = element(BodyNames[i]);
        const Point p = placed(e);
        // The point that runs along the orbit is the element's top-left corner, not its middle.
        // The tolerance leaves room for the place being kept as a float.
        QVERIFY2(std::abs(distance(p, {OrbitCentre.x(), OrbitCentre.y()}) - body.radius) < 1e-3, BodyNames[i]);
        // Clockwise from the top point by the counter's share of a revolution.
        const double expected = 2 * std::numbers::pi * body.counter / -body.period;
        QVERIFY2(std::abs(folded(angleFromTop(p) - expected)) < 1e-4, BodyNames[i]);
        QVERIFY2(p.x > OrbitCentre.x(), "the body has not left its column above the sun");
        QCOMPARE(e->pos(), QPoint(int(std::lround(p.x)), int(std::lround(p.y))));
    }
    QCOMPARE(element("pl4")->size(), QSize(20, 20));

    // Each clock tick is one day; the time of day stays 0 00 00.
    const QStringList states = recorder.states();
    QCOMPARE(states.first(), QStringLiteral("0 00 00 / 1 1 4000"));
    for (int i = 1; i < states.size(); ++i) {
        QCOMPARE(valueOf(states[i]).dayNumber - valueOf(states[i - 1]).dayNumber, 1LL);
        QCOMPARE(states[i].section(QStringLiteral(" / "), 0, 0), QStringLiteral("0 00 00"));
    }
}

void TestMainWindow::scaleButtonsSwitchScale_data()
{
    QTest::addColumn<QStringList>("faces");
    QTest::addColumn<TimeScale>("scale");
    QTest::addColumn<QString>("outline");
    // The two factors stand in the ratio of the clock's steps: 43200 / 720 = 60, as 600 seconds a
    // tick are 60 times 10 seconds. The rows that go through another scale expect the same factor
    // as a direct switch, so repeated switching must not pile factors up.
    QTest::addColumn<double>("factor");     // periods against the load-time ones
    QTest::addColumn<qint64>("secondStep"); // time of day added by a clock tick
    QTest::addColumn<qint64>("dayStep");    // days added by a clock tick

    QTest::newRow("10sec") << QStringList{"10sec"} << TimeScale::Seconds << "secb" << 43200.0 << 10LL << 0LL;
    QTest::newRow("10min") << QStringList{"10min"} << TimeScale::Minutes << "minb" << 720.0 << 600LL << 0LL;
    QTest::newRow("1den after 10sec") << QStringList{"10sec", "1den"} << TimeScale::Days << "dayb" << 1.0 << 0LL
                                      << 1LL;
    QTest::newRow("1den after 10min") << QStringList{"10min", "1den"} << TimeScale::Days << "dayb" << 1.0 << 0LL
                                      << 1LL;
    QTest::newRow("10sec after 10min") << QStringList{"10min", "10sec"} << TimeScale::Seconds << "secb" << 43200.0
                                       << 10LL << 0LL;
    QTest::newRow("10min after 10sec") << QStringList{"10sec", "10min"} << TimeScale::Minutes << "minb" << 720.0
                                       << 600LL << 0LL;
}

void TestMainWindow::scaleButtonsSwitchScale()
{
    QFETCH(QStringList, faces);
    QFETCH(TimeScale, scale);
    QFETCH(QString, outline);
    QFETCH(double, factor);
    QFETCH(qint64, secondStep);
    QFETCH(qint64, dayStep);

    showWindow();
    // Waits for at least one tick in the Days scale, so that the switch is made on a clock already
    // running.
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(clockOf(*m_window)).dayNumber > valueOf("0 00 00 / 1 1 4000").dayNumber,
                             Generous);
    for (const QString &caption : faces)
        click(m_window.get(), face(caption));

    QCOMPARE(m_window->timeScale(), scale);
    for (const char *name : {"secb", "minb", "dayb"})
        QCOMPARE(element(name)->isVisible(), outline == QLatin1String(name));
    const OrbitTable initial = orbit::initialTable();
    for (int i = 0; i < 5; ++i)
        QVERIFY2(m_window->orbits()[i].period == initial[i].period * factor, BodyNames[i]);

    // Started after the clicks, so that the first step it records is already one of the new scale.
    const ClockRecorder recorder(*m_window);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.states().size() >= 4, Generous);
    const QStringList states = recorder.states();
    for (int i = 1; i < states.size(); ++i) {
        const ClockValue from = valueOf(states[i - 1]);
        const ClockValue to = valueOf(states[i]);
        // The time of day starts from 0 00 00 here, so a few ticks of at most 600 seconds stay far
        // from midnight and the day must not change with them.
        QVERIFY2(to.secondOfDay - from.secondOfDay == secondStep && to.dayNumber - from.dayNumber == dayStep,
                 qPrintable(states[i - 1] + QStringLiteral(" -> ") + states[i]));
    }
}

void TestMainWindow::clickOnCurrentScaleOnlyWritesResets_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("topRow"); // after the click, from "05 30 40"

    QTest::newRow("1den in Days") << "1den" << "0 00 00";
    QTest::newRow("10min in Minutes") << "10min" << "05 30 00";
    QTest::newRow("10sec in Seconds") << "10sec" << "05 30 40";
}

void TestMainWindow::clickOnCurrentScaleOnlyWritesResets()
{
    QFETCH(QString, caption);
    QFETCH(QString, topRow);

    freezeTimers();
    showWindow();
    // Selects the scale, so that the second click below is one on the current scale. The orbit
    // ticks in between move the counters off zero, where a needless rescaling would not show.
    click(m_window.get(), face(caption));
    for (int i = 0; i < 7; ++i)
        m_window->Timer1_Timer();
    setTopRow(QStringLiteral("05"), QStringLiteral("30"), QStringLiteral("40"));
    const WindowState before = state();

    click(m_window.get(), face(caption));
    WindowState expected = before;
    // Only the part before " / " is replaced: in the Days row "05 30 40 / 1 1 4000" becomes "0 00
    // 00 / 1 1 4000". The rest of the state is expected unchanged.
    expected.clock = topRow + before.clock.mid(before.clock.indexOf(QStringLiteral(" / ")));
    compareStates(state(), expected);
}

void TestMainWindow::switchingScaleMovesNoBody_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("caption");
    // The periods and counters are multiplied by one and divided by the other.
    QTest::addColumn<double>("multiplier");
    // Two columns rather than one factor, because 1/60 has no exact double and the periods are
    // compared with ==. From Seconds to Minutes a period of 43200 times the initial one, divided
    // by 60, gives the 720 times that Minutes uses.
    QTest::addColumn<double>("divisor");

    QTest::newRow("Days to Seconds") << QStringList() << "10sec" << 43200.0 << 1.0;
    QTest::newRow("Days to Minutes") << QStringList() << "10min" << 720.0 << 1.0;
    QTest::newRow("Minutes to Seconds") << QStringList{"10min"} << "10sec" << 60.0 << 1.0;
    QTest::newRow("Seconds to Minutes") << QStringList{"10sec"} << "10min" << 1.0 << 60.0;
    QTest::newRow("Minutes to Days") << QStringList{"10min"} << "1den" << 1.0 << 720.0;
    QTest::newRow("Seconds to Days") << QStringList{"10sec"} << "1den" << 1.0 << 43200.0;
}

// A switch between two ticks leaves every body in place; the next tick moves it one step
// of its new period further: 2 pi r / |period| along its circle, clockwise.
void TestMainWindow::switchingScaleMovesNoBody()
{
    QFETCH(QStringList, before);
    QFETCH(QString, caption);
    QFETCH(double, multiplier);
    QFETCH(double, divisor);

    showWindow();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->orbits()[0].counter >= 7, Generous);
    // Stops the ticks before the preparing clicks, so that the places and the table saved below
    // belong to the same moment.
    freezeTimers();
    for (const QString &c : before)
        click(m_window.get(), face(c));

    const OrbitTable old = m_window->orbits();
    QList<Point> oldPlaces;
    QList<QPoint> oldPixels;
    for (const char *name : BodyNames) {
        oldPlaces << placed(element(name));
        oldPixels << element(name)->pos();
    }

    click(m_window.get(), face(caption));
    for (int i = 0; i < 5; ++i) {
        const OrbitBody &body = m_window->orbits()[i];
        QCOMPARE(body.radius, old[i].radius);
        QVERIFY2(body.period == old[i].period * multiplier / divisor, BodyNames[i]);
        QVERIFY(body.period < 0);
        // Counter divided by period is the share of the turn already made, so keeping it keeps the
        // body's place. The comparison is fuzzy because both numbers have been multiplied or
        // divided on the way.
        QVERIFY(qFuzzyCompare(body.counter / body.period, old[i].counter / old[i].period));
        QVERIFY2(placed(element(BodyNames[i])).x == oldPlaces[i].x && placed(element(BodyNames[i])).y == oldPlaces[i].y,
                 BodyNames[i]);
        QCOMPARE(element(BodyNames[i])->pos(), oldPixels[i]);
    }

    const OrbitTable switched = m_window->orbits();
    m_window->Timer1_Timer();
    for (int i = 0; i < 5; ++i) {
        const OrbitBody &body = m_window->orbits()[i];
        QVERIFY2(body.counter == switched[i].counter + 1, BodyNames[i]);
        const Point now = placed(element(BodyNames[i]));
        // This is the length of the arc, while distance() measures the straight line. For steps
        // this short they hardly differ: with radius 100 and period -1000 the arc is 0.628 and the
        // line is shorter by about a millionth, far within the tolerance.
        const double step = 2 * std::numbers::pi * body.radius / -body.period;
        QVERIFY2(std::abs(distance(now, oldPlaces[i]) - step) < 0.005,
                 qPrintable(QStringLiteral("%1 moved %2, one step is %3")
                                .arg(QLatin1String(BodyNames[i]))
                                .arg(distance(now, oldPlaces[i]))
                                .arg(step)));
        QVERIFY(std::abs(distance(now, {OrbitCentre.x(), OrbitCentre.y()}) - body.radius) < 1e-3);
    }
}

void TestMainWindow::minimiseKeepsTimersRunning()
{
    showWindow();
    const QRect whereShown = m_window->frameGeometry();
    click(m_window.get(), MinimiseGlyph);
    QVERIFY(m_window->windowState().testFlag(Qt::WindowMinimized));
    // Nobody sees it, though this platform, as some window managers do, keeps it exposed.
    QTRY_VERIFY_WITH_TIMEOUT(toolkit::TimerProbe::isBatching(timer("Timer1")), Generous);

    const QString clock = clockOf(*m_window);
    const double counter = m_window->orbits()[0].counter;
    const Point place = placed(element("pl1"));
    // The places are checked beside the counter because both must go on while the window is
    // minimised: a counter that ran with the elements left standing would fail here.
    QTRY_VERIFY_WITH_TIMEOUT(clockOf(*m_window) != clock && m_window->orbits()[0].counter >= counter + 3
                                 && distance(placed(element("pl1")), place) > 1,
                             Generous);
    QVERIFY(m_window->windowState().testFlag(Qt::WindowMinimized));

    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->windowState().testFlag(Qt::WindowMinimized), Generous);
    QVERIFY(m_window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!toolkit::TimerProbe::isBatching(timer("Timer1")), Generous);
    QCOMPARE(m_window->frameGeometry(), whereShown);
}

// Minimised, the window asks for no repaint; restored, the screen shows what changed meanwhile,
// not what it showed when it went.
void TestMainWindow::restoredWindowShowsWhatChangedWhileMinimised()
{
    showWindow();
    // The labels' rectangle is in client coordinates, while the images show the whole window, so
    // it is moved by the place of the client area.
    const QRect date = DateLabels.translated(m_window->clientRect().topLeft());
    // Waits until the screen has caught up with the labels, so that the picture kept on the next
    // line is a complete one.
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(*m_window).copy(date), repaintedInFull(*m_window).copy(date), Generous);
    const QImage shownBefore = onScreen(*m_window).copy(date);
    const QString day = element<Label>("day")->text();

    click(m_window.get(), MinimiseGlyph);
    QTRY_VERIFY_WITH_TIMEOUT(toolkit::TimerProbe::isBatching(timer("Timer1")), Generous);
    QTRY_VERIFY_WITH_TIMEOUT(element<Label>("day")->text() != day, Generous);
    freezeTimers(); // from here on only the restore can bring the new date to the screen
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized); // as the task bar restores it
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isMinimized(), Generous);

    const QImage dateNow = repaintedInFull(*m_window).copy(date);
    // Without this check the last comparison could pass with the old picture still on the screen,
    // if both dates happened to look the same.
    QVERIFY(dateNow != shownBefore);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(*m_window).copy(date), dateNow, Generous);
}

// ---- Behind a secondary window ----------------------------------------------------------

void TestMainWindow::modalShowBlocksMainWindowButNotItsTimers_data()
{
    QTest::addColumn<bool>("closeUp"); // else the message window

    QTest::newRow("message") << false;
    QTest::newRow("close-up") << true;
}

// While a secondary window's modal show runs, the main window's clock and bodies run on
// behind it, yet a click on its buttons does nothing; once the window is gone, the same
// click counts.
void TestMainWindow::modalShowBlocksMainWindowButNotItsTimers()
{
    QFETCH(bool, closeUp);

    showWindow();
    QCOMPARE(m_window->timeScale(), TimeScale::Days);
    auto bodies = [this] {
        QList<Point> at;
        for (const char *name : BodyNames)
            at << placed(element(name));
        return at;
    };
    auto secondary = [closeUp]() -> toolkit::Window * {
        if (closeUp)
            return topLevel<CloseUpWindow>();
        return topLevel<MessageWindow>();
    };

    toolkit::Window *shown = nullptr;
    QString clockAtShow;
    QList<Point> bodiesAtShow;
    // Starts with the value the later check rejects, so a step that never ran cannot pass for a
    // click that did nothing.
    TimeScale scaleAfterClick = TimeScale::Seconds;
    Steps steps;
    // The condition also stores the window it finds, which the later steps and the checks after
    // the show use.
    steps.then("the secondary window shown", [&] { return (shown = secondary()) && shown->isVisible(); },
               [&] {
                   clockAtShow = clockOf(*m_window);
                   bodiesAtShow = bodies();
                   click(m_window.get(), face(QStringLiteral("10sec")));
                   // Noted here and compared after the show, because a failed QCOMPARE in this
                   // function would leave the function alone and the modal show would go on
                   // waiting.
                   scaleAfterClick = m_window->timeScale();
               })
        .then("the clock and every body run on behind it",
              [&] {
                  const QList<Point> now = bodies();
                  // One body still in its old place is enough to wait on, so the step passes when
                  // all five have moved and the clock has changed.
                  for (int i = 0; i < 5; ++i) {
                      if (now[i].x == bodiesAtShow[i].x && now[i].y == bodiesAtShow[i].y)
                          return false;
                  }
                  return clockOf(*m_window) != clockAtShow;
              },
              [&] {
                  if (closeUp) // its own legend icon hides it
                      doubleClick(shown, Planet4Icon);
                  else
                      click(shown, MessageOk);
              });
    // Has to come before the window is opened: the calls below return once the modal show is over,
    // and it is the steps, running in its event loop, that close the window.
    steps.start();
    if (closeUp)
        m_window->pl4i_DblClick();
    else
        m_window->mymsg(QStringLiteral("TELVARO"), QStringLiteral("text"));
    // Checked first because SHOWN is set by the steps: if they failed, it may still be null, and
    // the next line would read through it.
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(!shown->isVisible());
    QCOMPARE(scaleAfterClick, TimeScale::Days);

    click(m_window.get(), face(QStringLiteral("10sec")));
    QCOMPARE(m_window->timeScale(), TimeScale::Seconds);
}

// ---- The end of the program, in a child process -----------------------------------------

void TestMainWindow::programEnds_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("failing"); // a run-time error report and a non-zero exit code
    QTest::addColumn<bool>("modal");   // the program ends while a handler waits in a modal show

    QTest::newRow("close control") << "close" << false << false;
    QTest::newRow("close control with a hidden window") << "closeWithHiddenWindow" << false << false;
    QTest::newRow("close control of a modal window") << "closeInsideModal" << false << true;
    QTest::newRow("close control of the close-up") << "closeInsideCloseUp" << false << true;
    QTest::newRow("period 0 at the next orbit tick") << "zeroPeriod" << true << false;
    QTest::newRow("period 0 while a modal window is up") << "zeroPeriodInsideModal" << true << true;
    QTest::newRow("a tick throws while a modal window is up") << "throwInsideModal" << true << true;
}

void TestMainWindow::programEnds()
{
    QFETCH(QString, scenario);
    QFETCH(bool, failing);
    QFETCH(bool, modal);

    const childprocess::Ending ending = childprocess::run(scenario);
    // Checked before the exit code and the output, which mean something only for a child that has
    // come to its end.
    QVERIFY2(ending.ended, "the program did not end");
    QCOMPARE(ending.exitStatus, QProcess::NormalExit);
    const QStringList &out = ending.out;
    const QStringList &err = ending.err;
    const QString afterTheEnd = QLatin1String(childprocess::AfterTheEnd);

    if (!failing) {
        QVERIFY2(ending.exitCode == 0, qPrintable(ending.transcript()));
        QCOMPARE(err, QStringList());
        // The click ends the program inside it: no handler ticks between the click and the end,
        // nor after it.
        QVERIFY2(out.contains(QStringLiteral("marker")), "the marker timer never ticked");
        // From "clicked" on, the output must be exactly these two lines, so a single marker in
        // between or behind them fails the row.
        QCOMPARE(out.mid(out.indexOf(QStringLiteral("clicked"))), QStringList({QStringLiteral("clicked"), afterTheEnd}));
        QCOMPARE(out.contains(QStringLiteral("modal")), modal);
        QVERIFY(!out.contains(QStringLiteral("after modal")));
        return;
    }

    QVERIFY2(ending.exitCode != 0, "a run-time error ends the program with a non-zero exit code");
    QVERIFY2(!err.isEmpty(), "no report");
    const QString report = err.last();
    QVERIFY2(report.startsWith(QStringLiteral("orrery: run-time error: ")), qPrintable(ending.transcript()));
    QVERIFY(report.size() > int(qstrlen("orrery: run-time error: ")));
    // The error must be reported once, also when a handler waiting in a modal show lies between
    // the failing tick and the main event loop.
    QCOMPARE(err.filter(QStringLiteral("orrery:")).size(), 1);
    // Markers ticked before the error and none after it, nor after the end: the report is the last line.
    QVERIFY2(err.contains(QStringLiteral("marker")), "the marker timer never ticked");
    QCOMPARE(err.contains(QStringLiteral("modal")), modal);
    QVERIFY(!err.contains(QStringLiteral("after modal")));
    // In the failing scenarios the markers go to stderr, so stdout holds nothing but the line said
    // after the end.
    QCOMPARE(out, QStringList{afterTheEnd});
}

int main(int argc, char **argv)
{
    // Decided before the application object is made, because play() makes its own and a Qt program
    // may have one at a time.
    if (const QByteArray scenario = childprocess::scenario(argc, argv); !scenario.isEmpty())
        return play(scenario, argc, argv);
    QApplication app(argc, argv);
    TestMainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
