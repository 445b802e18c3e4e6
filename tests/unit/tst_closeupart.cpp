// The close-up window's pictures as the window decodes them: sizes, formats, the exact
// shading tiles and the features that lie under the panel, the hotspots and the animation.
#include "pictures.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const QRect GreyField(50, 77, 700, 250);        // columns 50-749, rows 77-326
const QRect AnimBox(26, 389, 241, 184);         // columns 26-266, rows 389-572
const QRect MinimiseBox(766, 6, 12, 12);        // columns 766-777, rows 6-17
const QRect CloseBox(779, 6, 12, 12);           // columns 779-790, rows 6-17
const QRect Image1Rect(779, 0, 20, 18);
const QRect Image2Rect(765, 6, 14, 13);
const QRect LegendFrame(398, 555, 398, 37);     // x 398-795, y 555-591

QImage decoded(const char *path)
{
    return pictures::load(path).toImage().convertToFormat(QImage::Format_ARGB32);
}

int luma(QRgb c)
{
    return qGray(c);
}

double meanDifference(const QImage &a, const QImage &b, const QRect &area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * area.width() * area.height());
}

// The horizontal move, in px, that best carries the middle of from onto to.
int bestShift(const QImage &from, const QImage &to)
{
    const QRect area(100, 80, 40, 20);
    int best = 0;
    double bestDiff = 1e9;
    for (int s = -30; s <= 30; ++s) {
        double diff = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                diff += std::abs(luma(to.pixel(x + s, y)) - luma(from.pixel(x, y)));
        }
        if (diff < bestDiff) {
            bestDiff = diff;
            best = s;
        }
    }
    return best;
}

// The light one-pixel square outline of a glyph box; the middles of its sides and its corners.
void verifyOutline(const QImage &bg, const QRect &box)
{
    for (int i = 0; i < box.width(); ++i) {
        for (QPoint p : {QPoint(box.left() + i, box.top()), QPoint(box.left() + i, box.bottom()),
                         QPoint(box.left(), box.top() + i), QPoint(box.right(), box.top() + i)}) {
            if (luma(bg.pixel(p)) < 140)
                QFAIL(qPrintable(QString("outline dark at (%1, %2)").arg(p.x()).arg(p.y())));
        }
    }
}

bool lightAt(const QImage &bg, int x, int y)
{
    return luma(bg.pixel(x, y)) > 120;
}

} // namespace

class tst_CloseUpArt : public QObject
{
    Q_OBJECT

private slots:
    void picturesHaveTheirFormatAndSize_data();
    void picturesHaveTheirFormatAndSize();
    void shadingLevelsAreExactTiles_data();
    void shadingLevelsAreExactTiles();
    void shadingFilesHoldOnlyBlackAndTransparent_data();
    void shadingFilesHoldOnlyBlackAndTransparent();
    void greyFieldLiesUnderThePanel();
    void blackBoxLiesUnderTheAnimation();
    void minimiseBoxLiesUnderImage2();
    void closeBoxLiesUnderImage1();
    void legendStripMatchesTheMainSkin();
    void surfaceIsReddishBrownRock();
    void planetTurnsInEvenStepsAndLoops();
};

void tst_CloseUpArt::picturesHaveTheirFormatAndSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::newRow("background") << QString(pictures::zoom::Background) << QByteArray("jpeg") << QSize(800, 600);
    QTest::newRow("surface") << QString(pictures::zoom::Surface) << QByteArray("jpeg") << QSize(700, 250);
    for (int i = 0; i < 4; ++i)
        QTest::addRow("planet %d", i + 1) << QString(pictures::zoom::Frames[i]) << QByteArray("jpeg") << QSize(240, 180);
    for (int i = 0; i < 4; ++i)
        QTest::addRow("shade %d", i * 25) << QString(pictures::zoom::Shade[i]) << QByteArray("gif") << QSize(50, 250);
}

void tst_CloseUpArt::picturesHaveTheirFormatAndSize()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    QCOMPARE(pictures::load(path.toLatin1().constData()).size(), size);
}

void tst_CloseUpArt::shadingLevelsAreExactTiles_data()
{
    QTest::addColumn<int>("level");
    // The two rows of the 2 x 2 pattern that the whole tile repeats from its top-left corner:
    // '#' opaque black, '.' transparent.
    QTest::addColumn<QStringList>("pattern");
    QTest::newRow("0 percent") << 0 << QStringList{"..", ".."};
    QTest::newRow("25 percent") << 25 << QStringList{"..", "#."};
    QTest::newRow("50 percent") << 50 << QStringList{".#", "#."};
    QTest::newRow("75 percent") << 75 << QStringList{"##", ".#"};
}

// Every pixel: opaque #000000 where the pattern is black, fully transparent elsewhere.
void tst_CloseUpArt::shadingLevelsAreExactTiles()
{
    QFETCH(int, level);
    QFETCH(QStringList, pattern);
    const QImage img = decoded(pictures::zoom::Shade[level / 25]);
    int black = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const bool ok = pattern[y % 2][x % 2] == u'#' ? c == qRgba(0, 0, 0, 255) : qAlpha(c) == 0;
            if (!ok)
                QFAIL(qPrintable(QString("pixel (%1, %2) is %3").arg(x).arg(y).arg(c, 8, 16, QChar('0'))));
            black += qAlpha(c) == 255;
        }
    }
    QCOMPARE(black, 50 * 250 * level / 100);
}

void tst_CloseUpArt::shadingFilesHoldOnlyBlackAndTransparent_data()
{
    QTest::addColumn<int>("level");
    for (int level : {0, 25, 50, 75})
        QTest::addRow("%d percent", level) << level;
}

// The file's own colour table: two entries, one of them the transparent colour, the other black.
void tst_CloseUpArt::shadingFilesHoldOnlyBlackAndTransparent()
{
    QFETCH(int, level);
    const QString dir = qEnvironmentVariable("ORRERY_PICTURE_DIR");
    QVERIFY2(!dir.isEmpty(), "ORRERY_PICTURE_DIR is not set");
    QFile file(dir + QString("/zoom/shade%1.gif").arg(level));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray gif = file.readAll();
    QVERIFY(gif.startsWith("GIF89a"));
    auto byte = [&](qsizetype i) { return quint8(gif.at(i)); };
    QCOMPARE(byte(6) | byte(7) << 8, 50);
    QCOMPARE(byte(8) | byte(9) << 8, 250);
    const quint8 packed = byte(10);
    QVERIFY2(packed & 0x80, "no global colour table");
    const int entries = 2 << (packed & 0x07);
    QCOMPARE(entries, 2);

    // The graphics control extension follows the table and names the transparent entry.
    const qsizetype ext = 13 + 3 * entries;
    QCOMPARE(byte(ext), quint8(0x21));
    QCOMPARE(byte(ext + 1), quint8(0xF9));
    QVERIFY2(byte(ext + 3) & 0x01, "no transparent colour");
    const int transparent = byte(ext + 6);
    QVERIFY(transparent < entries);
    const int other = 1 - transparent;
    const qsizetype rgb = 13 + 3 * other;
    QCOMPARE(QByteArray(gif.mid(rgb, 3)), QByteArray(3, '\0'));
}

void tst_CloseUpArt::greyFieldLiesUnderThePanel()
{
    const QImage bg = decoded(pictures::zoom::Background);
    // The panel covers columns 51-748, so columns 50 and 749 show; the whole field is flat grey.
    for (int y = GreyField.top(); y <= GreyField.bottom(); ++y) {
        for (int x = GreyField.left(); x <= GreyField.right(); ++x) {
            const QRgb c = bg.pixel(x, y);
            const int off = std::max({std::abs(qRed(c) - 0x4C), std::abs(qGreen(c) - 0x4C), std::abs(qBlue(c) - 0x4C)});
            if (off > 10)
                QFAIL(qPrintable(QString("(%1, %2) is %3").arg(x).arg(y).arg(c & 0xffffff, 6, 16, QChar('0'))));
        }
    }
}

void tst_CloseUpArt::blackBoxLiesUnderTheAnimation()
{
    const QImage bg = decoded(pictures::zoom::Background);
    for (int y = AnimBox.top(); y <= AnimBox.bottom(); ++y) {
        for (int x = AnimBox.left(); x <= AnimBox.right(); ++x) {
            const QRgb c = bg.pixel(x, y);
            if (std::max({qRed(c), qGreen(c), qBlue(c)}) > 16)
                QFAIL(qPrintable(QString("(%1, %2) is not black").arg(x).arg(y)));
        }
    }
}

void tst_CloseUpArt::minimiseBoxLiesUnderImage2()
{
    QVERIFY(Image2Rect.contains(MinimiseBox));
    const QImage bg = decoded(pictures::zoom::Background);
    verifyOutline(bg, MinimiseBox);
    // An underscore: a light bar in the lower half of the box, nothing lit in the upper half.
    const QRect inside = MinimiseBox.adjusted(2, 2, -2, -2);
    int widestBar = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        int n = 0;
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += lightAt(bg, x, y);
        if (y < MinimiseBox.center().y())
            QVERIFY2(n == 0, qPrintable(QString("light in the upper half on row %1").arg(y)));
        else
            widestBar = std::max(widestBar, n);
    }
    QVERIFY2(widestBar >= 4, "no underscore");
}

void tst_CloseUpArt::closeBoxLiesUnderImage1()
{
    QVERIFY(Image1Rect.contains(CloseBox));
    const QImage bg = decoded(pictures::zoom::Background);
    verifyOutline(bg, CloseBox);
    // A cross: lit along both diagonals of the inside, dark midway along the sides.
    const QRect inside = CloseBox.adjusted(3, 3, -3, -3);
    int diagonal = 0, anti = 0;
    for (int i = 0; i < inside.width(); ++i) {
        diagonal += lightAt(bg, inside.left() + i, inside.top() + i);
        anti += lightAt(bg, inside.right() - i, inside.top() + i);
    }
    QVERIFY2(diagonal >= inside.width() - 1 && anti >= inside.width() - 1, "no cross");
    const QPoint c = CloseBox.center();
    for (QPoint p : {QPoint(c.x(), CloseBox.top() + 2), QPoint(c.x(), CloseBox.bottom() - 2),
                     QPoint(CloseBox.left() + 2, c.y()), QPoint(CloseBox.right() - 2, c.y())})
        QVERIFY2(!lightAt(bg, p.x(), p.y()), qPrintable(QString("(%1, %2) lit").arg(p.x()).arg(p.y())));
}

void tst_CloseUpArt::legendStripMatchesTheMainSkin()
{
    const QImage zoom = decoded(pictures::zoom::Background);
    const QImage skin = decoded(pictures::main::Skin);
    // Separately encoded, so allow JPEG noise but no difference in the drawing.
    const double diff = meanDifference(zoom, skin, LegendFrame.adjusted(2, 2, -2, -2));
    QVERIFY2(diff < 3.0, qPrintable(QString("mean difference %1").arg(diff)));
}

void tst_CloseUpArt::surfaceIsReddishBrownRock()
{
    const QImage surface = decoded(pictures::zoom::Surface);
    double r = 0, g = 0, b = 0, l = 0, l2 = 0;
    const int n = surface.width() * surface.height();
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            const QRgb c = surface.pixel(x, y);
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
            l += luma(c);
            l2 += double(luma(c)) * luma(c);
        }
    }
    r /= n, g /= n, b /= n, l /= n;
    QVERIFY2(r > g * 1.4 && g > b * 1.2, qPrintable(QString("mean colour %1 %2 %3").arg(r).arg(g).arg(b)));
    QVERIFY2(std::sqrt(l2 / n - l * l) > 10, "no texture");
}

// Each frame turns the planet one step further, and the step from frame 4 to frame 1 is
// like the others: the loop has no jump.
void tst_CloseUpArt::planetTurnsInEvenStepsAndLoops()
{
    QImage frames[4];
    for (int i = 0; i < 4; ++i)
        frames[i] = decoded(pictures::zoom::Frames[i]);
    const QImage &first = frames[0];
    // A reddish disc in the middle, dark blue-grey sky in the corners.
    const QRgb centre = first.pixel(120, 90);
    QVERIFY(qRed(centre) > qGreen(centre) && qGreen(centre) > qBlue(centre));
    for (QPoint p : {QPoint(3, 3), QPoint(236, 3), QPoint(3, 176), QPoint(236, 176)}) {
        const QRgb c = first.pixel(p);
        QVERIFY(luma(c) < 70 && qBlue(c) >= qRed(c));
    }

    // Near the disc's centre a turn moves the ground sideways: every step, 4 to 1 included,
    // must move it by the same amount.
    int shifts[4];
    for (int i = 0; i < 4; ++i)
        shifts[i] = bestShift(frames[i], frames[(i + 1) % 4]);
    QVERIFY2(std::abs(shifts[0]) >= 3, qPrintable(QString("the planet does not turn (%1 px)").arg(shifts[0])));
    for (int i = 1; i < 4; ++i) {
        QVERIFY2(std::abs(shifts[i] - shifts[0]) <= 1,
                 qPrintable(QString("step %1 moves %2 px, step 1 %3 px").arg(i + 1).arg(shifts[i]).arg(shifts[0])));
    }
    // The sky stays put.
    QVERIFY(meanDifference(frames[0], frames[2], QRect(0, 0, 30, 180)) < 1.0);
}

QTEST_MAIN(tst_CloseUpArt)
#include "tst_closeupart.moc"
