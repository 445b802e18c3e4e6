// Moving elements: a handler's moves take effect once, when it returns, and a moving element
// leaves the window looking exactly as a full repaint would draw it.
#include "offscreen.h"
#include "toolkit.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QtTest>

using namespace toolkit;

namespace {

// A window with a busy background, so that a stale pixel anywhere shows.
class Canvas : public Window
{
public:
    Canvas() : Window(QStringLiteral("canvas"), QSize(200, 150), Frame::None, TaskBar::Entry)
    {
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate() | 0xff000000u);
        }
        setBackground(Qt::black, QPixmap::fromImage(noise));
    }
    QImage noise{200, 150, QImage::Format_RGB32};
};

// What the window shows now: the platform's copy, which partial repaints built up.
QImage onScreen(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What a full repaint draws.
QImage repaintedInFull(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestElements : public QObject
{
    Q_OBJECT

private slots:
    void handlerMovesApplyOnceItReturns();
    void elementDestroyedWithAMovePendingIsForgotten();
    void movingElementLeavesNoTrail_data();
    void movingElementLeavesNoTrail();
    void clientPaintedElementPassesBeneathOthers();
    void clientPaintedElementShowsAndHides();
    void swappedPicturesLeaveNoTrace_data();
    void swappedPicturesLeaveNoTrace();
};

void TestElements::handlerMovesApplyOnceItReturns()
{
    Canvas window;
    auto *e = new Shape(window.client(), {10, 10, 20, 20}, Shape::Kind::Circle, Qt::white);
    window.show(); // a hidden widget's moves are announced only at its showing
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    EventCounter moves(QEvent::Move);
    QPoint during;
    dispatch([&] {
        e->setLeft(40.4f);
        e->setTop(60.6f);
        during = e->pos();
    });
    QCOMPARE(during, QPoint(10, 10));
    QCOMPARE(e->pos(), QPoint(40, 61));
    QCOMPARE(moves.counts.value(e), 1);
    QCOMPARE(e->left(), 40.4f);
    QCOMPARE(e->top(), 60.6f);
}

void TestElements::elementDestroyedWithAMovePendingIsForgotten()
{
    Canvas window;
    auto *gone = new Shape(window.client(), {10, 10, 20, 20}, Shape::Kind::Circle, Qt::white);
    auto *kept = new Shape(window.client(), {10, 40, 20, 20}, Shape::Kind::Circle, Qt::white);
    gone->setLeft(50);
    kept->setLeft(70);
    delete gone;
    applyPendingMoves(); // would touch freed memory if the pending move were kept
    QCOMPARE(kept->pos(), QPoint(70, 40));
}

void TestElements::movingElementLeavesNoTrail_data()
{
    QTest::addColumn<bool>("byClientArea");
    QTest::addColumn<QPointF>("step"); // px per move
    QTest::newRow("widget, small steps") << false << QPointF(0.7, 0.4);
    QTest::newRow("by the client area, small steps") << true << QPointF(0.7, 0.4);
    QTest::newRow("by the client area, steps larger than itself") << true << QPointF(23, 9);
    QTest::newRow("by the client area, backwards") << true << QPointF(-1.3, -2.1);
}

void TestElements::movingElementLeavesNoTrail()
{
    QFETCH(bool, byClientArea);
    QFETCH(QPointF, step);
    Canvas window;
    auto *body = new Shape(window.client(), {90, 60, 18, 18}, Shape::Kind::Circle, Qt::black, Qt::yellow);
    if (byClientArea)
        body->setPaintedByClientArea();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QPointF at(body->left(), body->top());
    for (int i = 0; i < 12; ++i) {
        at += step;
        if (at.x() < 0 || at.x() > 180)
            step.setX(-step.x());
        if (at.y() < 0 || at.y() > 130)
            step.setY(-step.y());
        dispatch([&] {
            body->setLeft(float(at.x()));
            body->setTop(float(at.y()));
        });
        QCoreApplication::processEvents(); // paints what changed, and only that
    }
    QTRY_COMPARE(onScreen(window), repaintedInFull(window));
}

// An element painted by the client area passes beneath the others: they stay whole on top.
void TestElements::clientPaintedElementPassesBeneathOthers()
{
    Canvas window;
    auto *body = new Shape(window.client(), {0, 70, 18, 18}, Shape::Kind::Circle, Qt::black, Qt::yellow);
    body->setPaintedByClientArea();
    new Shape(window.client(), {60, 60, 40, 40}, Shape::Kind::RoundedRectangle, Qt::white, Qt::darkBlue);
    new Label(window.client(), {110, 65, 60, 30}, QStringLiteral("Žluťoučký"), QFont(), Qt::white, Qt::AlignLeft);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int x = 0; x < 190; x += 7) {
        dispatch([&] { body->setLeft(float(x)); });
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(onScreen(window), repaintedInFull(window));
}

void TestElements::clientPaintedElementShowsAndHides()
{
    Canvas window;
    auto *body = new Shape(window.client(), {90, 60, 18, 18}, Shape::Kind::Circle, Qt::black, Qt::yellow);
    body->setPaintedByClientArea();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage bare = window.noise;
    const QImage shown = onScreen(window);
    QVERIFY(shown != bare);
    body->hide();
    QTRY_COMPARE(onScreen(window), bare);
    body->show();
    QTRY_COMPARE(onScreen(window), shown);
}

// An animation swaps the picture of an element: opaque frames, a frame with transparent
// parts and a smaller one must each leave exactly what a full repaint draws.
void TestElements::swappedPicturesLeaveNoTrace_data()
{
    QTest::addColumn<bool>("byClientArea");
    QTest::newRow("widget") << false;
    QTest::newRow("by the client area") << true;
}

void TestElements::swappedPicturesLeaveNoTrace()
{
    QFETCH(bool, byClientArea);
    Canvas window;
    auto *frame = new Picture(window.client(), {40, 30, 70, 100});
    if (byClientArea)
        frame->setPaintedByClientArea();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QPixmap solid(70, 100);
    solid.fill(Qt::darkYellow);
    QPixmap seeThrough(70, 100);
    seeThrough.fill(Qt::transparent);
    {
        QPainter p(&seeThrough);
        p.fillRect(10, 10, 30, 30, Qt::red);
    }
    QPixmap smaller(30, 40);
    smaller.fill(Qt::blue);
    for (const QPixmap &picture : {solid, seeThrough, solid, smaller, solid, QPixmap()}) {
        frame->setPicture(picture);
        QImage expected = window.noise;
        QPainter(&expected).drawPixmap(frame->pos(), picture);
        QTRY_COMPARE(onScreen(window), expected);
    }
}

QTEST_MAIN(TestElements)
#include "tst_elements.moc"
