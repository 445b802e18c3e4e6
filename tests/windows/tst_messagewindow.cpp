// The message window: its layout, the warning sign's cycle, where presses land, and
// mymsg's modal show, driven with real mouse events on the offscreen platform.
#include "layout.h"
#include "messagewindow.h"
#include "modalsteps.h"
#include "mouse.h"
#include "offscreen.h"
#include "pictures.h"
#include "quietmainwindow.h"

#include <QApplication>
#include <QCursor>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <utility>

// Shows message windows on the offscreen platform, sends them mouse and key events, and checks
// pixels, positions, frame numbers and visibility. Some tests build a MessageWindow directly,
// usually with its sign timer stopped so that nothing changes between two looks. The others call
// mymsg on a QuietMainWindow; as that call does not return until the window is hidden, a Steps
// script started just before it watches the window, acts on it and dismisses it from inside the
// wait. What the script sees goes into local variables, and the checks on them follow once mymsg
// has returned.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

using namespace layout;

// A press at a window point with the pointer standing there, a move by offset with the
// button held, and the release.
void pressMoveRelease(QWidget *window, QPoint at, QPoint offset, Qt::MouseButton button = Qt::LeftButton)
{
    // The handle exists only once the window has been created natively, so callers show the window
    // first. Sending events to the handle rather than to a child widget leaves it to Qt and the
    // window to decide which control gets the press.
    QWindow *handle = window->windowHandle();
    const QPoint start = handle->mapToGlobal(at);
    // Keeps QCursor::pos() in step with the event positions, here and before the move, so that
    // code reading either one sees the same pointer.
    QCursor::setPos(start);
    QTest::mousePress(handle, button, {}, at);
    const QPoint end = start + offset;
    QCursor::setPos(end);
    QTest::mouseMove(handle, handle->mapFromGlobal(end));
    // Mapped afresh because a drag has moved the window since the move event. With a press at
    // (100, 50) and an offset of (-40, -30) the move arrives at (60, 20); once the window has
    // followed, the same global point is (100, 50) again.
    QTest::mouseRelease(handle, button, {}, handle->mapFromGlobal(end));
}

QImage grabArea(QWidget *window, const QRect &area)
{
    // grab renders the widget itself, not the screen, so other windows cannot cover it. The fixed
    // format matters because QImage comparison also looks at the format, and backgroundArea
    // converts to the same one.
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage backgroundArea(const QRect &area)
{
    // Crops with window coordinates, which holds as long as the background is drawn unscaled from
    // the window's top-left corner.
    return pictures::load(pictures::msg::Background).toImage().convertToFormat(QImage::Format_RGB32).copy(area);
}

toolkit::Picture *picture(const QWidget *window, const char *name)
{
    // Searches all descendants by type and object name and gives null when nothing matches. The
    // callers use the result unchecked, so the names they pass must be ones the window gives its
    // pictures.
    return window->findChild<toolkit::Picture *>(QLatin1String(name));
}

toolkit::Timer *signTimer(const QWidget *window)
{
    // Tests that need a still sign disable this timer before the first show and then call p_Timer
    // themselves; disabling it later would leave an unknown number of ticks already done.
    return window->findChild<toolkit::Timer *>(QStringLiteral("p"));
}

// The two parts differ and neither is zero, so a drag that ignored or swapped an axis would end in
// the wrong place.
const QPoint DragBy(-40, -30);

} // namespace

// Qt Test runs the slots in this order and calls a slot ending in _data first to fill the rows of
// its namesake. Each test function builds its own windows, so no window carries over from one row
// to the next.
class TestMessageWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dropRaiseWarnings(); }
    void labelsDrawInTheirBoxes_data();
    void labelsDrawInTheirBoxes();
    void firstVisibleChangeIsFrame2();
    void signTicksWhileHidden();
    void pressRouting_data();
    void pressRouting();
    void dragEndsWithoutItsRelease_data();
    void dragEndsWithoutItsRelease();
    void clicksThatHide_data();
    void clicksThatHide();
    void mymsgReturnsOnlyOnceHidden();
    void reuseKeepsPlaceTextsAndSign();
    void emptyTextsLeaveLabelsBlank();
    void czechTextsRoundTrip();
};

// Each row fills one label and leaves the other blank, so every pixel that differs from the
// background must belong to the label under test.
void TestMessageWindow::labelsDrawInTheirBoxes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("box");     // where the label may draw
    QTest::addColumn<int>("centreX");   // of the drawn run, for a centred label; else -1
    QTest::addColumn<int>("leftX");     // of the drawn run, for a left-aligned label; else -1
    QTest::addColumn<int>("minHeight"); // of the drawn run

    const QString block = u"\u2588\u2588\u2588"_qs; // full blocks: whole pixels in the text colour
    QString manyWords;
    for (int n = 0; n < 80; ++n)
        manyWords += block + u' ';
    const QRect cpt = MessageCaption, txt = MessageText;
    // A box with left 10 and width 100 gives 60 here, while QRect::center() rounds down to 59; the
    // tolerance of 2 in the check covers that difference.
    const int middle = cpt.left() + cpt.width() / 2, left = txt.left();

    QTest::newRow("caption, centred") << block << QString() << cpt << middle << -1 << 5;
    QTest::newRow("text, left-aligned") << QString() << block << txt << -1 << left << 5;
    // The height asked for is 18 instead of 5 because the drawn run has to span two lines, from
    // the top of the first to the bottom of the second.
    QTest::newRow("a line feed starts a new line") << QString() << block + u'\n' + block << txt << -1 << left << 18;
    QTest::newRow("a wide caption keeps to its one line") << manyWords << QString() << cpt << middle << -1 << 5;
    // The height of 50 asks for several wrapped lines, while the box check catches any line that
    // runs on past the bottom edge.
    QTest::newRow("a long text wraps and is cut at the bottom") << QString() << manyWords << txt << -1 << left << 50;
}

void TestMessageWindow::labelsDrawInTheirBoxes()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QRect, box);
    QFETCH(int, centreX);
    QFETCH(int, leftX);
    QFETCH(int, minHeight);

    MessageWindow w;
    // From the second tick on, the sign differs from the background, and those pixels would count
    // as drawing outside the label's box.
    signTimer(&w)->setEnabled(false);
    w.cpt()->setText(caption);
    w.txt()->setText(text);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The whole window is compared, not just the label's box, so that a stray pixel anywhere is
    // found.
    const QRect whole(QPoint(), MessageSize);
    const QImage shown = grabArea(&w, whole);
    const QImage background = backgroundArea(whole);
    QRect drawn;
    int inTextColour = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            if (shown.pixel(x, y) == background.pixel(x, y))
                continue;
            // Grows a bounding rectangle, starting from a null one, which a union ignores. Pixels
            // at (12, 5) and (20, 9) give a run 9 wide and 5 high.
            drawn |= QRect(x, y, 1, 1);
            // Counts exact matches only. Smoothed edges blend with the background and miss this
            // colour, so the check below asks for at least one such pixel, not for all of them.
            inTextColour += shown.pixel(x, y) == qRgb(0xc0, 0xc0, 0xc0) ? 1 : 0;
        }
    }
    QVERIFY(!drawn.isEmpty());
    QVERIFY2(box.contains(drawn), qPrintable(QStringLiteral("drawn at %1,%2 %3x%4")
                                                 .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));
    QVERIFY(inTextColour > 0);
    QVERIFY(drawn.height() >= minHeight);
    if (centreX >= 0)
        QVERIFY2(std::abs(drawn.center().x() - centreX) <= 2, qPrintable(QString::number(drawn.center().x())));
    // The two spare pixels leave room for the blank margin a font may put before its first glyph.
    if (leftX >= 0)
        QVERIFY2(drawn.left() >= leftX && drawn.left() <= leftX + 2, qPrintable(QString::number(drawn.left())));
}

// Frame 1 is the background's own sign area, so the first tick changes nothing visible.
void TestMessageWindow::firstVisibleChangeIsFrame2()
{
    MessageWindow w;
    signTimer(&w)->setEnabled(false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect signArea = MessageSign;

    const QImage before = grabArea(&w, signArea);
    QCOMPARE(before, backgroundArea(signArea));
    // With the timer off, each grab belongs to a known tick: frame 1 after this call, p2 after the
    // next.
    w.p_Timer();
    QCOMPARE(grabArea(&w, signArea), before);
    w.p_Timer();
    // Needed besides the comparison with p2, which would also pass if p2 looked just like the
    // background.
    QVERIFY(grabArea(&w, signArea) != before);
    QCOMPARE(grabArea(&w, signArea),
             picture(&w, "p2")->picture().toImage().convertToFormat(QImage::Format_RGB32));
}

void TestMessageWindow::signTicksWhileHidden()
{
    // The timer stays enabled here, since its own ticking while the window is hidden is what the
    // test is about.
    MessageWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.hide();
    QVERIFY(!w.isVisible());

    QSet<qint64> frames;
    // Copies of a pixmap share its cache key, so keys tell which frame the sign holds without
    // comparing pixels. This works because the sign is given the frames' own pixmaps.
    for (const char *name : {"p1", "p2", "p3", "p4"})
        frames.insert(picture(&w, name)->picture().cacheKey());
    toolkit::Picture *sign = picture(&w, "i");
    // Nobody sees it: its ticks come in batches, a second's worth at a time, and the frames
    // still move on.
    QSet<qint64> seen;
    // The comma expression records the current key and then yields true, so each poll collects and
    // tests in one go. Polls that see keys A, A, B leave the set at sizes 1, 1, 2 and end the
    // wait. A sign with no picture yet is skipped, as its key would belong to no frame.
    QTRY_VERIFY_WITH_TIMEOUT((!sign->picture().isNull() && (seen.insert(sign->picture().cacheKey()), true)
                              && seen.size() >= 2),
                             20000);
    // A subset test: each key collected must be that of one of the four frames.
    QVERIFY(frames.contains(seen));
    QVERIFY(w.frame() < 4);
}

void TestMessageWindow::pressRouting_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("drags");

    // This column lies inside the close cross's box, yet a press there drags. clicksThatHide_data
    // has the same point with the opposite question, and there it must not hide the window.
    const QPoint closeLeftColumn(MessageCloseBox.left(), MessageClose.y());
    QTest::newRow("title strip") << MessageStrip << Qt::LeftButton << true;
    QTest::newRow("title strip, right button") << MessageStrip << Qt::RightButton << true;
    QTest::newRow("title strip, middle button") << MessageStrip << Qt::MiddleButton << true;
    QTest::newRow("sign's top, under the strip") << MessageStripOverSign << Qt::LeftButton << true;
    QTest::newRow("caption text") << MessageCaption.topLeft() + QPoint(5, 1) << Qt::LeftButton << true;
    // QRect::bottom() is the last row inside the rectangle: top 0 and height 20 give 19. One row
    // further down is no longer the strip.
    QTest::newRow("strip's last row") << QPoint(MessageStrip.x(), MessageTitleStrip.bottom()) << Qt::LeftButton
                                      << true;
    QTest::newRow("close cross's leftmost column") << closeLeftColumn << Qt::LeftButton << true;
    QTest::newRow("body text") << MessageBodyText << Qt::LeftButton << false;
    QTest::newRow("body text, right button") << MessageBodyText << Qt::RightButton << false;
    // The sign reaches up under the title strip, so the same picture drags in its top part, as in
    // the row for the sign's top, and not here.
    QTest::newRow("sign below the strip") << MessageSignBody << Qt::LeftButton << false;
    QTest::newRow("sign's bottom corner") << MessageSign.bottomLeft() + QPoint(5, -4) << Qt::RightButton << false;
    QTest::newRow("bare strip below the text") << MessageBareStrip << Qt::LeftButton << true;
    QTest::newRow("bare strip below the text, right button") << MessageBareStrip << Qt::RightButton << true;
    QTest::newRow("bare strip left of ok") << MessageBareLeftOfOk << Qt::LeftButton << true;
    QTest::newRow("right margin") << MessageRightMargin << Qt::LeftButton << true;
    QTest::newRow("column 70") << MessageGap << Qt::LeftButton << true;
}

// A press starts the drag where the title strip or the bare window takes it; the
// window then follows the pointer until the release, and no longer after it.
void TestMessageWindow::pressRouting()
{
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, drags);

    MessageWindow w;
    signTimer(&w)->setEnabled(false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint start = w.pos();
    // The press point is mapped through the native window, so its position must agree with the
    // widget's before the drag begins, or the expected place would be off.
    QTRY_COMPARE(w.windowHandle()->position(), start);

    pressMoveRelease(&w, at, DragBy, button);
    const QPoint expected = drags ? start + DragBy : start;
    QCOMPARE(w.pos(), expected); // the window follows the pointer's move at once
    QVERIFY(w.isVisible());

    // The drag has ended: moving the pointer without a button leaves the window alone.
    QTRY_COMPARE(w.windowHandle()->position(), expected);
    // A drag still running would pull the window along with this move, as the pointer is now far
    // from where it was released.
    QCursor::setPos(w.mapToGlobal(MessageSignBody));
    QTest::mouseMove(w.windowHandle(), MessageSignBody);
    QCoreApplication::processEvents();
    QCOMPARE(w.pos(), expected);
}

void TestMessageWindow::dragEndsWithoutItsRelease_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("meanwhile"); // while the button is held
    for (const auto &[button, name] : {std::pair{Qt::LeftButton, "left"}, std::pair{Qt::RightButton, "right"}}) {
        // Qt Test turns a plain character literal into a QString for a QString column, so no
        // conversion is written out.
        QTest::addRow("%s button, Escape", name) << button << "Escape";
        QTest::addRow("%s button, Return", name) << button << "Return";
        QTest::addRow("%s button, its release elsewhere", name) << button << "";
    }
}

// A drag whose release never reaches the window, because a key hid the window meanwhile or the
// release went to another window, has ended all the same: the window, shown again, stays put
// while the pointer moves over it without a button.
void TestMessageWindow::dragEndsWithoutItsRelease()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, meanwhile);
    MessageWindow w;
    signTimer(&w)->setEnabled(false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWindow *handle = w.windowHandle();
    const QPoint pressed = handle->mapToGlobal(MessageStrip);
    QCursor::setPos(pressed);
    QTest::mousePress(handle, button, {}, MessageStrip);
    QCursor::setPos(pressed + DragBy);
    // The window has not moved yet, so the pointer's new place in window coordinates is simply the
    // press point plus the offset.
    QTest::mouseMove(handle, MessageStrip + DragBy);
    const QPoint dragged = w.pos();
    // The press point minus its place in the window is where the window stood before: (250, 110)
    // less (50, 10) gives (200, 100).
    QVERIFY(dragged != pressed - MessageStrip); // it follows while the button is held

    // In the key rows the window must hide with the button still held. The remaining rows skip
    // this and keep it visible, so there only the release goes astray.
    if (!meanwhile.isEmpty()) {
        QTest::keyClick(&w, meanwhile == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return);
        QVERIFY(!w.isVisible());
    }
    QWidget elsewhere; // where the release goes
    elsewhere.resize(50, 50);
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
    // Sent to the other window's handle, so the message window gets no release event for the
    // button it saw pressed.
    QTest::mouseRelease(elsewhere.windowHandle(), button, {}, QPoint(10, 10));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    const QPoint hover = w.mapToGlobal(MessageSignBody);
    QCursor::setPos(hover);
    QTest::mouseMove(handle, handle->mapFromGlobal(hover));
    // A second move to a different point catches a leftover drag that merely took the first move
    // as its new starting point and would shift the window only now.
    QCursor::setPos(hover + QPoint(60, 25));
    QTest::mouseMove(handle, handle->mapFromGlobal(hover + QPoint(60, 25)));
    QCoreApplication::processEvents();
    QCOMPARE(w.pos(), dragged);
}

void TestMessageWindow::clicksThatHide_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("hides");

    QTest::newRow("ok") << MessageOk << Qt::LeftButton << true;
    // Both corners of a QRect lie inside it, so this row and the next click the outermost pixels
    // that still count as ok.
    QTest::newRow("ok's top-left corner") << MessageOkBox.topLeft() << Qt::LeftButton << true;
    QTest::newRow("ok's bottom-right corner") << MessageOkBox.bottomRight() << Qt::LeftButton << true;
    QTest::newRow("close cross") << MessageClose << Qt::LeftButton << true;
    QTest::newRow("close cross's bottom-right corner") << MessageCloseBox.bottomRight() << Qt::LeftButton << true;
    QTest::newRow("column 284, under the title strip")
        << QPoint(MessageCloseBox.left(), MessageClose.y()) << Qt::LeftButton << false;
    // One pixel outside the box, as is the next row: with these and the corner rows, the edge is
    // pinned from both sides.
    QTest::newRow("above the close cross") << QPoint(MessageClose.x(), MessageCloseBox.top() - 1) << Qt::LeftButton
                                           << false;
    QTest::newRow("below the close cross") << QPoint(MessageClose.x(), MessageCloseBox.bottom() + 1)
                                           << Qt::LeftButton << false;
    QTest::newRow("ok, right button") << MessageOk << Qt::RightButton << false;
    QTest::newRow("close cross, right button") << MessageClose << Qt::RightButton << false;
    QTest::newRow("body text") << MessageBodyText << Qt::LeftButton << false;
}

void TestMessageWindow::clicksThatHide()
{
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, hides);

    MessageWindow w;
    signTimer(&w)->setEnabled(false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint place = w.pos();
    QCursor::setPos(w.mapToGlobal(at));
    click(&w, at, button);
    QCOMPARE(w.isVisible(), !hides);
    QCOMPARE(w.pos(), place); // a click without a move drags nowhere
    // A window that ignored the click must still answer a left click on ok, which it would not if
    // the first press had left a control holding the mouse.
    if (!hides) {
        click(&w, MessageOk);
        QVERIFY(!w.isVisible()); // and nothing is left stuck
    }
}

void TestMessageWindow::mymsgReturnsOnlyOnceHidden()
{
    QuietMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    MessageWindow *msg = nullptr;
    int framesSeen = 0;
    bool shownWhileWaiting = false;
    quint8 lastFrame = 0;
    Steps steps;
    // The condition also fills msg, as the window may not exist until mymsg makes it. Later steps
    // and the checks after the call rely on that pointer.
    steps.then("message shown", [&] { return (msg = topLevel<MessageWindow>()) && msg->isVisible(); },
               [&] { lastFrame = msg->frame(); })
        .then("the sign moved on twice while mymsg waits",
              [&] {
                  // Counts changes instead of comparing with a target number, because the frame
                  // number wraps round: 3, 0, 1 is two changes although the number fell.
                  if (msg->frame() != lastFrame) {
                      lastFrame = msg->frame();
                      ++framesSeen;
                  }
                  return framesSeen >= 2;
              },
              [&] {
                  // Read before the click, which hides the window and so ends the showing.
                  shownWhileWaiting = msg->isVisible() && toolkit::modality::isShowing(*msg);
                  click(msg, MessageOk);
              });
    steps.start();
    main.mymsg(QStringLiteral("TELVARO"), QStringLiteral("text"));
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(shownWhileWaiting);
    // Using msg after the call is sound only because dismissing hides the window without deleting
    // it.
    QVERIFY(!msg->isVisible());
    QVERIFY(!toolkit::modality::isShowing(*msg));
    // The main window's dialog to the window manager, without being its child widget.
    QCOMPARE(msg->windowHandle()->transientParent(), main.windowHandle());
    QCOMPARE(msg->parentWidget(), nullptr);
    QCOMPARE(msg->windowTitle(), QStringLiteral("TELVARO")); // the caption names it in task switchers

    // Dismissed means hidden, not destroyed: the next call reuses the same window.
    MessageWindow *second = nullptr;
    Steps again;
    again.then("message shown again", [&] { return (second = topLevel<MessageWindow>()) && second->isVisible(); },
               [&] { click(second, MessageClose); });
    again.start();
    main.mymsg(QStringLiteral("TELVARO"), QStringLiteral("text"));
    QVERIFY2(again.finished(), qPrintable(again.failure()));
    QCOMPARE(second, msg);
}

// The second showing has the new texts, stands where the first was dragged to, and the
// sign goes on from where it stood; a window moved while hidden shows up there.
void TestMessageWindow::reuseKeepsPlaceTextsAndSign()
{
    QuietMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    MessageWindow *msg = nullptr;
    bool centred = false;
    QPoint firstPlace;
    Steps first;
    first.then("message shown", [&] { return (msg = topLevel<MessageWindow>()) && msg->isVisible(); })
        .then("placed", [&] { return msg->windowHandle()->position() == msg->pos(); },
              [&] {
                  // Both values are taken before the drag: it moves the window off centre, and the
                  // later steps measure from the place it had first.
                  centred = isCentred(msg);
                  firstPlace = msg->pos();
                  pressMoveRelease(msg, MessageStrip, DragBy);
              })
        .then("dragged", [&] { return msg->pos() == firstPlace + DragBy; },
              [&] { click(msg, MessageOk); }); // the very next click after a drag
    first.start();
    main.mymsg(QStringLiteral("first caption"), QStringLiteral("first text"));
    QVERIFY2(first.finished(), qPrintable(first.failure()));
    QVERIFY(centred);

    // Hold the sign still, part-way through its cycle, so that its state at the second showing is known.
    signTimer(msg)->setEnabled(false);
    // Steps by hand while the window is hidden and its timer is off, until the frame number is 2
    // and the sign holds p2, as checked just below.
    while (msg->frame() != 2)
        msg->p_Timer();
    const quint8 frameBefore = msg->frame();
    const qint64 signBefore = picture(msg, "i")->picture().cacheKey();
    QCOMPARE(signBefore, picture(msg, "p2")->picture().cacheKey());

    QPoint secondPlace;
    QString caption, text;
    quint8 frameShown = 0;
    qint64 signShown = 0;
    bool signMovedOn = false;
    Steps second;
    second.then("message shown again", [&] { return msg->isVisible(); },
                [&] {
                    // Everything is read before the timer is enabled again at the end of this
                    // step, since a tick in between could change the frame that is to be compared.
                    secondPlace = msg->pos();
                    caption = msg->cpt()->text();
                    text = msg->txt()->text();
                    frameShown = msg->frame();
                    signShown = picture(msg, "i")->picture().cacheKey();
                    signTimer(msg)->setEnabled(true);
                })
        .then("the sign moves on", [&] { return msg->frame() != frameShown; },
              [&] {
                  signMovedOn = true;
                  click(msg, MessageClose);
              });
    second.start();
    main.mymsg(QStringLiteral("second caption"), QStringLiteral("second text"));
    QVERIFY2(second.finished(), qPrintable(second.failure()));
    QCOMPARE(secondPlace, firstPlace + DragBy);
    QCOMPARE(caption, QStringLiteral("second caption"));
    QCOMPARE(text, QStringLiteral("second text"));
    QCOMPARE(frameShown, frameBefore);
    QCOMPARE(signShown, signBefore);
    QVERIFY(signMovedOn);

    // Differs from both the first place and the dragged one, so a window that centred itself again
    // or went back to its last shown place would be caught.
    const QPoint elsewhere = firstPlace + QPoint(60, -90);
    msg->move(elsewhere);
    QPoint thirdPlace;
    Steps third;
    third.then("message shown a third time", [&] { return msg->isVisible(); },
               [&] {
                   thirdPlace = msg->pos();
                   click(msg, MessageOk);
               });
    third.start();
    main.mymsg(QStringLiteral("third"), QStringLiteral("third"));
    QVERIFY2(third.finished(), qPrintable(third.failure()));
    QCOMPARE(thirdPlace, elsewhere);
}

void TestMessageWindow::emptyTextsLeaveLabelsBlank()
{
    QuietMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect captionArea = MessageCaption;
    const QRect textArea = MessageText;

    MessageWindow *msg = nullptr;
    QImage caption, text;
    int ticksWhileShown = 0;
    quint8 lastFrame = 0;
    bool stillShown = false;
    Steps steps;
    steps.then("message shown", [&] { return (msg = topLevel<MessageWindow>()) && msg->isVisible(); },
               [&] {
                   // The sign's timer keeps running in this test, so just the two label areas are
                   // grabbed, and while the window is up.
                   caption = grabArea(msg, captionArea);
                   text = grabArea(msg, textArea);
                   lastFrame = msg->frame();
               })
        .then("a few ticks pass",
              [&] {
                  // Waiting for three frame changes gives a window with nothing to say time to
                  // close itself, which it must not do.
                  if (msg->frame() != lastFrame) {
                      lastFrame = msg->frame();
                      ++ticksWhileShown;
                  }
                  return ticksWhileShown >= 3;
              },
              [&] {
                  stillShown = msg->isVisible();
                  click(msg, MessageClose);
              });
    steps.start();
    main.mymsg(QString(), QString());
    QVERIFY2(steps.finished(), qPrintable(steps.failure()));
    QVERIFY(stillShown);
    QCOMPARE(msg->cpt()->text(), QString());
    QCOMPARE(msg->txt()->text(), QString());
    // Blank labels: the background shows through untouched.
    QCOMPARE(caption, backgroundArea(captionArea));
    QCOMPARE(text, backgroundArea(textArea));
}

void TestMessageWindow::czechTextsRoundTrip()
{
    QuietMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QString czechCaption = u"Zpráva – ěščřžýáíé ů"_qs;
    const QString czechText = u"Toto je TOP SECRET pracovní verze, spousta věcí nefunguje!\nŘádek dvě: ĚŠČŘŽÝÁÍÉŮÚ"_qs;
    const QString plainText = u"Toto je TOP SECRET pracovni verze, spousta veci nefunguje!\nRadek dve: ESCRZYAIEUU"_qs;
    const QRect textArea = MessageText;

    // Carries one showing's results out of the lambda. QVERIFY2 returns without a value on
    // failure, so it cannot stand in a lambda that returns Shown; the failure text is handed back
    // for the test to check.
    struct Shown {
        QString caption, text;
        QImage textArea;
        QString failure;
    };
    auto show = [&](const QString &caption, const QString &text) {
        Shown shown;
        MessageWindow *msg = nullptr;
        Steps steps;
        steps.then("message shown", [&] { return (msg = topLevel<MessageWindow>()) && msg->isVisible(); },
                   [&] {
                       // Text and pixels are taken together while the window is visible, then the
                       // click lets mymsg return.
                       shown = {msg->cpt()->text(), msg->txt()->text(), grabArea(msg, textArea), {}};
                       click(msg, MessageOk);
                   });
        steps.start();
        main.mymsg(caption, text);
        if (!steps.finished())
            shown.failure = steps.failure();
        return shown;
    };

    const Shown czech = show(czechCaption, czechText);
    QVERIFY2(czech.failure.isEmpty(), qPrintable(czech.failure));
    QCOMPARE(czech.caption, czechCaption);
    QCOMPARE(czech.text, czechText);
    QVERIFY(czech.textArea != backgroundArea(textArea));
    // The accented letters draw as themselves, not as their bare forms.
    const Shown plain = show(czechCaption, plainText);
    QVERIFY2(plain.failure.isEmpty(), qPrintable(plain.failure));
    QCOMPARE(plain.text, plainText);
    // Both showings come from the same main window and differ only in the body text, so a
    // difference in this area comes from the letters.
    QVERIFY(czech.textArea != plain.textArea);
}

// Supplies main() with a QApplication. The moc output is included below it because the Q_OBJECT
// class is declared in a source file, not in a header.
QTEST_MAIN(TestMessageWindow)
#include "tst_messagewindow.moc"
