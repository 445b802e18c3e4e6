// Moving, showing, hiding and repainting elements: a change repaints the rectangles it touches
// and nothing more, and leaves the window looking exactly as a full repaint would draw it; a
// panel's elements show inside the panel alone. Elements deleted before their window leave
// nothing behind that reaches them.
#include "accessibility.h"
#include "offscreen.h"
#include "toolkit.h"

#include <QPaintEvent>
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

// The region of the window's next paint; empty if none comes.
QRegion nextPaint(QWidget &window, const std::function<void()> &change)
{
    PaintWatcher watch(&window);
    change();
    static_cast<void>(QTest::qWaitFor([&] { return !watch.painted.isEmpty(); }, 10000));
    return watch.painted;
}

// A button "a", then a group of choices "x", "y", "z": the focus order, "a" focused at each
// showing.
struct Controls : Canvas {
    Controls()
    {
        std::vector<Element *> order;
        for (const char *name : {"a", "x", "y", "z"}) {
            auto *control = new Picture(this, {10 + 40 * int(order.size()), 10, 30, 20});
            control->setObjectName(QLatin1String(name));
            control->setAccessible(order.empty() ? QAccessible::Button : QAccessible::RadioButton, control->objectName());
            control->setClickHandler([] {});
            order.push_back(control);
        }
        keyboard().setFocusOrder(order, order.front());
        keyboard().setChoiceGroup({order.begin() + 1, order.end()}, QStringLiteral("choices"));
    }
    Element *control(const QString &name) const { return findChild<Element *>(name); }
    // The focused control's name, read from the live elements alone: "" for none.
    QString focusName() const
    {
        const Element *focus = keyboard().focus();
        const auto live = std::find(elements().begin(), elements().end(), focus);
        return !focus ? QString() : live != elements().end() ? (*live)->objectName() : QStringLiteral("a deleted one");
    }
    void type(const QString &keys)
    {
        for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QKeyCombination pressed = QKeySequence(key)[0];
            QTest::keyClick(this, pressed.key(), pressed.keyboardModifiers());
        }
    }
};

// The names of what assistive tools list inside PARENT.
QStringList childNames(const QAccessibleInterface *parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(QAccessible::Name);
    return names;
}

qint64 area(const QRegion &region)
{
    qint64 sum = 0;
    for (const QRect &r : region)
        sum += qint64(r.width()) * r.height();
    return sum;
}

} // namespace

class TestElements : public QObject
{
    Q_OBJECT

private slots:
    void moveKeepsFractionAndRepaintsOnlyWhereItWasAndIs();
    void destroyedElementLeavesTheWindow();
    void checkMarkMayDieBeforeItsChoice();
    void controlMayDieBeforeItsWindow_data();
    void controlMayDieBeforeItsWindow();
    void movingElementLeavesNoTrail_data();
    void movingElementLeavesNoTrail();
    void movingElementPassesBeneathLaterOnes();
    void elementShowsAndHides();
    void changesOffTheScreenShowOnceBack_data();
    void changesOffTheScreenShowOnceBack();
    void swappedPicturesLeaveNoTrace();
    void shapeIsSharpAtEveryPixelDensity();
    void panelClipsItsElementsAndPlacesTheirRepaints_data();
    void panelClipsItsElementsAndPlacesTheirRepaints();
    void labelRepaintsOnlyForANewText_data();
    void labelRepaintsOnlyForANewText();
};

// A move asks for the rectangles the element left and entered, and nothing else.
void TestElements::moveKeepsFractionAndRepaintsOnlyWhereItWasAndIs()
{
    Canvas window;
    auto *e = new Shape(&window, {10, 10, 20, 20}, Shape::Kind::Circle, Qt::white);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QRect before = e->geometry();
    const QRegion painted = nextPaint(window, [&] {
        e->setLeft(13.4f);
        e->setTop(12.6f);
    });
    QCOMPARE(e->pos(), QPoint(13, 13));
    QCOMPARE(e->left(), 13.4f);
    QCOMPARE(e->top(), 12.6f);
    const QRegion moved = QRegion(before) + e->geometry();
    QVERIFY(painted.contains(before) && painted.contains(e->geometry()));
    QVERIFY2(area(painted) <= area(moved) * 11 / 10, qPrintable(QString::number(area(painted))));
}

void TestElements::destroyedElementLeavesTheWindow()
{
    Canvas window;
    auto *gone = new Shape(&window, {10, 10, 20, 20}, Shape::Kind::Circle, Qt::white, Qt::red);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(onScreen(window) != window.noise);
    delete gone;
    QCOMPARE(window.elements().size(), size_t(0));
    QTRY_COMPARE(onScreen(window), window.noise);
}

// A window deletes its last elements first, so the marks of choices declared before them die
// first: a choice and what assistive tools read of it never reach a mark that is gone.
void TestElements::checkMarkMayDieBeforeItsChoice()
{
    installAccessibility();
    Canvas window;
    auto *choice = new Picture(&window, {10, 10, 40, 16});
    auto *mark = new Shape(&window, {10, 10, 40, 16}, Shape::Kind::RoundedRectangle, Qt::white);
    choice->setAccessible(QAccessible::RadioButton, QStringLiteral("choice"));
    choice->setClickHandler([] {});
    choice->setCheckMark(mark);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(choice);
    QVERIFY(read->state().checked);
    delete mark;
    QCOMPARE(choice->checkMark(), nullptr);
    QVERIFY(!read->state().checked);
}

void TestElements::controlMayDieBeforeItsWindow_data()
{
    QTest::addColumn<QString>("before");    // keys typed before the deletion
    QTest::addColumn<QStringList>("dying"); // the controls deleted
    QTest::addColumn<QString>("after");     // keys typed after it
    QTest::addColumn<QStringList>("focus"); // the focus after the deletion, then after each key
    QTest::newRow("the focused start") << "" << QStringList{"a"} << "Tab Shift+Tab" << QStringList{"", "x", "x"};
    QTest::newRow("a choice the arrows come to")
        << "Tab" << QStringList{"y"} << "Down Down Up" << QStringList{"x", "z", "x", "z"};
    QTest::newRow("the group's stop, its first choice")
        << "" << QStringList{"x"} << "Tab Tab Tab Down" << QStringList{"a", "y", "a", "y", "z"};
    QTest::newRow("the focused choice") << "Tab Down" << QStringList{"y"} << "Down Tab" << QStringList{"", "", "a"};
    QTest::newRow("every choice") << "Tab" << QStringList{"x", "y", "z"} << "Tab Down" << QStringList{"", "a", "a"};
}

// A control deleted before its window leaves the focus order and its group of choices at once:
// Tab, Shift+Tab and the arrows never come to it, assistive tools list it no more (also in the
// group they already hold), and the next showing starts at no focus if it was the start.
void TestElements::controlMayDieBeforeItsWindow()
{
    QFETCH(QString, before);
    QFETCH(QStringList, dying);
    QFETCH(QString, after);
    QFETCH(QStringList, focus);
    installAccessibility();
    Controls window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&window);
    QAccessibleInterface *group = read->child(1); // held, as a reader holds what it has read
    QCOMPARE(group->text(QAccessible::Name), QStringLiteral("choices"));
    window.type(before);

    for (const QString &name : dying)
        delete window.control(name);
    QStringList visited{window.focusName()};
    for (const QString &key : after.split(QLatin1Char(' '))) {
        window.type(key);
        visited << window.focusName();
    }
    QCOMPARE(visited, focus);

    QStringList choices{"x", "y", "z"};
    QStringList listed{"a", "choices"};
    for (const QString &name : dying) {
        choices.removeOne(name);
        listed.removeOne(name);
    }
    if (choices.isEmpty())
        listed.removeOne(QStringLiteral("choices"));
    QCOMPARE(childNames(read), listed);
    QCOMPARE(childNames(group), choices);
    QCOMPARE(group->parent()->object(), &window);

    window.hide();
    window.show();
    QCOMPARE(window.focusName(), dying.contains(QStringLiteral("a")) ? QString() : QStringLiteral("a"));
}

void TestElements::movingElementLeavesNoTrail_data()
{
    QTest::addColumn<QPointF>("step"); // px per move
    QTest::newRow("small steps") << QPointF(0.7, 0.4);
    QTest::newRow("steps larger than itself") << QPointF(23, 9);
    QTest::newRow("backwards") << QPointF(-1.3, -2.1);
}

void TestElements::movingElementLeavesNoTrail()
{
    QFETCH(QPointF, step);
    Canvas window;
    auto *body = new Shape(&window, {90, 60, 18, 18}, Shape::Kind::Circle, Qt::black, Qt::yellow);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QPointF at(body->left(), body->top());
    for (int i = 0; i < 12; ++i) {
        at += step;
        if (at.x() < 0 || at.x() > 180)
            step.setX(-step.x());
        if (at.y() < 0 || at.y() > 130)
            step.setY(-step.y());
        body->setLeft(float(at.x()));
        body->setTop(float(at.y()));
        QCoreApplication::processEvents(); // paints what changed, and only that
    }
    QTRY_COMPARE(onScreen(window), repaintedInFull(window));
}

// An element passes beneath the elements declared after it: they stay whole on top.
void TestElements::movingElementPassesBeneathLaterOnes()
{
    Canvas window;
    auto *body = new Shape(&window, {0, 70, 18, 18}, Shape::Kind::Circle, Qt::black, Qt::yellow);
    new Shape(&window, {60, 60, 40, 40}, Shape::Kind::RoundedRectangle, Qt::white, Qt::darkBlue);
    new Label(&window, {110, 65, 60, 30}, QStringLiteral("Žluťoučký"), QFont(), Qt::white, Qt::AlignLeft);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int x = 0; x < 190; x += 7) {
        body->setLeft(float(x));
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(onScreen(window), repaintedInFull(window));
    QImage expected = window.noise;
    QPainter(&expected).fillRect(70, 70, 10, 10, Qt::darkBlue); // inside the later shape
    QCOMPARE(onScreen(window).copy(70, 70, 10, 10), expected.copy(70, 70, 10, 10));
}

void TestElements::elementShowsAndHides()
{
    Canvas window;
    auto *body = new Shape(&window, {90, 60, 18, 18}, Shape::Kind::Circle, Qt::black, Qt::yellow);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage bare = window.noise;
    QTRY_VERIFY(onScreen(window) != bare);
    const QImage shown = onScreen(window);
    body->hide();
    QTRY_COMPARE(onScreen(window), bare);
    body->setLeft(20); // hidden, it moves unseen
    body->show();
    QTRY_COMPARE(onScreen(window), repaintedInFull(window));
    QVERIFY(onScreen(window) != shown);
}

void TestElements::changesOffTheScreenShowOnceBack_data()
{
    QTest::addColumn<bool>("move"); // else a new picture

    QTest::newRow("a move") << true;
    QTest::newRow("a new picture") << false;
}

// Minimised, the window asks for no repaint, from the moment the program minimises it; the
// changes made meanwhile show once it is restored, exactly as a full repaint draws them.
void TestElements::changesOffTheScreenShowOnceBack()
{
    QFETCH(bool, move);
    Canvas window;
    auto *body = new Shape(&window, {90, 60, 18, 18}, Shape::Kind::Circle, Qt::black, Qt::yellow);
    auto *frame = new Picture(&window, {20, 20, 30, 30});
    QPixmap face(30, 30);
    face.fill(Qt::darkYellow);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(onScreen(window), repaintedInFull(window));
    const QImage before = onScreen(window);

    window.minimize();
    QVERIFY(!window.showsOnScreen()); // at once, not at the platform's word
    const EventCounter paints(QEvent::Paint);
    if (move) {
        body->setLeft(130);
        body->setTop(100);
    } else {
        frame->setPicture(face);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(paints.counts.value(&window), 0);

    window.restore();
    QTRY_VERIFY(window.showsOnScreen());
    QTRY_COMPARE(onScreen(window), repaintedInFull(window));
    QVERIFY(onScreen(window) != before);
}

// An animation swaps the picture of an element: opaque frames, a frame with transparent
// parts and a smaller one must each leave exactly what a full repaint draws.
void TestElements::swappedPicturesLeaveNoTrace()
{
    Canvas window;
    auto *frame = new Picture(&window, {40, 30, 70, 100});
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

void TestElements::panelClipsItsElementsAndPlacesTheirRepaints_data()
{
    QTest::addColumn<QPoint>("from"); // the element's place in the panel
    QTest::addColumn<QPoint>("to");   // one axis changed, as a tick moves it

    QTest::newRow("overflowing the right edge, left") << QPoint(80, 10) << QPoint(65, 10);
    QTest::newRow("overflowing the bottom edge, down") << QPoint(10, 50) << QPoint(10, 60);
    QTest::newRow("overflowing the left edge, out of the panel") << QPoint(-10, 20) << QPoint(-45, 20);
}

// A panel's element stands in the panel's coordinates and shows inside the panel only, cut at
// its edges; its move asks for the rectangles it left and entered, moved by the panel's offset
// and cut to the panel.
void TestElements::panelClipsItsElementsAndPlacesTheirRepaints()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    Canvas window;
    const QRect panelRect(40, 30, 100, 70);
    QPixmap plate(panelRect.size());
    plate.fill(Qt::darkCyan);
    auto *panel = new Panel(&window, panelRect, plate);
    QPixmap face(40, 30);
    face.fill(Qt::yellow);
    auto *element = new Picture(panel, QRect(from, face.size()));
    element->setPicture(face);
    auto expected = [&] {
        QImage image = window.noise;
        QPainter painter(&image);
        painter.fillRect(panelRect, Qt::darkCyan);
        painter.fillRect(element->geometry().translated(panelRect.topLeft()) & panelRect, Qt::yellow);
        return image;
    };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(onScreen(window), expected());
    QCOMPARE(repaintedInFull(window), expected());

    const QRect was = element->geometry().translated(panelRect.topLeft());
    const QRegion painted = nextPaint(window, [&] {
        element->setLeft(float(to.x()));
        element->setTop(float(to.y()));
    });
    const QRect is = element->geometry().translated(panelRect.topLeft());
    const QRegion touched = (QRegion(was) + is) & panelRect;
    QVERIFY2((painted & touched) == touched, "the repaint missed where the element was or is");
    QVERIFY2((painted - panelRect).isEmpty(), "the repaint reaches outside the panel");
    QVERIFY2(area(painted) <= area(touched) * 11 / 10, qPrintable(QString::number(area(painted))));
    QTRY_COMPARE(onScreen(window), expected());
}

void TestElements::labelRepaintsOnlyForANewText_data()
{
    QTest::addColumn<QString>("text"); // written over "12"
    QTest::addColumn<bool>("repaints");

    QTest::newRow("its own text") << QStringLiteral("12") << false;
    QTest::newRow("a new text") << QStringLiteral("13") << true;
}

// The clock writes every field at every tick: a field whose text stays the same asks for no
// repaint.
void TestElements::labelRepaintsOnlyForANewText()
{
    QFETCH(QString, text);
    QFETCH(bool, repaints);
    Canvas window;
    auto *label = new Label(&window, {10, 10, 60, 20}, QStringLiteral("12"), QFont(), Qt::white, Qt::AlignLeft);
    auto *marker = new Shape(&window, {150, 100, 10, 10}, Shape::Kind::Circle, Qt::white);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    // The marker's move surely asks for a repaint; the label's request, if any, comes in the same paint.
    const QRegion painted = nextPaint(window, [&] {
        label->setText(QString(text)); // another string object with the same characters
        marker->setLeft(170);
    });
    QVERIFY(painted.intersects(marker->geometry()));
    QCOMPARE(painted.intersects(label->geometry()), repaints);
}

// A shape keeps its face from one paint to the next; on a denser screen (or when the window
// moves to one) it is drawn again with every device pixel, as the outline drawn there directly.
void TestElements::shapeIsSharpAtEveryPixelDensity()
{
    Canvas window;
    const QRect box(0, 0, 14, 14);
    auto *circle = new Shape(&window, box, Shape::Kind::Circle, Qt::black, QColor(0x5e, 0x44, 0x31));
    for (const qreal ratio : {1.0, 2.0, 1.0}) {
        auto image = [&](const std::function<void(QPainter &)> &paint) {
            QImage out(box.size() * ratio, QImage::Format_RGB32);
            out.setDevicePixelRatio(ratio);
            out.fill(Qt::white);
            QPainter painter(&out);
            paint(painter);
            return out;
        };
        const QImage painted = image([&](QPainter &p) { circle->paint(p); });
        const QImage drawn = image([&](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::black);
            p.setBrush(QColor(0x5e, 0x44, 0x31));
            p.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        });
        int worst = 0; // the largest difference of one colour channel
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = painted.pixel(x, y), b = drawn.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        }
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("ratio %1: a channel off by %2").arg(ratio).arg(worst)));
    }
}

QTEST_MAIN(TestElements)
#include "tst_elements.moc"
