// The close-up window: the shaded surface strip, the planet's cycle, and its modal show from
// the main window, driven with real mouse events on the offscreen platform.
#include "closeupwindow.h"
#include "layout.h"
#include "modalsteps.h"
#include "mouse.h"
#include "offscreen.h"
#include "pictures.h"
#include "quietmainwindow.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

namespace {

using namespace layout;

// Looks through all descendants, so a picture inside a panel is found as well as one placed
// straight on the window. An unknown name gives null, so a caller that dereferences the result at
// once relies on the name existing.
toolkit::Picture *picture(const QWidget *window, const QString &name)
{
    return window->findChild<toolkit::Picture *>(name);
}

// The timer that turns the planet through Timer1_Timer. The reopening test stops it to hold one
// frame still and starts it again later.
toolkit::Timer *planetTimer(const CloseUpWindow *window)
{
    return window->findChild<toolkit::Timer *>(QStringLiteral("Timer1"));
}

} // namespace

// Qt Test runs each slot once for every row its _data partner adds, and a slot without a partner
// just once. Every run builds its own windows, so no planet frame or window place carries over
// from one row to the next.
class TestCloseUpWindow : public QObject
{
    Q_OBJECT

private slots:
    // Must run only once per process: a second call would store the filter itself as the next
    // handler, and the next message it passes on would recurse without end.
    void initTestCase() { dropRaiseWarnings(); }
    void surfaceColumns_data();
    void surfaceColumns();
    void shadingLevels_data();
    void shadingLevels();
    void composedSurfaceStrip_data();
    void composedSurfaceStrip();
    void legendLooksAsInMainWindow_data();
    void legendLooksAsInMainWindow();
    void decorationTakesNoAction_data();
    void decorationTakesNoAction();
    void reopenKeepsWindowPlaceAndPlanet();
    void minimisedWindowStaysModal();
};

void TestCloseUpWindow::surfaceColumns_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("holder"); // d1 75 %, d2 50 %, d3 25 %, d4 0 %

    const struct {
        // The columns are 50 wide but not evenly spaced. 400 and 448 overlap by two pixels, 498 is
        // covered by none (448 + 50 = 498, the next starts at 499), and 548 is shared by the
        // columns at 499 and 548. The first two spots lie where the shading is fully transparent;
        // at 548 one of the two is.
        int left;
        const char *holder;
    } columns[14] = {{0, "d1"},   {50, "d1"},  {100, "d1"}, {150, "d1"}, {200, "d2"}, {250, "d3"}, {300, "d4"},
                     {350, "d4"}, {400, "d4"}, {448, "d4"}, {499, "d4"}, {548, "d3"}, {598, "d2"}, {648, "d1"}};
    for (int n = 0; n < 14; ++n) {
        QTest::addRow("c(%d)", n) << n << columns[n].left << QString::fromLatin1(columns[n].holder);
    }
}

// Each column shows the very picture object its shading level's holder holds.
void TestCloseUpWindow::surfaceColumns()
{
    QFETCH(int, index);
    QFETCH(int, left);
    QFETCH(QString, holder);

    CloseUpWindow w;
    auto *panel = w.findChild<toolkit::Panel *>(QStringLiteral("Picture1"));
    QVERIFY(panel);
    auto *column = picture(&w, QStringLiteral("c(%1)").arg(index));
    QVERIFY(column);
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(column->container(), static_cast<toolkit::Container *>(panel));
    // The place is relative to the panel, so the top is 0 and the column fills the strip's whole
    // height.
    QCOMPARE(column->geometry(), QRect(left, 0, 50, ZoomSurface.height()));
    QVERIFY(column->isVisible());
    // Checked first, since two empty pictures could also have equal keys and pass the comparison
    // below.
    QVERIFY(!column->picture().isNull());
    QCOMPARE(column->picture().cacheKey(), picture(&w, holder)->picture().cacheKey());
}

void TestCloseUpWindow::shadingLevels_data()
{
    QTest::addColumn<QString>("holder");
    // The two rows of the 2 x 2 pattern that the whole tile repeats from its top-left corner:
    // '#' opaque black, '.' transparent.
    QTest::addColumn<QStringList>("pattern");

    // The percentage is the share of black in the pattern: three of the four pixels here, two, one
    // and none in the rows below.
    QTest::newRow("d1 75 percent") << "d1" << QStringList{"##", ".#"};
    QTest::newRow("d2 50 percent") << "d2" << QStringList{".#", "#."};
    QTest::newRow("d3 25 percent") << "d3" << QStringList{"..", "#."};
    QTest::newRow("d4 0 percent") << "d4" << QStringList{"..", ".."};
}

void TestCloseUpWindow::shadingLevels()
{
    QFETCH(QString, holder);
    QFETCH(QStringList, pattern);

    CloseUpWindow w;
    const QImage tile = picture(&w, holder)->picture().toImage().convertToFormat(QImage::Format_ARGB32);
    // Also guards the loops: an empty image would run them zero times and pass.
    QCOMPARE(tile.size(), QSize(50, 250));
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            const QRgb pixel = tile.pixel(x, y);
            const bool black = pattern[y % 2][x % 2] == u'#';
            // Black must match exactly, alpha included. For a transparent pixel only the alpha
            // counts, whatever colour is stored under it. With d1, pixel (3, 2) reads
            // pattern[0][1], '#', and pixel (2, 3) reads pattern[1][0], '.'.
            if (black ? pixel != qRgba(0, 0, 0, 255) : qAlpha(pixel) != 0)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3").arg(x).arg(y).arg(pixel, 8, 16, QChar('0'))));
        }
    }
}

void TestCloseUpWindow::composedSurfaceStrip_data()
{
    QTest::addColumn<int>("x"); // panel column
    // Down the column, on the even rows and on the odd ones: '#' black, '.' the texture.
    QTest::addColumn<QString>("rows");

    // The points sit at the edges of each level's range, where a misplaced column would show. The
    // pattern starts at each column's own left edge: 249 is 49 into the column at 200, an odd
    // offset, so d2 gives "#."; 598 is offset 0 of its column and gives ".#". The level only names
    // the row.
    const struct {
        int x, level;
        const char *rows;
    } columns[] = {{0, 75, "#."},   {1, 75, "##"},   {199, 75, "##"}, {200, 50, ".#"}, {201, 50, "#."},
                   {249, 50, "#."}, {250, 25, ".#"}, {251, 25, ".."}, {299, 25, ".."}, {300, 0, ".."},
                   {448, 0, ".."},  {449, 0, ".."},  {497, 0, ".."},  {498, 0, ".."},  {499, 0, ".."},
                   {547, 0, ".."},  {548, 25, ".#"}, {549, 25, ".."}, {597, 25, ".."}, {598, 50, ".#"},
                   {647, 50, "#."}, {648, 75, "#."}, {697, 75, "##"}};
    for (const auto &column : columns)
        QTest::addRow("column %d, %d percent", column.x, column.level) << column.x << QString::fromLatin1(column.rows);
}

// The strip as it shows: the shading columns' black over the surface texture.
void TestCloseUpWindow::composedSurfaceStrip()
{
    QFETCH(int, x);
    QFETCH(QString, rows);

    CloseUpWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *panel = w.findChild<toolkit::Panel *>(QStringLiteral("Picture1"));
    QCOMPARE(panel->geometry(), ZoomSurface);
    // The grab counts from the window's corner and ZoomSurface from the client area's, hence the
    // shift. In the image, x and y are then panel coordinates, the same as in the texture.
    const QImage shown =
        w.grab(ZoomSurface.translated(w.clientRect().topLeft())).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage texture = pictures::load(pictures::zoom::Surface).toImage().convertToFormat(QImage::Format_RGB32);

    for (int y = 0; y < shown.height(); ++y) {
        const QRgb expected = rows[y % 2] == u'#' ? qRgb(0, 0, 0) : texture.pixel(x, y);
        if (shown.pixel(x, y) != expected) {
            QFAIL(qPrintable(QStringLiteral("row %1 shows #%2, expected #%3")
                                 .arg(y)
                                 .arg(shown.pixel(x, y) & 0xffffff, 6, 16, QChar('0'))
                                 .arg(expected & 0xffffff, 6, 16, QChar('0'))));
        }
    }
}

void TestCloseUpWindow::legendLooksAsInMainWindow_data()
{
    QTest::addColumn<QRect>("icon");
    for (int n = 0; n < 5; ++n)
        QTest::addRow("pl%di", n + 1) << LegendIcons[size_t(n)];
}

// The double-click on pl4i swaps the windows under a legend that stays put: on the screen,
// the middle of each icon shows in the close-up as in the main window, over the background.
void TestCloseUpWindow::legendLooksAsInMainWindow()
{
    QFETCH(QRect, icon);

    QuietMainWindow main(QuietMainWindow::Ticks::ByHand);
    CloseUpWindow zoom;
    main.show();
    zoom.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(QTest::qWaitForWindowExposed(&zoom));
    const QImage inMain = main.grab(main.clientRect()).toImage();
    const QImage inZoom = zoom.grab(zoom.clientRect()).toImage();
    const QImage background = pictures::load(pictures::zoom::Background).toImage();
    const QPoint centre = middle(icon);
    // Nine pixels around the centre, not just one, must agree.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            QCOMPARE(QColor(inZoom.pixel(p)), QColor(inMain.pixel(p)));
            // Without this, two windows that both failed to draw the icon would still look alike.
            QVERIFY(QColor(inZoom.pixel(p)) != QColor(background.pixel(p)));
        }
    }
}

void TestCloseUpWindow::decorationTakesNoAction_data()
{
    QTest::addColumn<QPoint>("at"); // client point
    QTest::addColumn<bool>("twice");

    // Each target gives two rows, a click and a double-click. pl4i is left to a single-click row
    // of its own, since its double-click does hide the window.
    const struct {
        const char *name;
        QPoint at;
    } targets[] = {{"pl1i", middle(LegendIcons[0])},
                   {"pl2i", middle(LegendIcons[1])},
                   {"pl3i", middle(LegendIcons[2])},
                   {"pl5i", middle(LegendIcons[4])},
                   {"anim", middle(ZoomPlanetBox)},
                   {"panel", middle(ZoomSurface)},
                   {"panel's column 548", ZoomSurface.topLeft() + QPoint(548, 73)},
                   {"bare background", ZoomBare},
                   {"legend strip between the bodies", ZoomLegendGap}};
    for (const auto &target : targets) {
        QTest::addRow("click on %s", target.name) << target.at << false;
        QTest::addRow("double-click on %s", target.name) << target.at << true;
    }
    QTest::newRow("click on pl4i") << Planet4Icon << false;
}

void TestCloseUpWindow::decorationTakesNoAction()
{
    QFETCH(QPoint, at);
    QFETCH(bool, twice);

    CloseUpWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint place = w.pos();
    if (twice)
        doubleClick(&w, at);
    else
        click(&w, at);
    // Lets anything the click has queued take effect before the state is checked.
    QCoreApplication::processEvents();
    QVERIFY(w.isVisible());
    QVERIFY(!w.isMinimized());
    QCOMPARE(w.pos(), place);
    QVERIFY(!toolkit::isEnding());

    // Control: the window does answer the double-click on its own pl4i.
    doubleClick(&w, Planet4Icon);
    QVERIFY(!w.isVisible());
}

// Opened twice through the main window's pl4i_DblClick: the same window, at the same
// place, the planet turning on while hidden and not reset by the second opening.
void TestCloseUpWindow::reopenKeepsWindowPlaceAndPlanet()
{
    QuietMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    CloseUpWindow *zoom = nullptr;
    // The steps only record what they see, and the checks come after the modal show returns: a
    // failing QVERIFY inside a lambda would leave the lambda alone, not the test.
    bool centred = false;
    bool modal = false;
    int turns = 0;
    quint8 lastFrame = 0;
    bool shownAfterSingleClick = false;
    const QPoint elsewhere(37, 21); // where the window stands when it is hidden
    Steps first;
    first.then("close-up shown", [&] { return (zoom = topLevel<CloseUpWindow>()) && zoom->isVisible(); },
               [&] {
                   centred = isCentred(zoom);
                   modal = toolkit::modality::isShowing(*zoom) && toolkit::modality::front() == zoom;
                   lastFrame = zoom->frame();
                   click(zoom, Planet4Icon);
               })
        .then("the planet turns on after a single click on pl4i",
              [&] {
                  // The condition is asked repeatedly and keeps its own state: it counts the frame
                  // changes since the click, and two of them show that the planet keeps turning
                  // under the modal show.
                  if (zoom->frame() != lastFrame) {
                      lastFrame = zoom->frame();
                      ++turns;
                  }
                  return turns >= 2;
              },
              [&] {
                  shownAfterSingleClick = zoom->isVisible();
                  // Away from the centre, so that the second opening can tell a kept place from a
                  // fresh centring.
                  zoom->move(elsewhere);
              })
        .then("moved", [&] { return zoom->windowHandle()->position() == elsewhere; },
              [&] { doubleClick(zoom, Planet4Icon); });
    // Started before the opening, because pl4i_DblClick returns only once the close-up window is
    // hidden again, and it is these steps that hide it.
    first.start();
    main.pl4i_DblClick();
    // Checked before zoom is used, which stays null if the window never appeared.
    QVERIFY2(first.finished(), qPrintable(first.failure()));
    QVERIFY(centred);
    QVERIFY(modal);
    QVERIFY(shownAfterSingleClick);
    QVERIFY(!zoom->isVisible());
    QVERIFY(!toolkit::modality::isShowing(*zoom));
    QCOMPARE(zoom->parentWidget(), nullptr); // no owner window

    // Hidden, the planet turns on.
    toolkit::Picture *anim = picture(zoom, "anim");
    const qint64 hiddenAt = anim->picture().cacheKey();
    // A hidden window's timers run in batches, so the change can take much longer than one tick.
    QTRY_VERIFY_WITH_TIMEOUT(anim->picture().cacheKey() != hiddenAt, 20000);

    // Hold it still part-way through its cycle, so that the second opening can show it is not reset.
    planetTimer(zoom)->setEnabled(false);
    // The frame runs 1, 2, 3, 0, so three ticks at most get there. Frame 3 is one a new window
    // does not start with, so a reset would show.
    while (zoom->frame() != 3)
        zoom->Timer1_Timer();

    CloseUpWindow *again = nullptr;
    QPoint place;
    quint8 frameShown = 0;
    qint64 planetShown = 0;
    Steps second;
    second.then("close-up shown again", [&] { return (again = topLevel<CloseUpWindow>()) && again->isVisible(); },
                [&] {
                    place = again->pos();
                    frameShown = again->frame();
                    planetShown = picture(again, "anim")->picture().cacheKey();
                    // Only after the frame and picture are recorded, or a tick could change them
                    // first.
                    planetTimer(again)->setEnabled(true);
                })
        .then("the planet turns on", [&] { return again->frame() != frameShown; },
              [&] { doubleClick(again, Planet4Icon); });
    second.start();
    main.pl4i_DblClick();
    QVERIFY2(second.finished(), qPrintable(second.failure()));
    QCOMPARE(again, zoom);
    QCOMPARE(place, elsewhere);
    QCOMPARE(int(frameShown), 3);
    // Frame 3 shows the third holder's picture, so the picture as well as the counter was kept.
    QCOMPARE(planetShown, picture(zoom, "i3")->picture().cacheKey());
    QVERIFY(!zoom->isVisible());
}

// Minimised, the close-up window is still the modal one: the main window stays blocked
// until the close-up window is restored and hidden by its own pl4i.
void TestCloseUpWindow::minimisedWindowStaysModal()
{
    QuietMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    CloseUpWindow *zoom = nullptr;
    bool modalWhileMinimised = false;
    // Starts as the value the blocked click must not produce, so the check for Days below also
    // fails if the step never ran.
    TimeScale scaleAfterClick = TimeScale::Seconds;
    Steps steps;
    steps.then("close-up shown", [&] { return (zoom = topLevel<CloseUpWindow>()) && zoom->isVisible(); },
               [&] { click(zoom, MinimiseGlyph); })
        .then("minimised", [&] { return zoom->isMinimized(); },
              [&] {
                  modalWhileMinimised = toolkit::modality::isShowing(*zoom) && toolkit::modality::front() == zoom;
                  click(&main, middle(ScaleButtons[Seconds].rect));
                  scaleAfterClick = main.timeScale();
                  // Clears only the minimised flag and keeps the other window states.
                  zoom->setWindowState(zoom->windowState() & ~Qt::WindowMinimized); // as the task bar restores it
              })
        .then("restored", [&] { return !zoom->isMinimized() && zoom->isVisible(); },
              [&] { doubleClick(zoom, Planet4Icon); });
    steps.start();
    main.pl4i_DblClick();
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(modalWhileMinimised);
    QCOMPARE(scaleAfterClick, TimeScale::Days);
    QVERIFY(!zoom->isVisible());

    // The same click now works, so it was the modal window that stopped it before, not a missed
    // button.
    click(&main, middle(ScaleButtons[Seconds].rect));
    QCOMPARE(main.timeScale(), TimeScale::Seconds);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fixes the logical resolution at 96 dpi, so that text sizes do not depend on the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestCloseUpWindow test;
    // The number of failed tests becomes the exit code, zero when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closeupwindow.moc"
