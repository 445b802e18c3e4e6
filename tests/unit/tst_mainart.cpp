// The main window's built-in pictures: sizes, formats, transparency, and the
// skin's features lying where the window's hotspots and labels expect them.
#include "pictures.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QTest>

#include <cmath>

namespace {

// Compares the pixels of the main window's pictures with rectangles, points and colour limits
// written out in the tests. Most tests decode a picture through pictures::load, convert it to
// ARGB32 so that alpha and colour read alike for every source format, and then count or search
// pixels with a small predicate. The skin is decoded once and shared through skin(). Decoding
// hides how a picture was stored, so the format tests read the raw files instead, from the
// directory named in ORRERY_PICTURE_DIR.
QImage loadImage(const char *path)
{
    return pictures::load(path).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Decoded on the first call, which happens inside a running test and so after QTEST_MAIN has
// created the application object. A constant at namespace level would be loaded before that.
// Callers share the one image and must not change it.
const QImage &skin()
{
    static const QImage image = loadImage(pictures::main::Skin);
    return image;
}

// Brightness from 0 to 255, weighted so that green counts most and blue least. The limits for dark
// and light in the tests below are on this scale.
int luma(QRgb c)
{
    return qGray(c);
}

// Glyphs and captions are white or near it; nothing else near them is that light.
bool isGlyphPixel(QRgb c)
{
    // The weakest channel decides, so a strong colour such as (255, 255, 100) is not taken for
    // white although it is bright.
    return qMin(qRed(c), qMin(qGreen(c), qBlue(c))) >= 185;
}

// QRect's bottom() and right() are the last row and column inside it, hence the <= in the loops.
// The rectangle must lie within the image. The test is a plain function pointer, so a lambda
// passed here cannot capture anything.
int countIn(const QImage &img, const QRect &rect, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += test(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Points of area that lie in none of the excluded rectangles and pass test.
QList<QPoint> strayPixels(const QImage &img, const QRect &area, const QList<QRect> &excluded, bool (*test)(QRgb))
{
    // Filled row by row, so the first entry is the topmost stray pixel and the leftmost on its
    // row. The failure messages rely on the list having an entry before they name it.
    QList<QPoint> stray;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint p(x, y);
            bool inside = false;
            for (const QRect &r : excluded)
                inside = inside || r.contains(p);
            if (!inside && test(img.pixel(p)))
                stray << p;
        }
    }
    return stray;
}

// An unreadable file and an empty one both give an empty array, so a caller has to check for that
// before looking at the contents.
QByteArray fileBytes(const QString &relative)
{
    QFile file(qEnvironmentVariable("ORRERY_PICTURE_DIR") + '/' + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The frame marker of a JPEG stream (0xC0 baseline, 0xC2 progressive, ...), or -1.
int jpegFrameMarker(const QByteArray &data)
{
    // Walks the segments from just after the two-byte start marker. Each step needs four bytes,
    // two for the marker and two for the length; data that ends sooner, or a segment that does not
    // begin with 0xFF, gives -1.
    int i = 2;
    while (i + 4 <= data.size()) {
        if (quint8(data[i]) != 0xFF)
            return -1;
        const int marker = quint8(data[i + 1]);
        // C4, C8 and CC fall within the range of the frame markers but do not start a frame: C4
        // holds Huffman tables, C8 is reserved and CC sets arithmetic coding.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker;
        // The length is big-endian and counts its own two bytes but not the marker, which is why 2
        // is added. Length bytes 00 10 mean 16, so a segment at offset 2 is followed by one at 20.
        i += 2 + (quint8(data[i + 2]) << 8 | quint8(data[i + 3]));
    }
    return -1;
}

const QPointF PortholeCentre(298, 303);
// The sun's centre lies three pixels left of the porthole's, so the two points are not
// interchangeable.
const QPoint SunPeak(295, 303);

} // namespace

// The rectangles in these tests are written out as numbers in skin pixels. A hotspot or label that
// moves in the window has to be moved here as well, or the skin is checked against the old place.
class TestMainArt : public QObject
{
    Q_OBJECT

private slots:
    void picturesHaveTheirSizes_data();
    void picturesHaveTheirSizes();
    void filesHaveTheirFormats_data();
    void filesHaveTheirFormats();
    void planetsAreDiscsOnTransparency_data();
    void planetsAreDiscsOnTransparency();
    void glyphsLieInsideTheirHotspots();
    void closeGlyphCrossesAndMinimiseGlyphDoesNot();
    void buttonCaptionsLieInsideTheirHotspots_data();
    void buttonCaptionsLieInsideTheirHotspots();
    void clockLabelsSitInDarkBoxes_data();
    void clockLabelsSitInDarkBoxes();
    void sunIsTheBrightestSpotOfThePorthole();
    void portholeIsDarkBlueAwayFromTheSun();
    void orbitsStayInsideTheOpening();
};

void TestMainArt::picturesHaveTheirSizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("skin") << pictures::main::Skin << QSize(800, 600);
    QTest::newRow("Image5") << pictures::main::Image5 << QSize(257, 84);
    QTest::newRow("Image4") << pictures::main::Image4 << QSize(96, 87);
    QTest::newRow("Image3") << pictures::main::Image3 << QSize(95, 82);
    QTest::newRow("planet 1") << pictures::main::Planet1 << QSize(48, 48);
    QTest::newRow("planet 4") << pictures::main::Planet4 << QSize(47, 49);
}

void TestMainArt::picturesHaveTheirSizes()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // The column holds a QString, while load takes a C string. The temporary Latin-1 array lives
    // until the call has finished.
    QCOMPARE(pictures::load(path.toLatin1().constData()).size(), size);
}

void TestMainArt::filesHaveTheirFormats_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("gif");
    QTest::newRow("skin") << "main/skin.jpg" << false;
    QTest::newRow("Image5") << "main/image5.jpg" << false;
    QTest::newRow("Image4") << "main/image4.jpg" << false;
    QTest::newRow("Image3") << "main/image3.jpg" << false;
    QTest::newRow("planet 1") << "main/planet1.gif" << true;
    QTest::newRow("planet 4") << "main/planet4.gif" << true;
}

void TestMainArt::filesHaveTheirFormats()
{
    QFETCH(QString, file);
    QFETCH(bool, gif);
    const QByteArray data = fileBytes(file);
    // Checked first, so that a wrong or unset directory is reported as such and not as a bad
    // format.
    QVERIFY2(!data.isEmpty(), qPrintable("cannot read " + file + " under ORRERY_PICTURE_DIR"));
    if (gif) {
        QVERIFY(data.startsWith("GIF89a"));
    } else {
        QVERIFY(data.startsWith("\xFF\xD8\xFF"));
        QCOMPARE(jpegFrameMarker(data), 0xC0);   // baseline
    }
}

void TestMainArt::planetsAreDiscsOnTransparency_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("green");
    QTest::newRow("planet 1, dark green") << pictures::main::Planet1 << true;
    QTest::newRow("planet 4, reddish brown") << pictures::main::Planet4 << false;
}

void TestMainArt::planetsAreDiscsOnTransparency()
{
    QFETCH(QString, path);
    QFETCH(bool, green);
    const QImage img = loadImage(path.toLatin1().constData());
    const int w = img.width(), h = img.height();
    QVERIFY(img.hasAlphaChannel());
    for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        QCOMPARE(qAlpha(img.pixel(corner)), 0);

    // Fully opaque inside the disc, fully transparent outside it, nothing in between.
    int opaque = 0;
    long sr = 0, sg = 0, sb = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            QVERIFY(qAlpha(c) == 0 || qAlpha(c) == 255);
            // Measured from the pixel's centre and scaled by half the width and height, so the rim
            // lies at distance 1 even for the 47 by 49 picture. With w = 48, column 0 gives (0.5 -
            // 24) / 24, about -0.98.
            const double nx = (x + 0.5 - w / 2.0) / (w / 2.0), ny = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double d = std::hypot(nx, ny);
            // Between 0.85 and 1.05 a pixel may be either opaque or transparent, which leaves room
            // for the stepped edge of the disc.
            if (d < 0.85)
                QVERIFY2(qAlpha(c) == 255, qPrintable(QString("hole at %1,%2").arg(x).arg(y)));
            if (d > 1.05)
                QVERIFY2(qAlpha(c) == 0, qPrintable(QString("opaque at %1,%2").arg(x).arg(y)));
            if (qAlpha(c) == 255) {
                ++opaque;
                sr += qRed(c), sg += qGreen(c), sb += qBlue(c);
            }
        }
    }
    // A full ellipse covers pi / 4 of its box, about 0.785. For 48 by 48 that is some 1810 of 2304
    // pixels, and the limits allow 1613 to 1958. Passing also means opaque is not zero when it
    // divides below.
    QVERIFY(opaque > 0.7 * w * h && opaque < 0.85 * w * h);
    if (green)
        QVERIFY(sg > sr && sg > sb);
    else
        QVERIFY(sr > sg && sg >= sb);
    // Dark, not bright: mean below mid grey.
    QVERIFY((sr + sg + sb) / (3 * opaque) < 128);
}

// The window lays Image2 (minimise) and Image1 (close) over the glyphs at the bar's right end.
void TestMainArt::glyphsLieInsideTheirHotspots()
{
    // The two rectangles meet without overlapping: the first ends at column 778 and the second
    // starts at 779.
    const QRect image2(765, 6, 14, 13), image1(779, 0, 20, 18);
    QVERIFY(countIn(skin(), image2, isGlyphPixel) >= 20);
    QVERIFY(countIn(skin(), image1, isGlyphPixel) >= 20);
    const QList<QPoint> stray = strayPixels(skin(), QRect(700, 0, 98, 40), {image2, image1}, isGlyphPixel);
    // The message is built only for a list with entries, because first() must not be called on an
    // empty one.
    QVERIFY2(stray.isEmpty(), stray.isEmpty() ? "" : qPrintable(QString("glyph pixel at %1,%2")
                                                                   .arg(stray.first().x()).arg(stray.first().y())));
}

// Two swapped glyphs could still pass the counts in the hotspot test; the middle of each box tells
// them apart.
void TestMainArt::closeGlyphCrossesAndMinimiseGlyphDoesNot()
{
    // The X passes through the middle of its box; the bar leaves the middle dark.
    QVERIFY(countIn(skin(), QRect(783, 10, 4, 4), isGlyphPixel) >= 2);
    QCOMPARE(countIn(skin(), QRect(770, 9, 4, 4), isGlyphPixel), 0);
}

void TestMainArt::buttonCaptionsLieInsideTheirHotspots_data()
{
    QTest::addColumn<QRect>("hotspot");
    QTest::newRow("10sec, seca") << QRect(733, 277, 55, 16);
    QTest::newRow("10min, mina") << QRect(733, 296, 55, 16);
    QTest::newRow("1den, daya") << QRect(733, 315, 55, 16);
}

void TestMainArt::buttonCaptionsLieInsideTheirHotspots()
{
    QFETCH(QRect, hotspot);
    QVERIFY(countIn(skin(), hotspot, isGlyphPixel) >= 25);
    // The face is dark around its caption, so the white outline drawn on the rectangle's edge shows.
    const int edge = countIn(skin(), QRect(hotspot.left(), hotspot.top(), hotspot.width(), 1), isGlyphPixel) +
                     countIn(skin(), QRect(hotspot.left(), hotspot.bottom(), hotspot.width(), 1), isGlyphPixel);
    QCOMPARE(edge, 0);
    // Three rows above and below is as far as the search can go. The faces are 19 rows apart and
    // 16 high, so the first one's search ends at row 295 and the next caption's hotspot begins at
    // 296.
    const QList<QPoint> stray = strayPixels(skin(), hotspot.adjusted(-8, -3, 8, 3), {hotspot}, isGlyphPixel);
    QVERIFY(stray.isEmpty());
    // The face's dark rim stays inside too: around the rectangle lies bare panel metal.
    const QList<QPoint> rim = strayPixels(skin(), hotspot.adjusted(-2, -2, 2, 2), {hotspot},
                                          [](QRgb c) { return luma(c) < 40; });
    // The ring is two pixels wide, 300 pixels in all. JPEG coding can push single pixels past the
    // limit, and three of them are tolerated.
    QVERIFY2(rim.size() <= 3, qPrintable(QString("%1 dark pixels around the face").arg(rim.size())));
}

void TestMainArt::clockLabelsSitInDarkBoxes_data()
{
    QTest::addColumn<QRect>("label");
    QTest::newRow("hrs") << QRect(596, 278, 33, 21);
    QTest::newRow("min") << QRect(639, 278, 33, 21);
    QTest::newRow("sec") << QRect(689, 278, 33, 21);
    QTest::newRow("day") << QRect(596, 307, 33, 21);
    QTest::newRow("month") << QRect(640, 307, 33, 21);
    QTest::newRow("year") << QRect(684, 307, 44, 21);
}

void TestMainArt::clockLabelsSitInDarkBoxes()
{
    QFETCH(QRect, label);
    // #C0C0C0 text needs a dark ground under the whole label.
    const int dark = countIn(skin(), label, [](QRgb c) { return luma(c) < 45; });
    // Integer arithmetic: a label of 33 by 21 has 693 pixels, of which 658 must be dark. The
    // remaining few may be somewhat lighter, but the next check allows none at 80 or above.
    QVERIFY2(dark >= label.width() * label.height() * 95 / 100, qPrintable(QString::number(dark)));
    QCOMPARE(countIn(skin(), label, [](QRgb c) { return luma(c) >= 80; }), 0);

    // The box closes tightly around the label: lighter metal within a few pixels on every side.
    const QPoint c = label.center();
    // Starts one pixel outside the middle of a side and moves outwards, looking at nine pixels at
    // most. A box much larger than its label fails because the metal is not reached in time.
    auto lightWithin = [&](QPoint from, QPoint step) {
        QPoint p = from;
        for (int i = 0; i < 9; ++i, p += step)
            if (luma(skin().pixel(p)) >= 40)
                return true;
        return false;
    };
    QVERIFY(lightWithin(QPoint(label.left() - 1, c.y()), QPoint(-1, 0)));
    QVERIFY(lightWithin(QPoint(label.right() + 1, c.y()), QPoint(1, 0)));
    QVERIFY(lightWithin(QPoint(c.x(), label.top() - 1), QPoint(0, -1)));
    QVERIFY(lightWithin(QPoint(c.x(), label.bottom() + 1), QPoint(0, 1)));
}

void TestMainArt::sunIsTheBrightestSpotOfThePorthole()
{
    // The brightest 7x7 neighbourhood inside the opening; ties are averaged.
    const QImage &img = skin();
    constexpr int Half = 3;
    double best = -1;
    QPointF sum;
    int ties = 0;
    for (int y = 100; y < 506; ++y) {
        for (int x = 95; x < 501; ++x) {
            // Keeps to the opening, so that bright spots on the metal ring cannot win.
            if (std::hypot(x - PortholeCentre.x(), y - PortholeCentre.y()) > 215)
                continue;
            int total = 0;
            for (int dy = -Half; dy <= Half; ++dy)
                for (int dx = -Half; dx <= Half; ++dx)
                    total += luma(img.pixel(x + dx, y + dy));
            // The totals are whole numbers, so a margin of half separates a greater one from an
            // equal one without comparing doubles exactly.
            if (total > best + 0.5) {
                best = total, sum = QPointF(x, y), ties = 1;
            } else if (std::abs(total - best) <= 0.5) {
                // A saturated core gives many equal totals, and the first one found would lie at
                // its upper edge. Averaging leads to the middle: ties at (294, 303) and (296, 303)
                // give (295, 303).
                sum += QPointF(x, y), ++ties;
            }
        }
    }
    // ties is at least 1 here, since best starts at -1 and the first total is never below 0.
    const QPointF peak = sum / ties;
    QVERIFY2(std::hypot(peak.x() - SunPeak.x(), peak.y() - SunPeak.y()) <= 3,
             qPrintable(QString("peak at %1,%2").arg(peak.x()).arg(peak.y())));
    QVERIFY(best / 49 > 240);   // a glowing, near-white core
}

void TestMainArt::portholeIsDarkBlueAwayFromTheSun()
{
    const QImage &img = skin();
    long sr = 0, sg = 0, sb = 0;
    int n = 0, bluish = 0;
    for (int y = 80; y < 527; ++y) {
        for (int x = 75; x < 522; ++x) {
            const double d = std::hypot(x - PortholeCentre.x(), y - PortholeCentre.y());
            // Leaves a ring of sky: the sun's glow lies nearer than 100 px and the metal farther
            // out than 215.
            if (d < 100 || d > 215)
                continue;
            const QRgb c = img.pixel(x, y);
            sr += qRed(c), sg += qGreen(c), sb += qBlue(c);
            bluish += qBlue(c) >= qRed(c) && qBlue(c) >= qGreen(c);
            ++n;
        }
    }
    // Compares means without dividing: blue must lead red by more than 15 levels on average and
    // green by more than 10.
    QVERIFY(sb > sr + 15L * n && sb > sg + 10L * n);
    QVERIFY((sr + sg + sb) / (3 * n) < 45);
    // Counted pixel by pixel as well, because a few vivid blue areas could carry the mean on their
    // own.
    QVERIFY2(bluish > n * 9 / 10, qPrintable(QString("%1 of %2").arg(bluish).arg(n)));
}

// Bodies circle at up to 180 px around (298, 305.5) and are up to 20 px across:
// the sky must reach beyond them, and the metal ring begin beyond the opening's radius.
void TestMainArt::orbitsStayInsideTheOpening()
{
    const QImage &img = skin();
    for (int i = 0; i < 32; ++i) {
        // The half step keeps the 32 directions off the horizontal and vertical axes; the first is
        // at 5.625 degrees and they are 11.25 degrees apart.
        const double a = 2 * M_PI * (i + 0.5) / 32;
        const QPointF dir(std::cos(a), std::sin(a));
        // A body's outer edge reaches 180 + 10 = 190 px, so sky at 200 leaves ten to spare. The
        // distance is taken from the orbits' centre, not the porthole's; the first point is (497,
        // 325).
        const QPoint sky = (QPointF(298, 305.5) + dir * 200).toPoint();
        const QRgb s = img.pixel(sky);
        QVERIFY2(qBlue(s) > qRed(s) && luma(s) < 60, qPrintable(QString("no sky at %1,%2").arg(sky.x()).arg(sky.y())));
        // The ring is measured from the porthole's own centre, 2.5 px above that of the orbits.
        // The first point is (542, 327).
        const QPoint metal = (PortholeCentre + dir * 245).toPoint();
        const QRgb m = img.pixel(metal);
        QVERIFY2(qRed(m) >= qBlue(m) && luma(m) > 25,
                 qPrintable(QString("no ring at %1,%2").arg(metal.x()).arg(metal.y())));
    }
}

// Creates the application object that pixmaps need before the first test runs.
QTEST_MAIN(TestMainArt)
#include "tst_mainart.moc"
