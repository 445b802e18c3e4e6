// A label's one layout of its text: it paints the text as QPainter::drawText() lays it out (word
// wrapped, from the top), so that the windows look as they always have, and what assistive
// tools learn of each character's place is where the character is painted.
#include "mainwindow.h"
#include "messagewindow.h"
#include "offscreen.h"

#include <QPainter>
#include <QtTest>

using toolkit::Label;

namespace {

constexpr QRgb Background = 0xff000000;

QImage painted(const Label &label)
{
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Background);
    QPainter painter(&image);
    label.paint(painter);
    return image;
}

} // namespace

class TestLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void paintsAsQtDrawsText_data();
    void paintsAsQtDrawsText();
    void characterPlacesAreWhereGlyphsArePainted_data();
    void characterPlacesAreWhereGlyphsArePainted();

private:
    void addLabelRows();
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<MessageWindow> m_msg;
};

void TestLabel::initTestCase()
{
    m_main = std::make_unique<MainWindow>();
    m_msg = std::make_unique<MessageWindow>(m_main.get());
    m_msg->txt()->setText(QStringLiteral("Toto je TOP SECRET pracovní verze, spousta věcí nefunguje!\nGrafika a engine"));
    m_msg->cpt()->setText(QStringLiteral("TELVARO"));
}

// Every label of the program with text, and a wrapped line of the message's.
void TestLabel::addLabelRows()
{
    QTest::addColumn<Label *>("label");
    for (QWidget *window : std::initializer_list<QWidget *>{m_main.get(), m_msg.get()}) {
        for (Label *label : window->findChildren<Label *>()) {
            if (!label->text().isEmpty())
                QTest::newRow(qPrintable(label->objectName() + QLatin1Char(' ') + label->text().left(12))) << label;
        }
    }
}

void TestLabel::paintsAsQtDrawsText_data()
{
    addLabelRows();
}

void TestLabel::paintsAsQtDrawsText()
{
    QFETCH(Label *, label);
    QImage expected(label->size(), QImage::Format_RGB32);
    expected.fill(Background);
    {
        QPainter painter(&expected);
        painter.setFont(label->font());
        painter.setPen(label->colour());
        painter.drawText(label->rect(), int(label->alignment() | Qt::AlignTop | Qt::TextWordWrap), label->text());
    }
    QCOMPARE(painted(*label), expected);
}

void TestLabel::characterPlacesAreWhereGlyphsArePainted_data()
{
    addLabelRows();
}

// Every painted pixel lies in the place of some character, and every character that shows ink
// has ink in its place.
void TestLabel::characterPlacesAreWhereGlyphsArePainted()
{
    QFETCH(Label *, label);
    const QImage image = painted(*label);
    QList<QRect> places;
    for (int i = 0; i < label->text().size(); ++i)
        places << label->characterRect(i);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == Background)
                continue;
            const bool placed = std::any_of(places.begin(), places.end(),
                                            [&](const QRect &r) { return r.adjusted(-2, -1, 2, 1).contains(x, y); });
            QVERIFY2(placed, qPrintable(QStringLiteral("ink at (%1, %2) in no character's place").arg(x).arg(y)));
        }
    }
    for (int i = 0; i < label->text().size(); ++i) {
        const QChar c = label->text().at(i);
        if (c.isSpace() || places[i].isEmpty() || !label->rect().contains(places[i]))
            continue;
        bool ink = false;
        for (int y = places[i].top(); y <= places[i].bottom() && !ink; ++y) {
            for (int x = places[i].left(); x <= places[i].right() && !ink; ++x)
                ink = image.pixel(x, y) != Background;
        }
        QVERIFY2(ink, qPrintable(QStringLiteral("no ink in the place of '%1' (%2)").arg(c).arg(i)));
        QCOMPARE(label->characterAt(places[i].center()), i);
    }
}

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
