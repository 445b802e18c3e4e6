// The message window's pictures: its skin and the four frames of the turning warning sign.
#include "art.h"
#include "imagewriter.h"
#include "painting.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int Width = 300, Height = 100;
constexpr int SignWidth = 70, SignHeight = 100;
constexpr int StripRows = 17;          // title strip, rows 0-16
constexpr int PanelTop = 20;           // below the separator, rows 17-19
constexpr int JpegQuality = 95;
constexpr double SignCentreX = 35.0;

using art::hash01;
using art::clampByte;
using art::valueNoise;

QRgb shade(QRgb c, double delta)
{
    return qRgb(clampByte(qRed(c) + delta), clampByte(qGreen(c) + delta), clampByte(qBlue(c) + delta));
}

QRgb mix(QRgb a, QRgb b, double t)
{
    return qRgb(clampByte(qRed(a) + (qRed(b) - qRed(a)) * t), clampByte(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                clampByte(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

// Brushed grey-bronze with a bevel: light top edge, dark lower edge; dark enough in
// the middle rows for light grey caption text.
// Pixel loops run over the pixels of the picture at its scale; shapes keep their 1x size
// and the grain stays one pixel fine.
void drawTitleStrip(QImage &img, int scale)
{
    const QRgb top = qRgb(98, 90, 76), bottom = qRgb(52, 48, 42);
    for (int y = 0; y < StripRows * scale; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const int row = y / scale;
        const double t = (double(y) / scale - 1) / double(StripRows - 3);
        QRgb base = mix(top, bottom, std::clamp(t, 0.0, 1.0));
        if (row == 0)
            base = qRgb(168, 158, 138);
        else if (row == 1)
            base = qRgb(122, 113, 96);
        else if (row == StripRows - 2)
            base = qRgb(40, 37, 32);
        else if (row == StripRows - 1)
            base = qRgb(24, 22, 19);
        for (int x = 0; x < Width * scale; ++x) {
            // Long horizontal streaks, as left by brushing.
            const double streak = valueNoise(double(x) / scale / 23.0, double(y) / scale * 1.7, 11) - 0.5;
            const double grain = hash01(x, y, 12) - 0.5;
            line[x] = shade(base, streak * 9 + grain * 4);
        }
    }
    // Bevelled ends.
    for (int y = scale; y < (StripRows - 1) * scale; ++y) {
        for (int i = 0; i < scale; ++i) {
            img.setPixel(i, y, shade(img.pixel(i, y), 40));
            img.setPixel(Width * scale - 1 - i, y, shade(img.pixel(Width * scale - 1 - i, y), -30));
        }
    }
}

void drawSeparator(QImage &img, int scale)
{
    const QRgb rows[] = {qRgb(9, 9, 8), qRgb(19, 18, 16), qRgb(11, 11, 10)};
    for (int i = 0; i < 3 * scale; ++i) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(StripRows * scale + i));
        for (int x = 0; x < Width * scale; ++x)
            line[x] = shade(rows[i / scale], (hash01(x, i, 21) - 0.5) * 3);
    }
}

// A dark panel with a fine, quiet machinery texture, framed by a thin light line.
void drawPanel(QImage &img, int scale)
{
    for (int y = PanelTop * scale; y < Height * scale; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < Width * scale; ++x) {
            const double mottle = valueNoise(double(x) / scale / 9.0, double(y) / scale / 9.0, 31) - 0.5;
            const double grain = hash01(x, y, 32) - 0.5;
            // Fine diagonal knurl, barely above the grain.
            const double knurl = ((x + y) / scale % 4 == 0 ? 1.0 : 0.0)
                                 + ((x - y + 400 * scale) / scale % 4 == 0 ? 1.0 : 0.0);
            line[x] = shade(qRgb(33, 32, 30), mottle * 7 + grain * 4 + knurl * 1.6);
        }
    }

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Panel seams: a groove with a lit lower lip.
    auto seamV = [&](int x, int y0, int y1) {
        p.setPen(QColor(12, 12, 11));
        p.drawLine(QPointF(x + 0.5, y0 + 0.5), QPointF(x + 0.5, y1 + 0.5));
        p.setPen(QColor(58, 56, 52));
        p.drawLine(QPointF(x + 1.5, y0 + 0.5), QPointF(x + 1.5, y1 + 0.5));
    };
    auto seamH = [&](int x0, int x1, int y) {
        p.setPen(QColor(12, 12, 11));
        p.drawLine(QPointF(x0 + 0.5, y + 0.5), QPointF(x1 + 0.5, y + 0.5));
        p.setPen(QColor(58, 56, 52));
        p.drawLine(QPointF(x0 + 0.5, y + 1.5), QPointF(x1 + 0.5, y + 1.5));
    };
    seamH(2, Width - 3, 96);

    // Vent slots right of the ok button.
    for (int i = 0; i < 3; ++i) {
        const QRectF slot(214.5, 80.5 + i * 4.5, 66, 2.2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(6, 6, 6));
        p.drawRoundedRect(slot, 1.1, 1.1);
        p.setBrush(QColor(62, 60, 55));
        p.drawRect(QRectF(slot.left() + 1, slot.bottom(), slot.width() - 2, 0.7));
    }
    seamV(207, 77, 95);
    art::drawRivet(p, QPointF(290.5, 86.5), 2.4);
    art::drawRivet(p, QPointF(80.5, 86.5), 2.4);
    seamV(88, 77, 95);

    // The thin light border, one (1x) pixel wide at any scale.
    auto outline = [&](const QRect &r, const QColor &colour) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
    };
    outline(QRect(0, PanelTop, Width, Height - PanelTop), QColor(150, 145, 134));
    outline(QRect(1, PanelTop + 1, Width - 2, Height - 2 - PanelTop), QColor(14, 14, 13));
}

// The close box at the right end of the title strip: a recessed square with a cross.
void drawCloseBox(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(286.5, 2.5, 11, 11);
    QLinearGradient well(box.topLeft(), box.bottomLeft());
    well.setColorAt(0, QColor(18, 17, 15));
    well.setColorAt(1, QColor(40, 37, 33));
    p.setPen(QPen(QColor(16, 15, 13), 1));
    p.setBrush(well);
    p.drawRect(box.adjusted(-1, -1, 1, 1));
    p.setPen(QPen(QColor(196, 188, 172), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    QPen cross(QColor(232, 226, 214), 1.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(cross);
    p.drawLine(QPointF(289.2, 5.2), QPointF(294.8, 10.8));
    p.drawLine(QPointF(294.8, 5.2), QPointF(289.2, 10.8));
}

// The "ok" button: a thin light frame with curved corners on rows 77 and 93.
void drawOkButton(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(105.5, 77.5, 85, 16);   // edges on rows 77 and 93, columns 105 and 190
    // A soft drop shadow under the raised face.
    for (int i = 3; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(frame.translated(0, 1).adjusted(-i * 0.5, 0, i * 0.5, i * 0.6), 6, 6);
    }
    QLinearGradient face(frame.topLeft(), frame.bottomLeft());
    face.setColorAt(0, QColor(84, 79, 70));
    face.setColorAt(0.45, QColor(58, 55, 49));
    face.setColorAt(1, QColor(34, 32, 29));
    p.setBrush(face);
    p.setPen(QPen(QColor(208, 202, 190), 1));
    p.drawRoundedRect(frame, 6, 6);

    QFont font("Arial");
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(frame.translated(0.8, 1.4), Qt::AlignCenter, QStringLiteral("ok"));
    p.setPen(Qt::white);
    p.drawText(frame.translated(0, 0.6), Qt::AlignCenter, QStringLiteral("ok"));
}

QPolygonF signTriangle()
{
    return QPolygonF({QPointF(SignCentreX, 34), QPointF(SignCentreX + 29, 84), QPointF(SignCentreX - 29, 84)});
}

QImage blurredAlpha(const QImage &src, int radius)
{
    QImage img = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = img.width(), h = img.height();
    for (int pass = 0; pass < 2; ++pass) {
        QImage out(w, h, img.format());
        out.setDevicePixelRatio(src.devicePixelRatio());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int a = 0, n = 0;
                for (int d = -radius; d <= radius; ++d) {
                    const int xx = pass == 0 ? x + d : x, yy = pass == 0 ? y : y + d;
                    if (xx >= 0 && xx < w && yy >= 0 && yy < h) {
                        a += qAlpha(img.pixel(xx, yy));
                        ++n;
                    }
                }
                out.setPixel(x, y, qPremultiply(qRgba(0, 0, 0, a / n)));
            }
        }
        img = out;
    }
    return img;
}

struct SignPose {
    double turn;       // cosine of the turn about the vertical axis: 1 face-on
    QColor yellow;     // face colour, lit
};

// The warning sign turned about its vertical axis; the plate's edge shows when turned.
void drawSign(QImage &img, const SignPose &pose)
{
    const double s = pose.turn;
    const double edge = 2.6 * std::sqrt(std::max(0.0, 1 - s * s));   // visible plate thickness, px
    const QPolygonF tri = signTriangle();

    // Drop shadow on the panel, cast down and to the right.
    const int scale = int(img.devicePixelRatio());
    QImage shadow(img.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(scale);
    shadow.fill(Qt::transparent);
    {
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.translate(SignCentreX + 2.5, 3.5);
        sp.scale(s, 1);
        sp.translate(-SignCentreX, 0);
        sp.setPen(QPen(QColor(0, 0, 0, 190), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        sp.setBrush(QColor(0, 0, 0, 190));
        sp.drawPolygon(tri);
    }
    shadow = blurredAlpha(shadow, 2 * scale);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.setClipRect(0, PanelTop + 2, SignWidth, Height - PanelTop - 4);
    p.drawImage(0, 0, shadow);
    p.restore();

    const QColor y = pose.yellow;
    const QColor rim = y.darker(150);
    const QColor outline(46, 34, 6);
    auto place = [&](double dx) {
        p.resetTransform();
        p.translate(SignCentreX + dx, 0);
        p.scale(s, 1);
        p.translate(-SignCentreX, 0);
    };

    // The plate's edge, seen when the sign is turned: a darker band behind the face.
    if (edge > 0.2) {
        place(edge);
        p.setPen(QPen(outline, 6.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(outline);
        p.drawPolygon(tri);
        place(edge * 0.5);
        p.setPen(QPen(rim.darker(140), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(rim.darker(140));
        p.drawPolygon(tri);
    }
    place(0);

    // Dark outline, then a bevelled rim, then the face.
    p.setPen(QPen(outline, 6.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(outline);
    p.drawPolygon(tri);
    QLinearGradient rimGrad(QPointF(SignCentreX, 30), QPointF(SignCentreX, 88));
    rimGrad.setColorAt(0, y.lighter(125));
    rimGrad.setColorAt(1, rim);
    p.setPen(QPen(QBrush(rimGrad), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(tri);

    const QPolygonF face({QPointF(SignCentreX, 38.5), QPointF(SignCentreX + 25.3, 81.5),
                          QPointF(SignCentreX - 25.3, 81.5)});
    QLinearGradient faceGrad(QPointF(SignCentreX - 20, 40), QPointF(SignCentreX + 14, 84));
    faceGrad.setColorAt(0, y.lighter(118));
    faceGrad.setColorAt(0.55, y);
    faceGrad.setColorAt(1, y.darker(118));
    p.setPen(QPen(y.darker(125), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(faceGrad);
    p.drawPolygon(face);
    // A glint along the upper left edge.
    p.setPen(QPen(QColor(255, 255, 235, 150), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(SignCentreX - 1.5, 39.5), QPointF(SignCentreX - 22, 74.5));

    // The exclamation mark: a tapering bar and a dot.
    const QColor ink(18, 14, 6);
    QPainterPath bar;
    bar.moveTo(SignCentreX - 3.6, 49);
    bar.lineTo(SignCentreX + 3.6, 49);
    bar.lineTo(SignCentreX + 1.9, 70);
    bar.lineTo(SignCentreX - 1.9, 70);
    bar.closeSubpath();
    p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(bar);
    p.drawEllipse(QPointF(SignCentreX, 75.3), 2.9, 2.9);
}

QImage drawBase(int scale)
{
    QImage img = art::canvas(Width, Height, QImage::Format_RGB32, scale);
    drawTitleStrip(img, scale);
    drawSeparator(img, scale);
    drawPanel(img, scale);
    QPainter p(&img);
    drawCloseBox(p);
    drawOkButton(p);
    // A rivet at the strip's left end, clear of the caption.
    p.setRenderHint(QPainter::Antialiasing);
    art::drawRivet(p, QPointF(7.5, 8.0), 2.6);
    return img;
}

} // namespace

void art::drawMessagePictures(const QString &dir, int scale)
{
    const auto path = [&](const QString &name) { return dir + "/msg/" + scaledName(name, scale); };
    const QImage base = drawBase(scale);
    const QColor signYellow(246, 196, 28);

    QImage background = base;
    drawSign(background, {1.0, signYellow});
    saveJpeg(background, path("background.jpg"), JpegQuality);
    // Frame 1 must decode exactly like the background's corner, so it is cut, not re-encoded.
    cropJpegLossless(path("background.jpg"), path("frame1.jpg"), SignWidth * scale, SignHeight * scale);

    const SignPose poses[] = {
        {0.11, signYellow.darker(112)},   // almost edge-on
        {0.5, signYellow.darker(104)},    // half turned
        {1.0, QColor(255, 236, 150)},     // face-on, paler
    };
    for (int f = 0; f < 3; ++f) {
        QImage frame = base;
        drawSign(frame, poses[f]);
        saveJpeg(frame.copy(0, 0, SignWidth * scale, SignHeight * scale), path(QString("frame%1.jpg").arg(f + 2)),
                 JpegQuality);
    }
}
