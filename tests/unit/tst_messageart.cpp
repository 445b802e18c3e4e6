// The message window's pictures as the window decodes them: sizes, formats, the
// frame-1 identity and the features that lie under the hotspots and labels.
#include "pictures.h"

#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const QRect SignArea(0, 0, 70, 100);
const QRect Image1Rect(284, 2, 16, 14);   // close cross
const QRect Image2Rect(93, 76, 110, 21);  // ok button
const QRect CaptionRect(15, 2, 270, 13);
const QRect TextRect(71, 20, 221, 55);
const int StripRows = 17;                 // title strip, rows 0-16

QImage decoded(const char *path)
{
    return pictures::load(path).toImage().convertToFormat(QImage::Format_RGB32);
}

int luma(QRgb c)
{
    return qGray(c);
}

bool isYellow(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) > 110 && qRed(c) >= qGreen(c) && qRed(c) - qBlue(c) > 60;
}

// The widest count of yellow pixels on any one row of the sign area.
int widestYellow(const QImage &img)
{
    int widest = 0;
    for (int y = 0; y < SignArea.height(); ++y) {
        int n = 0;
        for (int x = 0; x < SignArea.width(); ++x)
            n += isYellow(img.pixel(x, y));
        widest = std::max(widest, n);
    }
    return widest;
}

double meanYellowBlue(const QImage &img)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < SignArea.height(); ++y) {
        for (int x = 0; x < SignArea.width(); ++x) {
            if (isYellow(img.pixel(x, y))) {
                sum += qBlue(img.pixel(x, y));
                ++n;
            }
        }
    }
    return n ? sum / n : 0;
}

int maxChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class tst_MessageArt : public QObject
{
    Q_OBJECT

private slots:
    void picturesHaveTheirFormatAndSize_data();
    void picturesHaveTheirFormatAndSize();
    void frameOneIsTheBackgroundCornerPixelForPixel();
    void turnedFramesKeepTheTitleStripAround_data();
    void turnedFramesKeepTheTitleStripAround();
    void signNarrowsAsItTurnsAndReturnsPaler();
    void signIsAYellowTriangleWithABlackMark();
    void titleStripIsABevelledDarkBandForTheCaption();
    void bodyTextAreaIsDarkAndPlain();
    void closeCrossLiesUnderImage1();
    void okButtonEdgesLieOnRows77And93WithinImage2();
};

void tst_MessageArt::picturesHaveTheirFormatAndSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("background") << QString(pictures::msg::Background) << QSize(300, 100);
    for (int i = 0; i < 4; ++i)
        QTest::addRow("frame %d", i + 1) << QString(pictures::msg::Frames[i]) << QSize(70, 100);
}

void tst_MessageArt::picturesHaveTheirFormatAndSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), size);
    QCOMPARE(pictures::load(path.toLatin1().constData()).size(), size);
}

// The first tick must change nothing visible, so frame 1 decodes exactly like the corner.
void tst_MessageArt::frameOneIsTheBackgroundCornerPixelForPixel()
{
    const QImage background = decoded(pictures::msg::Background);
    const QImage frame = decoded(pictures::msg::Frames[0]);
    for (int y = 0; y < SignArea.height(); ++y) {
        for (int x = 0; x < SignArea.width(); ++x) {
            if (frame.pixel(x, y) != background.pixel(x, y))
                QFAIL(qPrintable(QString("pixel (%1, %2) differs").arg(x).arg(y)));
        }
    }
}

void tst_MessageArt::turnedFramesKeepTheTitleStripAround_data()
{
    QTest::addColumn<int>("frame");
    QTest::newRow("frame 2") << 1;
    QTest::newRow("frame 3") << 2;
    QTest::newRow("frame 4") << 3;
}

// Each frame replaces the whole 70 x 100 area, so the strip and separator must match the background.
void tst_MessageArt::turnedFramesKeepTheTitleStripAround()
{
    QFETCH(int, frame);
    const QImage background = decoded(pictures::msg::Background);
    const QImage turned = decoded(pictures::msg::Frames[frame]);
    int worst = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < SignArea.width(); ++x)
            worst = std::max(worst, maxChannelDifference(turned.pixel(x, y), background.pixel(x, y)));
    }
    QVERIFY2(worst <= 16, qPrintable(QString("strip differs by %1").arg(worst)));

    int changed = 0;
    for (int y = 20; y < SignArea.height(); ++y) {
        for (int x = 0; x < SignArea.width(); ++x)
            changed += maxChannelDifference(turned.pixel(x, y), background.pixel(x, y)) > 40;
    }
    QVERIFY2(changed > 150, qPrintable(QString("only %1 pixels of the sign changed").arg(changed)));
}

void tst_MessageArt::signNarrowsAsItTurnsAndReturnsPaler()
{
    QImage frames[4];
    int width[4];
    for (int i = 0; i < 4; ++i) {
        frames[i] = decoded(pictures::msg::Frames[i]);
        width[i] = widestYellow(frames[i]);
    }
    QVERIFY2(width[0] >= 40, qPrintable(QString("face-on sign only %1 px wide").arg(width[0])));
    QVERIFY2(width[1] > 0 && width[1] * 4 < width[0], "frame 2 is not a narrow sliver");
    QVERIFY2(width[1] < width[2] && width[2] * 5 < width[0] * 4, "frame 3 is not between sliver and face-on");
    QVERIFY2(std::abs(width[3] - width[0]) <= 3, "frame 4 is not face-on");
    QVERIFY2(meanYellowBlue(frames[3]) > meanYellowBlue(frames[0]) + 40, "frame 4 is not paler");
}

void tst_MessageArt::signIsAYellowTriangleWithABlackMark()
{
    const QImage background = decoded(pictures::msg::Background);
    // Yellow only in the sign area, below the title strip.
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x) {
            if (isYellow(background.pixel(x, y)) && (x >= SignArea.width() || y < 20))
                QFAIL(qPrintable(QString("yellow at (%1, %2)").arg(x).arg(y)));
        }
    }
    // A triangle: yellow rows widen from the apex down.
    int firstRow = -1, lastRow = -1, left = 0, right = 0;
    QList<int> widths;
    for (int y = 20; y < SignArea.height(); ++y) {
        int n = 0, l = SignArea.width(), r = -1;
        for (int x = 0; x < SignArea.width(); ++x) {
            if (isYellow(background.pixel(x, y))) {
                ++n;
                l = std::min(l, x);
                r = std::max(r, x);
            }
        }
        if (n > 0) {
            if (firstRow < 0)
                firstRow = y;
            lastRow = y;
            left = l;
            right = r;
        }
        widths << (r - l + 1);
    }
    QVERIFY(firstRow > 0 && lastRow - firstRow >= 35);
    const int upper = widths[firstRow + 8 - 20], middle = widths[(firstRow + lastRow) / 2 - 20];
    const int lower = widths[lastRow - 6 - 20];
    QVERIFY2(upper < middle && middle < lower, "yellow does not widen downwards");

    // Down the middle column: yellow, the dark bar, yellow, the dark dot, yellow.
    const int cx = (left + right) / 2;
    int runs = 0, darkRows = 0;
    bool inDark = false;
    for (int y = firstRow; y <= lastRow; ++y) {
        const bool dark = luma(background.pixel(cx, y)) < 70;
        darkRows += dark;
        if (dark && !inDark)
            ++runs;
        inDark = dark;
    }
    QCOMPARE(runs, 2);
    QVERIFY2(darkRows >= 18, qPrintable(QString("mark only %1 rows tall").arg(darkRows)));
}

void tst_MessageArt::titleStripIsABevelledDarkBandForTheCaption()
{
    const QImage bg = decoded(pictures::msg::Background);
    auto rowMean = [&](int y, int x0, int x1) {
        double sum = 0;
        for (int x = x0; x <= x1; ++x)
            sum += luma(bg.pixel(x, y));
        return sum / (x1 - x0 + 1);
    };
    // Lit top edge, shadowed bottom edge, a dark separator below.
    const double middle = rowMean(8, 80, 220);
    QVERIFY(rowMean(0, 0, 299) > middle + 30);
    QVERIFY(rowMean(16, 0, 299) < middle - 20);
    for (int y = StripRows; y < 20; ++y)
        QVERIFY2(rowMean(y, 0, 299) < 30, qPrintable(QString("separator row %1 too light").arg(y)));
    // Metal, not black, yet dark enough behind #C0C0C0 caption text.
    for (int y = CaptionRect.top(); y <= CaptionRect.bottom(); ++y) {
        for (int x = CaptionRect.left(); x < Image1Rect.left(); ++x) {
            const int l = luma(bg.pixel(x, y));
            if (l > 192 - 80 || l < 25)
                QFAIL(qPrintable(QString("caption background %1 at (%2, %3)").arg(l).arg(x).arg(y)));
        }
    }
}

void tst_MessageArt::bodyTextAreaIsDarkAndPlain()
{
    const QImage bg = decoded(pictures::msg::Background);
    // Row 20 carries the panel's top border; the text's first line starts below it.
    double sum = 0, sumSq = 0;
    int n = 0;
    for (int y = TextRect.top() + 2; y <= TextRect.bottom(); ++y) {
        for (int x = TextRect.left(); x <= TextRect.right(); ++x) {
            const int l = luma(bg.pixel(x, y));
            if (l > 90)
                QFAIL(qPrintable(QString("bright texture %1 at (%2, %3)").arg(l).arg(x).arg(y)));
            sum += l;
            sumSq += double(l) * l;
            ++n;
        }
    }
    const double mean = sum / n, spread = std::sqrt(sumSq / n - mean * mean);
    QVERIFY2(mean < 60, qPrintable(QString("mean %1").arg(mean)));
    QVERIFY2(spread < 12, qPrintable(QString("texture too busy: %1").arg(spread)));
    QVERIFY2(spread > 1.0, "no texture at all");
}

void tst_MessageArt::closeCrossLiesUnderImage1()
{
    const QImage bg = decoded(pictures::msg::Background);
    // Light outline and cross: find their bounds at the strip's right end (row 0 is the bevel highlight).
    QRect box;
    for (int y = 1; y < StripRows; ++y) {
        for (int x = 240; x < bg.width(); ++x) {
            if (luma(bg.pixel(x, y)) > 150)
                box |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!box.isNull());
    // Column 284 belongs to Image3, so the box keeps off it.
    QVERIFY2(Image1Rect.adjusted(1, 0, 0, 0).contains(box), qPrintable(QString("box at %1,%2 %3x%4")
                                                                           .arg(box.x()).arg(box.y())
                                                                           .arg(box.width()).arg(box.height())));
    QVERIFY(box.width() >= 9 && std::abs(box.width() - box.height()) <= 2);

    auto light = [&](double fx, double fy) {
        return luma(bg.pixel(box.left() + int(fx * (box.width() - 1) + 0.5),
                             box.top() + int(fy * (box.height() - 1) + 0.5))) > 140;
    };
    // The outline: the middles of all four sides.
    QVERIFY(light(0.5, 0) && light(0.5, 1) && light(0, 0.5) && light(1, 0.5));
    // The cross: its centre and its arms lit, the gaps between the arms dark.
    QVERIFY(light(0.5, 0.5));
    QVERIFY(light(0.3, 0.3) && light(0.7, 0.3) && light(0.3, 0.7) && light(0.7, 0.7));
    QVERIFY(!light(0.5, 0.2) && !light(0.5, 0.8) && !light(0.2, 0.5) && !light(0.8, 0.5));
}

void tst_MessageArt::okButtonEdgesLieOnRows77And93WithinImage2()
{
    const QImage bg = decoded(pictures::msg::Background);
    const int midRow = 85;
    int left = -1, right = -1;
    // Around the button only: rivets further out are decoration.
    for (int x = Image2Rect.left() - 8; x <= Image2Rect.right() + 8; ++x) {
        if (luma(bg.pixel(x, midRow)) > 170) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    QVERIFY(left >= 0);
    QVERIFY2(left >= Image2Rect.left() && right <= Image2Rect.right(),
             qPrintable(QString("button spans columns %1-%2").arg(left).arg(right)));
    QVERIFY(right - left >= 40);

    // Away from the corners and the caption, the frame is lit on exactly rows 77 and 93.
    for (int x : {left + 8, left + 12, right - 12, right - 8}) {
        for (int y = 70; y < bg.height() - 1; ++y) {
            const bool lit = luma(bg.pixel(x, y)) > 150;
            QVERIFY2(lit == (y == 77 || y == 93), qPrintable(QString("column %1, row %2").arg(x).arg(y)));
        }
    }
    // Curved corners: the bounding corners stay dark.
    for (int y : {77, 93}) {
        QVERIFY(luma(bg.pixel(left, y)) < 130);
        QVERIFY(luma(bg.pixel(right, y)) < 130);
    }
    // "ok" in white inside the frame.
    int white = 0;
    for (int y = 78; y < 93; ++y) {
        for (int x = left + 1; x < right; ++x) {
            const QRgb c = bg.pixel(x, y);
            white += std::min({qRed(c), qGreen(c), qBlue(c)}) > 215;
        }
    }
    QVERIFY2(white >= 20, qPrintable(QString("%1 white pixels").arg(white)));
}

QTEST_MAIN(tst_MessageArt)
#include "tst_messageart.moc"
