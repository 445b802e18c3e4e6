/*
 * Paints metal, machinery, sky and button artwork procedurally on a QPainter, with pseudo-random
 * detail driven by the seeds that callers pass in. Larger pieces are layered from smaller ones: a
 * plate or frame is a metal fill with grain on top and then a bevel band, and the machinery
 * texture splits a rectangle into cells that each combine plates, pipes, recesses and rivets.
 * Bevels, rivets, grooves and shadows all assume light from the upper left, so they agree when
 * placed side by side. Coordinates are in 1x pixels, while noise and blur work on device pixels
 * and ask the painter's device for its scale. The drawing functions leave the painter's pen,
 * brush, clip and mode as they found them, so calls can be freely nested, but later calls paint
 * over earlier ones.
 */
#include "painting.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace art {

// Mixes the coordinates and seed into 32 bits and keeps the low 24, so the result lies in [0, 1):
// the largest value is 16777215 / 16777216. There is no state, so the same three inputs give the
// same value in whatever order pixels are visited. Negative coordinates wrap to unsigned, which is
// well defined.
double hash01(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return double(h & 0xffffff) / double(0x1000000);
}

// Rounds to the nearest integer before limiting, so 127.5 gives 128, -3 gives 0 and 300 gives 255.
// Colour arithmetic elsewhere relies on this limit and may overshoot the byte range.
int clampByte(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

// Blends the hash values of the four lattice points around (x, y), so the result stays between 0
// and 1 and changes smoothly. With a positive period the pattern repeats along x only; y is never
// wrapped.
double valueNoise(double x, double y, std::uint32_t seed, int period)
{
    // Floor rather than truncation keeps the fractions in [0, 1) for negative coordinates too: x =
    // -0.25 gives cell -1 and fraction 0.75.
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    // The smoothstep weights have zero slope at 0 and 1, which hides the lattice lines that plain
    // linear blending would show.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // The second modulo makes negative cells wrap upwards: with period 8, cell -1 becomes 7. Both
    // x neighbours go through this, so cell 7 blends towards cell 0 and the seam closes.
    auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
    const int x0 = wrap(xi), x1 = wrap(xi + 1);
    const double a = hash01(x0, yi, seed), b = hash01(x1, yi, seed);
    const double c = hash01(x0, yi + 1, seed), d = hash01(x1, yi + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

namespace {

// Light comes from the upper left, slightly more from above.
const QPointF ToLight(-0.6, -0.8);

// Blends all four channels, alpha included; t = 0 gives a and t = 1 gives b.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor(clampByte(a.red() + (b.red() - a.red()) * t), clampByte(a.green() + (b.green() - a.green()) * t),
                  clampByte(a.blue() + (b.blue() - a.blue()) * t), clampByte(a.alpha() + (b.alpha() - a.alpha()) * t));
}

// Multiplies brightness and leaves alpha alone. Factors above 1 are allowed and saturate at 255
// per channel, which can shift the hue of bright colours.
QColor scaled(const QColor &c, double f)
{
    return QColor(clampByte(c.red() * f), clampByte(c.green() * f), clampByte(c.blue() * f), c.alpha());
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// QPolygonF(QRectF) repeats its first point at the end; the bevel maths wants each corner once.
QPolygonF openPolygon(QPolygonF polygon)
{
    // The size test keeps a single point from being compared with itself and removed.
    if (polygon.size() > 1 && polygon.first() == polygon.last())
        polygon.removeLast();
    return polygon;
}

// Shoelace sum. As y grows downwards, a positive area means the corners run clockwise on screen,
// which is the order QPolygonF(QRectF) gives. insetPolygon uses the sign to tell inside from
// outside.
double signedArea(const QPolygonF &poly)
{
    double sum = 0;
    for (int i = 0; i < poly.size(); ++i) {
        const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum / 2;
}

// A zero-length vector comes back as (0, 0) instead of dividing by zero, so a repeated corner
// yields no direction.
QPointF unit(QPointF v)
{
    const double len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF();
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Two passes of a sliding box blur over the alpha of a black image.
void blurAlpha(QImage &img, int radius)
{
    // A radius of zero or less leaves the image as it is.
    if (radius <= 0)
        return;
    const int w = img.width(), h = img.height();
    // Both buffers fit the longer side, so they serve rows and columns without being reallocated.
    std::vector<int> line(std::max(w, h)), out(std::max(w, h));
    // Averages 2 * radius + 1 neighbours with a running sum, so the cost per pixel does not depend
    // on the radius. A lone alpha of 150 with radius 2 becomes 30 on five pixels.
    auto blurLine = [&](int n) {
        const int span = 2 * radius + 1;
        int sum = 0;
        // Fills the window for pixel 0. Positions beyond either end read the end pixel again, so
        // the divisor stays the same everywhere.
        for (int i = -radius; i <= radius; ++i)
            sum += line[std::clamp(i, 0, n - 1)];
        for (int i = 0; i < n; ++i) {
            out[i] = sum / span;
            // Moves the window on by one: the pixel entering on the right is added and the one
            // leaving on the left is taken off, with the same end clamping as the initial sum. The
            // two must match or the sum would drift.
            sum += line[std::min(i + radius + 1, n - 1)] - line[std::max(i - radius, 0)];
        }
    };
    // Each pass blurs rows and then columns, and spreads the alpha by radius; two passes reach 2 *
    // radius and give a softer falloff than one box. drawShadow sizes its margin by this reach.
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = qAlpha(row[x]);
            blurLine(w);
            // Black with any alpha is the same value premultiplied or not, so no conversion is
            // needed here.
            for (int x = 0; x < w; ++x)
                row[x] = qRgba(0, 0, 0, out[x]);
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                line[y] = qAlpha(img.pixel(x, y));
            blurLine(h);
            for (int y = 0; y < h; ++y)
                reinterpret_cast<QRgb *>(img.scanLine(y))[x] = qRgba(0, 0, 0, out[y]);
        }
    }
}

// addPolygon leaves the subpath open, so it is closed explicitly after any repeated end point has
// been dropped.
QPainterPath polygonPath(const QPolygonF &polygon)
{
    QPainterPath path;
    path.addPolygon(openPolygon(polygon));
    path.closeSubpath();
    return path;
}

// Brushed metal over path: a diagonal light falloff, streaks and a faint sheen.
void fillMetal(QPainter &p, const QPainterPath &path, quint32 seed, const QColor &base)
{
    const QRectF b = path.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0, scaled(base, 1.22));
    g.setColorAt(0.45, base);
    g.setColorAt(1, scaled(base, 0.72));
    p.fillPath(path, g);

    // The grain and sheen below are painted over the whole bounding rectangle; the clip confines
    // them to the shape, including the hole of a frame. Intersecting keeps any clip the caller has
    // set.
    p.save();
    p.setClipPath(path, Qt::IntersectClip);
    addNoise(p, b, seed, 0.5, Grain::Brushed);
    // The next seed gives the fine layer a random stream of its own instead of one tied to the
    // streaks.
    addNoise(p, b, seed + 1, 0.12, Grain::Fine);
    QLinearGradient sheen(b.topLeft(), QPointF(b.left() + b.width() * 0.6, b.bottom()));
    sheen.setColorAt(0, QColor(255, 250, 235, 0));
    sheen.setColorAt(0.35, QColor(255, 250, 235, 20));
    sheen.setColorAt(0.5, QColor(255, 250, 235, 0));
    p.fillRect(b, sheen);
    p.restore();
}

// One cell of the machinery texture.
void drawMachineryCell(QPainter &p, const QRectF &cell, Rng &rng, double brightness)
{
    // Builds a slightly warm grey around v and then applies the brightness: tone(10) at brightness
    // 1 is (13, 11, 9).
    auto tone = [&](int v) { return QColor(clampByte((v + 3) * brightness), clampByte((v + 1) * brightness),
                                           clampByte((v - 1) * brightness)); };
    // One pixel off each side leaves a two-pixel dark gap between neighbouring cells, where the
    // background of fillMachinery shows through.
    const QRectF r = cell.adjusted(1, 1, -1, -1);
    // Cells too small for detail stay background. This returns before any random number is drawn,
    // so a skipped cell does not advance the shared stream.
    if (r.width() < 6 || r.height() < 6)
        return;
    const quint32 seed = quint32(rng.engine());
    const bool wide = r.width() >= r.height();
    const double kind = rng.uniform(0, 1);

    // One draw picks the kind of cell; the gaps between thresholds are the shares: 36% plates, 16%
    // vents, 20% pipes, 12% ribs, 9% perforated plates and 7% junction boxes. Every draw moves the
    // stream on, so adding or removing one changes the cells that follow.
    if (kind < 0.36) {
        // Raised plate, riveted at the corners when there is room.
        drawMetalPlate(p, r, seed, 1.5, tone(rng.integer(40, 52)));
        if (r.width() > 40 && r.height() > 30) {
            // Detail values from 0.8 upwards match no branch, so about a fifth of the larger
            // plates stay plain.
            const double detail = rng.uniform(0, 1);
            if (detail < 0.4) {
                QPainterPath border;
                border.addRect(r.adjusted(7, 7, -7, -7));
                drawGroove(p, border);
            } else if (detail < 0.6) {
                // A worn hazard stripe along the lower edge.
                const QRectF band(r.left() + 6, r.bottom() - 11, r.width() - 12, 5);
                p.save();
                // The slanted stripes start before the band and run past its end; the clip trims
                // them to a clean edge.
                p.setClipRect(band, Qt::IntersectClip);
                p.fillRect(band, scaled(QColor(150, 118, 30), brightness));
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(tone(12));
                // Stripes are 4 wide, repeat every 8 and lean 5 to the right towards the top.
                // Starting 6 to the left lets the first one fill the band's upper left corner,
                // where its top edge spans -1 to 3.
                for (double x = band.left() - 6; x < band.right(); x += 8)
                    p.drawPolygon(QPolygonF({QPointF(x, band.bottom()), QPointF(x + 4, band.bottom()),
                                             QPointF(x + 9, band.top()), QPointF(x + 5, band.top())}));
                addNoise(p, band, seed + 7, 0.6);
                p.restore();
                p.fillRect(QRectF(band.left(), band.top() - 1, band.width(), 1), QColor(0, 0, 0, 120));
            } else if (detail < 0.8) {
                for (int k = 0; k < 3; ++k) {
                    const QRectF slot(r.left() + 8, r.top() + 8 + k * 4, std::min(30.0, r.width() - 16), 2);
                    p.fillRect(slot, tone(4));
                    p.fillRect(QRectF(slot.left(), slot.bottom(), slot.width(), 1), tone(60));
                }
            }
        }
        if (r.width() > 24 && r.height() > 20) {
            const double m = 4.5;
            for (QPointF c : {r.topLeft() + QPointF(m, m), r.topRight() + QPointF(-m, m),
                              r.bottomLeft() + QPointF(m, -m), r.bottomRight() + QPointF(-m, -m)})
                drawRivet(p, c, 1.6);
        }
    } else if (kind < 0.52) {
        // Vent grille: slots with a lit lower lip.
        drawRecessedBox(p, r, 1.5, tone(10));
        const QRectF in = r.adjusted(4, 4, -4, -4);
        p.setPen(Qt::NoPen);
        if (wide) {
            // Each slot takes 2 dark rows and 1 light row, then 1 row of the recess shows. The
            // test on y + 3 drops a slot that would not fit whole.
            for (double y = in.top(); y + 3 <= in.bottom(); y += 4) {
                p.fillRect(QRectF(in.left(), y, in.width(), 2), tone(4));
                p.fillRect(QRectF(in.left(), y + 2, in.width(), 1), tone(46));
            }
        } else {
            for (double x = in.left(); x + 3 <= in.right(); x += 4) {
                p.fillRect(QRectF(x, in.top(), 2, in.height()), tone(4));
                p.fillRect(QRectF(x + 2, in.top(), 1, in.height()), tone(46));
            }
        }
    } else if (kind < 0.72) {
        // A run of pipes in a dark channel.
        drawRecessedBox(p, r, 1.5, tone(14));
        const int count = rng.integer(1, 3);
        const double across = wide ? r.height() : r.width();
        // The extra 0.6 reserves room for the gaps. With 40 pixels and 3 pipes, 40 / 3.6 gives
        // pipes 11.1 thick and four equal gaps of about 1.7; with 1 pipe the limit of 12 applies
        // and the gaps are 14.
        const double thick = std::clamp(across / (count + 0.6), 4.0, 12.0);
        const double gap = (across - count * thick) / (count + 1);
        for (int i = 0; i < count; ++i) {
            const double at = gap + i * (thick + gap);
            const QRectF pipe = wide ? QRectF(r.left(), r.top() + at, r.width(), thick)
                                     : QRectF(r.left() + at, r.top(), thick, r.height());
            // The shadow goes down before its own pipe but after the previous one, so it falls on
            // the neighbour as well as the channel.
            drawShadow(p, polygonPath(QPolygonF(pipe)), QPointF(1.5, 2), 2, 150);
            drawPipe(p, pipe, wide ? Qt::Horizontal : Qt::Vertical, tone(rng.integer(48, 64)),
                     rng.chance(0.6) ? rng.uniform(18, 40) : 0);
        }
    } else if (kind < 0.84) {
        // Cooling ribs across the short side.
        drawRecessedBox(p, r, 1.5, tone(12));
        const QColor rib = tone(rng.integer(44, 56));
        if (wide) {
            // Ribs are 4 wide on a pitch of 6, and the last one must end at least 2 short of the
            // far edge, inside the bevel.
            for (double x = r.left() + 3; x + 4 <= r.right() - 2; x += 6)
                drawPipe(p, QRectF(x, r.top() + 3, 4, r.height() - 6), Qt::Vertical, rib);
        } else {
            for (double y = r.top() + 3; y + 4 <= r.bottom() - 2; y += 6)
                drawPipe(p, QRectF(r.left() + 3, y, r.width() - 6, 4), Qt::Horizontal, rib);
        }
    } else if (kind < 0.93) {
        // Perforated plate.
        drawMetalPlate(p, r, seed, 1.5, tone(rng.integer(36, 44)));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (double y = r.top() + 5; y < r.bottom() - 3; y += 5) {
            // Every other row is shifted by 2.5, half the hole pitch, which staggers the holes.
            for (double x = r.left() + 5 + (int((y - r.top()) / 5) % 2) * 2.5; x < r.right() - 3; x += 5) {
                // The light disc is slightly larger and lower right of the hole; the dark disc
                // then covers all but a thin lit crescent.
                p.setBrush(tone(60));
                p.drawEllipse(QPointF(x + 0.4, y + 0.5), 1.4, 1.4);
                p.setBrush(tone(3));
                p.drawEllipse(QPointF(x, y), 1.3, 1.3);
            }
        }
    } else {
        // A junction box with a cable in a recess.
        drawRecessedBox(p, r, 1.5, tone(12));
        // The box is at most 6 narrower than the cell, which leaves 3 on each side. The std::max
        // calls below keep the upper end of the position range from dropping under 3.
        const double bw = std::min(r.width() - 6, rng.uniform(12, 26));
        const double bh = std::min(r.height() - 6, rng.uniform(10, 20));
        const QRectF box(r.left() + rng.uniform(3, std::max(3.0, r.width() - bw - 3)),
                         r.top() + rng.uniform(3, std::max(3.0, r.height() - bh - 3)), bw, bh);
        // The cable starts at the box centre and leaves through the lower left, 5 pixels outside
        // the cell, so that the clip cuts it off at the edge. It is painted before the box, which
        // hides its start.
        QPainterPath cable;
        cable.moveTo(box.center());
        cable.cubicTo(box.center() + QPointF(rng.uniform(-30, 30), 25), QPointF(r.left() - 5, r.bottom() - rng.uniform(0, 15)),
                      QPointF(r.left() - 5, r.bottom() + 5));
        p.setRenderHint(QPainter::Antialiasing);
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.setBrush(Qt::NoBrush);
        // Three strokes along the same curve make it look round: an offset shadow, the body, and a
        // thin highlight shifted towards the light.
        p.setPen(QPen(tone(3), 4.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(cable.translated(1, 1.5));
        p.setPen(QPen(tone(28), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(cable);
        p.setPen(QPen(tone(62), 1, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(cable.translated(-0.6, -0.7));
        p.restore();
        drawShadow(p, polygonPath(QPolygonF(box)), QPointF(2, 2), 2, 160);
        drawMetalPlate(p, box, seed, 1.5, tone(rng.integer(50, 62)));
        if (box.width() > 10 && box.height() > 8)
            drawRivet(p, box.center(), 1.8);
    }
}

} // namespace

// Allocates width * scale by height * scale pixels, but a QPainter on the image still uses 1x
// coordinates. The pixels are uninitialised, so callers must fill or write all of them before use.
QImage canvas(int width, int height, QImage::Format format, int scale)
{
    QImage img(width * scale, height * scale, format);
    img.setDevicePixelRatio(scale);
    return img;
}

// Rounds the device's ratio to a whole number, never below 1, because it is used to size images
// and to multiply radii.
int pixelScale(const QPainter &p)
{
    return std::max(1, int(std::lround(p.device()->devicePixelRatio())));
}

// Lays a grey noise image over the rectangle. The area is widened to whole pixels, so a caller
// with fractional or non-rectangular edges has to set a clip first, as fillMetal does.
void addNoise(QPainter &p, const QRectF &rect, quint32 seed, double strength, Grain grain)
{
    const QRect r = rect.toAlignedRect();
    if (r.isEmpty())
        return;
    // Grain is per device pixel, so a 2x picture gets a finer one, not a magnified one.
    const int scale = pixelScale(p);
    QImage noise = canvas(r.width(), r.height(), QImage::Format_ARGB32_Premultiplied, scale);
    // Brushed streaks keep their length in 1x pixels (and their strength) at any scale.
    const double keep = scale == 1 ? 0.93 : std::pow(0.93, 1.0 / scale);
    // A streak is a decaying sum whose variance settles at fresh² / (1 - keep²), and fresh is
    // solved to hold that constant. At scale 2, keep is about 0.964 and fresh about 0.266: two
    // device steps decay as much as one did at 1x, with equal contrast.
    const double fresh = scale == 1 ? 0.37 : std::sqrt(0.37 * 0.37 / (1 - 0.93 * 0.93) * (1 - keep * keep));
    Rng rng(seed);
    for (int y = 0; y < noise.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(noise.scanLine(y));
        // One offset for the entire row makes some rows lighter than others, which reads as
        // brushing.
        const double rowShift = grain == Grain::Brushed ? rng.normal() * 0.45 : 0.0;
        // Starting from a random value rather than 0 gives the left edge about the same contrast
        // as the rest of the row.
        double run = rng.normal();
        for (int x = 0; x < noise.width(); ++x) {
            double v;
            if (grain == Grain::Fine) {
                v = rng.normal();
            } else {
                run = run * keep + rng.normal() * fresh;
                v = run * 0.75 + rowShift + rng.normal() * 0.25;
            }
            // Overlay leaves the picture nearly unchanged at 128, darkens it below and lightens it
            // above; a deviation of 1 gives 164.
            const int g = clampByte(128 + v * 36);
            row[x] = qRgb(g, g, g);
        }
    }
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Overlay);
    p.setOpacity(std::clamp(strength, 0.0, 1.0));
    p.drawImage(r.topLeft(), noise);
    p.restore();
}

// Draws only the blurred, offset silhouette, without cutting out the shape itself, so the object
// has to be painted afterwards.
void drawShadow(QPainter &p, const QPainterPath &shape, QPointF offset, int radius, int alpha)
{
    // The blur reaches 2 * radius and 2 more pixels allow for soft edges; a smaller margin would
    // cut the shadow off in a straight line. Radius 2 adds 6 on each side.
    const QRect area = shape.boundingRect().translated(offset).adjusted(-2 * radius - 2, -2 * radius - 2,
                                                                        2 * radius + 2, 2 * radius + 2).toAlignedRect();
    const int scale = pixelScale(p);
    QImage img = canvas(area.width(), area.height(), QImage::Format_ARGB32_Premultiplied, scale);
    img.fill(Qt::transparent);
    {
        // This painter lives in its own block so that it has finished before blurAlpha works on
        // the pixels directly.
        QPainter sp(&img);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.translate(offset - QPointF(area.topLeft()));
        sp.fillPath(shape, QColor(0, 0, 0, alpha));
    }
    // blurAlpha counts device pixels, so the 1x radius is multiplied to look the same at every
    // scale.
    blurAlpha(img, radius * scale);
    p.drawImage(area.topLeft(), img);
}

// Moves each edge inwards by distance, or outwards when it is negative. Corner count and order are
// kept, which drawBevelBand needs to pair the two outlines. The outline must not double straight
// back at a corner, since the divisor below would then be zero.
QPolygonF insetPolygon(const QPolygonF &polygon, double distance)
{
    const QPolygonF poly = openPolygon(polygon);
    const int n = int(poly.size());
    const double orientation = signedArea(poly) > 0 ? 1.0 : -1.0;
    auto inward = [&](int i) {
        const QPointF e = unit(poly[(i + 1) % n] - poly[i]);
        // Turning a clockwise edge by 90 degrees points inside; the orientation factor flips this
        // for anticlockwise outlines.
        return QPointF(-e.y(), e.x()) * orientation;
    };
    QPolygonF out;
    for (int i = 0; i < n; ++i) {
        const QPointF n1 = inward((i + n - 1) % n), n2 = inward(i);
        // Shifts the corner along the sum of both edge normals so that it ends up at distance from
        // each edge. At a right angle the dot product is 0, so with distance 2 the corner (0, 0)
        // of a square moves to (2, 2).
        out << poly[i] + (n1 + n2) * (distance / (1 + dot(n1, n2)));
    }
    return out;
}

// Fills the slope between two outlines, one four-sided piece per edge, shaded by how far it faces
// the light. Corner i of one must belong to corner i of the other. Which outline is passed as high
// decides the look: an inner one gives a raised plate, an outer one a recess.
void drawBevelBand(QPainter &p, const QPolygonF &highPolygon, const QPolygonF &lowPolygon, const QColor &base)
{
    const QPolygonF high = openPolygon(highPolygon), low = openPolygon(lowPolygon);
    const int n = int(std::min(high.size(), low.size()));
    const QColor light = mix(base, QColor(255, 250, 236), 0.55);
    const QColor dark = scaled(base, 0.3);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const QPointF e = unit(high[j] - high[i]);
        QPointF downhill(-e.y(), e.x());
        // The perpendicular may point either way, so it is compared with the line between the edge
        // midpoints and turned towards the low side.
        if (dot(downhill, (low[i] + low[j]) / 2 - (high[i] + high[j]) / 2) < 0)
            downhill = -downhill;
        // On a raised rectangle this gives 0.8 for the top edge, 0.6 for the left, -0.6 for the
        // right and -0.8 for the bottom; for a recess the signs swap.
        const double t = dot(downhill, unit(ToLight));
        const QColor c = t >= 0 ? mix(base, light, t) : mix(base, dark, -t);
        // A thin outline in the fill colour covers the hairline gaps antialiasing would leave
        // between adjoining pieces.
        p.setPen(QPen(c, 0.4));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({high[i], high[j], low[j], low[i]}));
    }
    p.restore();
}

// Covers the rectangle with cells by repeated random splitting, then dirties the result. One Rng
// runs through splits, cells and blotches, so a change in any early step alters everything after
// it.
void fillMachinery(QPainter &p, const QRectF &rect, quint32 seed, double brightness)
{
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    Rng rng(seed);
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, scaled(QColor(22, 21, 20), brightness));
    g.setColorAt(1, scaled(QColor(15, 15, 15), brightness));
    p.fillRect(rect, g);

    // A std::function is used because the lambda has to call itself by name.
    std::function<void(const QRectF &, int)> split = [&](const QRectF &r, int depth) {
        const bool small = r.width() < 70 && r.height() < 70;
        // Stops after six levels, which limits the texture to 64 cells. A piece under 70 both ways
        // stops from level 2 on, and by a coin toss before that, so cell sizes vary; under 24 both
        // ways it always stops.
        if (depth > 5 || (small && (depth > 1 || rng.chance(0.5))) || (r.width() < 24 && r.height() < 24)) {
            drawMachineryCell(p, r, rng, brightness);
            return;
        }
        // The longer side is usually the one cut, but the random factor sometimes cuts the other
        // and avoids a regular grid.
        const bool vertical = r.width() > r.height() * rng.uniform(0.7, 1.4);
        // Rounding keeps the cut a whole number of pixels from the edge. A width of 100 is cut
        // between 28 and 72, and the second part takes the exact remainder, so no gap or overlap
        // appears.
        const double at = std::round((vertical ? r.width() : r.height()) * rng.uniform(0.28, 0.72));
        if (vertical) {
            split(QRectF(r.left(), r.top(), at, r.height()), depth + 1);
            split(QRectF(r.left() + at, r.top(), r.width() - at, r.height()), depth + 1);
        } else {
            split(QRectF(r.left(), r.top(), r.width(), at), depth + 1);
            split(QRectF(r.left(), r.top() + at, r.width(), r.height() - at), depth + 1);
        }
    };
    split(rect, 0);

    // Grime and soot: soft dark blotches, and a few warmer rust stains.
    p.setPen(Qt::NoPen);
    // One blotch per 9000 square pixels plus two: a 300 by 100 area gets 5.
    const int blotches = int(rect.width() * rect.height() / 9000) + 2;
    for (int i = 0; i < blotches; ++i) {
        const QPointF c(rng.uniform(rect.left(), rect.right()), rng.uniform(rect.top(), rect.bottom()));
        const double radius = rng.uniform(12, 55);
        QRadialGradient blot(c, radius);
        const QColor stain = rng.chance(0.2) ? QColor(70, 36, 12, 40) : QColor(0, 0, 0, int(rng.uniform(50, 110)));
        blot.setColorAt(0, stain);
        // Fading to the same colour at zero alpha leaves no visible rim.
        blot.setColorAt(1, withAlpha(stain, 0));
        p.setBrush(blot);
        p.drawEllipse(c, radius, radius);
    }
    addNoise(p, rect, seed ^ 0x5eedu, 0.35, Grain::Fine);
    p.restore();
}

// The bevel is painted last, over the grain, between the inset outline as high and the true edge
// as low, which makes the plate look raised.
void drawMetalPlate(QPainter &p, const QPolygonF &outline, quint32 seed, double bevel, const QColor &base)
{
    const QPolygonF poly = openPolygon(outline);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    fillMetal(p, polygonPath(poly), seed, base);
    drawBevelBand(p, insetPolygon(poly, bevel), poly, base);
    p.restore();
}

void drawMetalPlate(QPainter &p, const QRectF &rect, quint32 seed, double bevel, const QColor &base)
{
    drawMetalPlate(p, QPolygonF(rect), seed, bevel, base);
}

void drawMetalFrame(QPainter &p, const QRectF &outer, const QRectF &inner, quint32 seed, double bevel,
                    const QColor &base)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRect(outer);
    path.addRect(inner);
    // With the odd-even rule the inner rectangle becomes a hole, so whatever lies inside it is
    // left untouched.
    path.setFillRule(Qt::OddEvenFill);
    fillMetal(p, path, seed, base);
    const QPolygonF out = openPolygon(QPolygonF(outer)), in = openPolygon(QPolygonF(inner));
    drawBevelBand(p, insetPolygon(out, bevel), out, base);
    // A negative inset grows the hole's outline into the metal, so the frame slopes down to the
    // opening as well as to its outer edge.
    drawBevelBand(p, insetPolygon(in, -bevel), in, base);
    p.restore();
}

void drawRecessedBox(QPainter &p, const QRectF &rect, double bevel, const QColor &fill)
{
    p.save();
    // A fully transparent fill keeps what is already there and adds only the shadows and the
    // bevel.
    if (fill.alpha() > 0) {
        QLinearGradient g(rect.topLeft(), rect.bottomLeft());
        g.setColorAt(0, scaled(fill, 0.7));
        g.setColorAt(1, QColor(clampByte(fill.red() * 1.25 + 6), clampByte(fill.green() * 1.25 + 6),
                               clampByte(fill.blue() * 1.25 + 7)));
        p.fillRect(rect, g);
    }
    // Inner shadow cast by the upper and left lips.
    const double depth = std::min({4.0, rect.height() / 3, rect.width() / 3});
    QLinearGradient top(rect.topLeft(), rect.topLeft() + QPointF(0, bevel + depth));
    top.setColorAt(0, QColor(0, 0, 0, 200));
    top.setColorAt(1, QColor(0, 0, 0, 0));
    // Filling the whole rectangle is harmless, because past its end the gradient continues with
    // its last colour, which is transparent.
    p.fillRect(rect, top);
    QLinearGradient left(rect.topLeft(), rect.topLeft() + QPointF(bevel + depth * 0.7, 0));
    left.setColorAt(0, QColor(0, 0, 0, 150));
    left.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(rect, left);
    const QPolygonF outline = openPolygon(QPolygonF(rect));
    // Here the outer outline is the high one, so the top and left slopes turn dark and the bottom
    // and right ones light.
    drawBevelBand(p, outline, insetPolygon(outline, bevel), QColor(72, 68, 61));
    p.restore();
}

void drawGroove(QPainter &p, const QPainterPath &path)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The light line goes first and lies to the lower right, as that wall of a cut faces the
    // light; the dark line then covers part of it.
    p.setPen(QPen(QColor(200, 190, 170, 70), 1));
    p.drawPath(path.translated(0.8, 0.8));
    p.setPen(QPen(QColor(8, 8, 6, 190), 1));
    p.drawPath(path);
    p.restore();
}

void addScratches(QPainter &p, const QRectF &rect, quint32 seed, int count)
{
    Rng rng(seed);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        const QPointF a(rng.uniform(rect.left(), rect.right()), rng.uniform(rect.top(), rect.bottom()));
        // Scratches run within half a radian, about 29 degrees, of horizontal or vertical.
        const double angle = rng.uniform(-0.5, 0.5) + (rng.chance(0.5) ? 0 : M_PI / 2);
        const double length = rng.uniform(4, 28);
        const QPointF b = a + QPointF(std::cos(angle), std::sin(angle)) * length;
        QPainterPath scratch(a);
        // The control point is moved up to 2 pixels off the midpoint, which bends the scratch
        // slightly.
        scratch.quadTo((a + b) / 2 + QPointF(rng.uniform(-2, 2), rng.uniform(-2, 2)), b);
        p.setPen(QPen(rng.chance(0.6) ? QColor(230, 222, 200, rng.integer(14, 40)) : QColor(0, 0, 0, rng.integer(20, 50)),
                      rng.uniform(0.5, 0.9)));
        p.drawPath(scratch);
    }
    p.restore();
}

void drawRivet(QPainter &p, QPointF centre, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawEllipse(centre + QPointF(radius * 0.35, radius * 0.45), radius * 1.1, radius * 1.1);
    // The gradient is centred towards the light. The rim opposite is about 1.57 radii away, past
    // the gradient's end at 1.35, and so takes the darkest colour.
    QRadialGradient g(centre + QPointF(-radius * 0.35, -radius * 0.45), radius * 1.35);
    g.setColorAt(0, QColor(196, 188, 170));
    g.setColorAt(0.45, QColor(104, 98, 86));
    g.setColorAt(1, QColor(26, 25, 22));
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// Shades across the pipe's width so that it looks round, and adds collars every ringStep pixels
// along its length; zero or less means none.
void drawPipe(QPainter &p, const QRectF &rect, Qt::Orientation orientation, const QColor &base, double ringStep)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    auto shading = [&](const QRectF &r, double lift) {
        QLinearGradient g = orientation == Qt::Horizontal ? QLinearGradient(r.topLeft(), r.bottomLeft())
                                                          : QLinearGradient(r.topLeft(), r.topRight());
        g.setColorAt(0, scaled(base, 0.55 * lift));
        g.setColorAt(0.28, mix(scaled(base, lift), QColor(255, 248, 230), 0.38));
        g.setColorAt(0.45, scaled(base, 1.1 * lift));
        g.setColorAt(0.85, scaled(base, 0.5 * lift));
        g.setColorAt(1, scaled(base, 0.3 * lift));
        return g;
    };
    p.fillRect(rect, shading(rect, 1.0));
    if (ringStep > 0) {
        const double length = orientation == Qt::Horizontal ? rect.width() : rect.height();
        // The first collar sits half a step in and each must end before the pipe does: length 60
        // with step 20 gives collars at 10, 30 and 50.
        for (double at = ringStep / 2; at + 3 < length; at += ringStep) {
            const QRectF ring = orientation == Qt::Horizontal
                                    ? QRectF(rect.left() + at, rect.top() - 1, 3, rect.height() + 2)
                                    : QRectF(rect.left() - 1, rect.top() + at, rect.width() + 2, 3);
            // Collars stick out by 1 on both sides and are 1.25 times brighter, so they seem to
            // stand in front of the pipe.
            p.fillRect(ring, shading(ring, 1.25));
            p.fillRect(orientation == Qt::Horizontal ? QRectF(ring.right(), ring.top(), 1, ring.height())
                                                     : QRectF(ring.left(), ring.bottom(), ring.width(), 1),
                       QColor(0, 0, 0, 120));
        }
    }
    p.restore();
}

// Paints sky, then clouds, then stars. Clouds and glows may spill past the rectangle because no
// clip is set here; callers that need a hard edge set one, as drawLegendStrip does.
void drawStarField(QPainter &p, const QRectF &rect, quint32 seed, double density, const QColor &skyCentre,
                   const QColor &skyEdge)
{
    Rng rng(seed);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient sky(rect.center(), std::max(rect.width(), rect.height()) * 0.55);
    sky.setColorAt(0, skyCentre);
    sky.setColorAt(1, skyEdge);
    p.fillRect(rect, sky);

    // Faint nebulae.
    p.setPen(Qt::NoPen);
    const QColor tints[] = {QColor(50, 70, 160), QColor(80, 45, 130), QColor(30, 90, 140)};
    const int clouds = 3 + int(rect.width() * rect.height() / 30000);
    for (int i = 0; i < clouds; ++i) {
        const QPointF c(rng.uniform(rect.left(), rect.right()), rng.uniform(rect.top(), rect.bottom()));
        const double radius = rng.uniform(0.15, 0.4) * std::max(rect.width(), rect.height());
        const QColor tint = tints[rng.integer(0, 2)];
        QRadialGradient cloud(c, radius);
        cloud.setColorAt(0, withAlpha(tint, rng.integer(14, 30)));
        cloud.setColorAt(1, withAlpha(tint, 0));
        p.setBrush(cloud);
        p.drawEllipse(c, radius, radius);
    }

    // Stars: mostly faint single pixels, a few bright ones with a glow.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    const QColor temperatures[] = {QColor(190, 208, 255), QColor(255, 255, 255), QColor(255, 244, 214),
                                   QColor(255, 222, 184)};
    // Density is the number of stars per 1000 square pixels: 359 by 25 at density 4 gives 35.
    const int stars = int(rect.width() * rect.height() / 1000 * density);
    for (int i = 0; i < stars; ++i) {
        const QPointF at(rng.uniform(rect.left(), rect.right()), rng.uniform(rect.top(), rect.bottom()));
        // The power pushes most values towards 0: about 83% fall below 0.55 and become single
        // pixels, and only about 3% exceed 0.9 and get a cross.
        const double m = std::pow(rng.uniform(0, 1), 3.2);
        const QColor colour = temperatures[rng.integer(0, 3)];
        if (m < 0.55) {
            p.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), withAlpha(colour, 30 + int(m * 300)));
            continue;
        }
        const double radius = 1.0 + (m - 0.55) * 4.5;
        QRadialGradient glow(at, radius);
        glow.setColorAt(0, withAlpha(colour, 255));
        glow.setColorAt(0.35, withAlpha(colour, 150));
        glow.setColorAt(1, withAlpha(colour, 0));
        p.setBrush(glow);
        p.drawEllipse(at, radius, radius);
        if (m > 0.9) {
            p.setPen(QPen(withAlpha(colour, 70), 0.8));
            p.drawLine(at - QPointF(radius * 2.2, 0), at + QPointF(radius * 2.2, 0));
            p.drawLine(at - QPointF(0, radius * 2.2), at + QPointF(0, radius * 2.2));
            // The next glow would be outlined if the pen for the cross were left set.
            p.setPen(Qt::NoPen);
        }
    }
    p.restore();
}

void drawSunGlow(QPainter &p, QPointF centre, double coreRadius, double glowRadius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    QRadialGradient halo(centre, glowRadius);
    halo.setColorAt(0, QColor(255, 214, 140, 150));
    halo.setColorAt(0.12, QColor(240, 170, 80, 90));
    halo.setColorAt(0.4, QColor(150, 90, 40, 28));
    halo.setColorAt(1, QColor(60, 30, 10, 0));
    p.setBrush(halo);
    p.drawEllipse(centre, glowRadius, glowRadius);
    QRadialGradient glow(centre, coreRadius * 2.6);
    glow.setColorAt(0, QColor(255, 250, 220, 255));
    glow.setColorAt(0.45, QColor(255, 226, 140, 150));
    glow.setColorAt(1, QColor(255, 190, 90, 0));
    p.setBrush(glow);
    p.drawEllipse(centre, coreRadius * 2.6, coreRadius * 2.6);
    // The two glows above add light to the sky; the core is painted normally so that the disc has
    // its own near-white colour on any background.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QRadialGradient core(centre, coreRadius);
    core.setColorAt(0, QColor(255, 255, 255));
    core.setColorAt(0.6, QColor(255, 254, 240));
    core.setColorAt(1, QColor(255, 246, 205, 0));
    p.setBrush(core);
    p.drawEllipse(centre, coreRadius, coreRadius);
    p.restore();
}

void drawGlyphBox(QPainter &p, const QRect &box, Glyph glyph, const QColor &colour)
{
    p.save();
    // Without antialiasing the one-pixel border and the bars stay sharp; only the cross turns it
    // back on for its diagonals.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(box.adjusted(1, 1, -1, -1), QColor(14, 14, 16));
    p.fillRect(QRect(box.left(), box.top(), box.width(), 1), colour);
    p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), colour);
    p.fillRect(QRect(box.left(), box.top(), 1, box.height()), colour);
    p.fillRect(QRect(box.right(), box.top(), 1, box.height()), colour);
    // A quarter of the width but at least 3: a box 16 wide gives 4 and a bar 8 long, one 10 wide
    // gives 3.
    const int inset = std::max(3, box.width() / 4);
    switch (glyph) {
    case Glyph::Cross: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::FlatCap));
        const QRectF in = QRectF(box).adjusted(inset, inset, -inset, -inset);
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
        break;
    }
    case Glyph::Bar:
        p.fillRect(QRect(box.left() + inset, box.center().y(), box.width() - 2 * inset, 2), colour);
        break;
    case Glyph::Underscore:
        p.fillRect(QRect(box.left() + inset, box.bottom() - inset, box.width() - 2 * inset, 2), colour);
        break;
    }
    p.restore();
}

void drawButtonFace(QPainter &p, const QRectF &face, const QString &caption, int pixelSize, const QColor &textColour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Low buttons get smaller corners: height 20 gives 4, height 8 gives 3.2.
    const double radius = std::min(4.0, face.height() / 2.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, QColor(104, 99, 90));
    // The two close stops make a nearly hard break at mid-height, which looks like a glossy
    // reflection.
    g.setColorAt(0.48, QColor(62, 59, 54));
    g.setColorAt(0.52, QColor(46, 44, 40));
    g.setColorAt(1, QColor(26, 25, 23));
    p.setPen(QPen(QColor(8, 8, 8), 1));
    p.setBrush(g);
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays inside the
    // face.
    p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(QPen(QColor(170, 162, 146, 110), 1));
    p.drawLine(QPointF(face.left() + radius, face.top() + 1.5), QPointF(face.right() - radius, face.top() + 1.5));

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 170));
    // A dark copy slightly lower right goes under the caption to keep it readable on the lighter
    // upper half.
    p.drawText(face.translated(0.6, 1.0), Qt::AlignCenter, caption);
    p.setPen(textColour);
    p.drawText(face, Qt::AlignCenter, caption);
    p.restore();
}

// Draws at fixed 1x coordinates, so the painter must use the coordinates of the whole picture. The
// order is shadow, metal frame, sky inside the opening, then fittings on the frame.
void drawLegendStrip(QPainter &p)
{
    const QRectF frame(398, 555, 398, 37);
    const QRectF interior(414, 561, 359, 25);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRect(frame);
    drawShadow(p, outline, QPointF(3, 3), 4, 190);
    drawMetalFrame(p, frame, interior, 0x1e9e4d, 2.5);

    p.save();
    // Keeps the sky and sun off the metal; the inner save and restore end this clip before the
    // rivets are drawn.
    p.setClipRect(interior);
    drawStarField(p, interior, 0x57a125, 4.0, QColor(12, 18, 46), QColor(3, 5, 16));
    // The centre lies one pixel inside the left edge, so the clip leaves roughly the right half of
    // the sun visible.
    drawSunGlow(p, QPointF(interior.left() + 1, interior.center().y()), 6, 34);
    // A short shadow below the upper edge makes the sky look set behind the frame.
    QLinearGradient shade(interior.topLeft(), interior.topLeft() + QPointF(0, 5));
    shade.setColorAt(0, QColor(0, 0, 0, 170));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(interior, shade);
    p.restore();

    drawRivet(p, QPointF(406, 573), 2.4);
    drawRivet(p, QPointF(780, 566), 2.2);
    drawRivet(p, QPointF(780, 581), 2.2);
    // Two short slots at the right end.
    for (int i = 0; i < 2; ++i) {
        const QRectF slot(788.5 + i * 3.5, 563, 1.6, 20);
        p.fillRect(slot, QColor(8, 8, 8));
        p.fillRect(QRectF(slot.right(), slot.top() + 1, 0.8, slot.height()), QColor(150, 142, 126, 120));
    }
    p.restore();
}

} // namespace art
