// The main window's pictures: the skin with its porthole and panels, and the
// pictures laid over it (skyline, portrait, tools icon and two planets).
#include "art.h"
#include "imagewriter.h"
#include "painting.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

using namespace art;

namespace {

// Coordinates in this file are in 1x skin pixels. The scale is handed to canvas, and the loops
// that shade single pixels divide by it themselves.
constexpr int SkinWidth = 800, SkinHeight = 600;
constexpr int JpegQuality = 93;

// The porthole: its opening shows the orbits, the sun glows at its centre.
const QPointF PortholeCentre(298, 303);
// 3 px left of PortholeCentre, so the sun's glow is not concentric with the ring.
const QPointF SunCentre(295, 303);
constexpr double OpeningRadius = 226;
constexpr double RingRadius = 256;       // outer edge of the metal ring

// Places the window relies on: hotspots, labels and pictures lie over these (left, top, width, height).
const QRect MinimiseGlyph(766, 6, 12, 12);
const QRect CloseGlyph(779, 6, 12, 12);
const QRectF TopBar(123, 3, 677, 28);
// Has the size of the canvas in drawPortrait, 96 by 87; a change to one needs the same change to
// the other.
const QRect Portrait(11, 11, 96, 87);
// Slightly larger than the skyline picture of 257 by 84, with 4 px to spare across and 5 down.
const QRectF DisplayBox(525, 60, 261, 89);
const QRectF DisplayFrame(515, 45, 281, 113);
const QRectF DisplayUnderside(515, 161, 281, 97);
const QRectF ClockPanel(583, 262, 213, 84);
const std::array<QRectF, 6> ClockBoxes = {
    QRectF(593, 275, 38, 27), QRectF(636, 275, 39, 27), QRectF(683, 275, 46, 27),   // hrs : min : sec
    QRectF(593, 304, 38, 27), QRectF(637, 304, 39, 27), QRectF(682, 304, 48, 27),   // day . month . year
};
struct Button {
    QRect hotspot;
    const char *caption;
};
// Rows are 19 px apart and 16 high, which leaves 3 px between neighbouring hotspots. The hotspot
// is the full rectangle; drawClockPanel paints the face 1 px smaller on each side.
const std::array<Button, 3> Buttons = {{{QRect(733, 277, 55, 16), "10sec"},
                                        {QRect(733, 296, 55, 16), "10min"},
                                        {QRect(733, 315, 55, 16), "1den"}}};
// The slanted corner from (118, 100) to (68, 151) passes about 271 px from PortholeCentre, which
// keeps the plate outside the ring's 256 px.
const QPolygonF TopLeftPlate({QPointF(3, 3), QPointF(118, 3), QPointF(118, 100), QPointF(68, 151), QPointF(3, 151)});
// The slanted left edge runs about 266 px from PortholeCentre, so it clears the ring by 10 px.
// Moving either left corner inwards would push the plate under the porthole, which is painted
// later.
const QPolygonF BottomPlate({QPointF(572, 355), QPointF(796, 355), QPointF(796, 546), QPointF(470, 546)});
// Reaches past the left and bottom edges of the 800 by 600 skin, so the frame is cut off there and
// looks as if it continued.
const QRectF ToolsSocket(-4, 509, 106, 95);
// Has the size of the canvas in drawToolsIcon, 95 by 82. It starts at x = -1, so its first column
// lies off the skin.
const QRectF ToolsPicture(-1, 517, 95, 82);

// Approximates a circle by straight edges for functions that take a polygon, such as
// drawMetalPlate; the first point is not repeated at the end. The 48 steps used for a boss of
// radius 11 stay within about 0.02 px of the true circle.
QPolygonF circle(QPointF centre, double radius, int steps = 240)
{
    QPolygonF poly;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        poly << centre + QPointF(std::cos(a), std::sin(a)) * radius;
    }
    return poly;
}

// The curved counterpart of circle, for clips and shadows, which take a path.
QPainterPath disc(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Maps (across, out) around the porthole, out measured from its centre along direction angle.
struct PolarFrame {
    QPointF origin;
    // Unit vectors at right angles. The sine is negated because y grows downwards on screen, so
    // angles run anticlockwise from the right: pi/2 gives out = (0, -1), straight up, and across =
    // (1, 0).
    QPointF out, across;
    PolarFrame(QPointF centre, double angle)
        : origin(centre), out(std::cos(angle), -std::sin(angle)), across(std::sin(angle), std::cos(angle)) {}
    // With the angle pi/2 around PortholeCentre, at(0, 241) is (298, 62), that is 241 px above the
    // centre.
    QPointF at(double u, double v) const { return origin + out * v + across * u; }
    QPolygonF polygon(std::initializer_list<QPointF> local) const
    {
        QPolygonF poly;
        for (const QPointF &l : local)
            poly << at(l.x(), l.y());
        return poly;
    }
};

// The hexagon starts at 30 degrees, so it has a corner at the top and bottom and flat sides left
// and right. The shadow goes down first because the plate must cover its middle.
void drawHexBolt(QPainter &p, QPointF centre, double radius, quint32 seed)
{
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI / 6 + i * M_PI / 3;
        hex << centre + QPointF(std::cos(a), std::sin(a)) * radius;
    }
    QPainterPath path;
    path.addPolygon(hex);
    drawShadow(p, path, QPointF(1.2, 1.6), 1, 200);
    drawMetalPlate(p, hex, seed, 1.1, QColor(122, 116, 102));
    drawRivet(p, centre, radius * 0.45);
}

// The sky seen through the opening: stars, the sun, depth at the rim and a faint glass glint.
void drawOpening(QPainter &p)
{
    p.save();
    // The fills below cover the whole square around the opening; this clip is what makes them
    // round.
    p.setClipPath(disc(PortholeCentre, OpeningRadius));
    const QRectF sky(PortholeCentre.x() - OpeningRadius, PortholeCentre.y() - OpeningRadius, 2 * OpeningRadius,
                     2 * OpeningRadius);
    drawStarField(p, sky, 0x0b17a1, 2.4, QColor(18, 30, 74), QColor(4, 7, 24));
    drawSunGlow(p, SunCentre, 9, 120);

    // Painted over stars and sun so that both darken towards the rim. It stays clear up to 0.86 of
    // the radius, about 194 px, and reaches alpha 220 at the edge.
    QRadialGradient rim(PortholeCentre, OpeningRadius);
    rim.setColorAt(0, QColor(0, 0, 0, 0));
    rim.setColorAt(0.86, QColor(0, 0, 0, 0));
    rim.setColorAt(0.97, QColor(0, 0, 0, 120));
    rim.setColorAt(1, QColor(0, 0, 0, 220));
    p.fillRect(sky, rim);

    // Glass glint along the upper left, kept faint so the orbits read clearly.
    QPainterPath glint;
    glint.addEllipse(PortholeCentre, OpeningRadius - 8, OpeningRadius - 8);
    QPainterPath cut;
    cut.addEllipse(PortholeCentre + QPointF(5, 6), OpeningRadius - 8, OpeningRadius - 8);
    // Two equal discs of radius 218, the second shifted by (5, 6), leave a crescent on the upper
    // left that is at most about 8 px thick.
    glint = glint.subtracted(cut);
    QLinearGradient fade(PortholeCentre + QPointF(-160, -160), PortholeCentre);
    fade.setColorAt(0, QColor(200, 220, 255, 22));
    fade.setColorAt(1, QColor(200, 220, 255, 0));
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(glint, fade);
    p.restore();
}

// Height of the ring's turned profile above the panel at distance r from the centre, px.
double ringProfile(double r)
{
    // The pieces meet without a jump: the lip climbs from 0 at 226 to 7 at 233, and the outer edge
    // falls from 7 at 250 to 0 at 256. A jump would appear as a hard line, since the shading uses
    // the slope.
    if (r < 233)
        return 7 * std::sin((r - OpeningRadius) / 7 * M_PI / 2);   // rounded lip into the opening
    if (r > 250)
        return 7 * std::cos((r - 250) / (RingRadius - 250) * M_PI / 2);
    // The sine is zero at both ends, so the groove joins the flat part; it is deepest at 239,
    // where the height is 5.4. Values of r outside 226 to 256 would give negative heights, so
    // callers clamp them.
    if (r > 237 && r < 241)
        return 7 - 1.6 * std::sin((r - 237) / 4 * M_PI);           // a turned groove
    return 7;
}

// The thick turned ring, lit per pixel from its profile: lathe marks, sheen, bevelled lips.
QImage drawRingImage(QPoint &origin, int scale)
{
    // 516 px, which leaves a margin of 2 px around the ring. The origin then comes out as the
    // whole point (40, 45), so toPoint rounds nothing away.
    const int size = int(2 * RingRadius) + 4;
    origin = (PortholeCentre - QPointF(size / 2.0, size / 2.0)).toPoint();
    QImage img = canvas(size, size, QImage::Format_ARGB32_Premultiplied, scale);
    img.fill(Qt::transparent);

    // Lathe marks: a fixed random brightness per quarter pixel of radius.
    Rng rng(0x71e6);
    // Indexed by distance times four. The largest index is 256 * 4 = 1024, and the 8 spare entries
    // keep it in range.
    std::vector<double> lathe(int(RingRadius * 4) + 8);
    double run = 0;
    for (double &v : lathe) {
        // Carries over 0.6 of the previous value, so neighbouring marks resemble each other
        // instead of flickering from one quarter pixel to the next.
        run = run * 0.6 + rng.normal() * 0.4;
        v = 1 + 0.05 * run;
    }
    // Direction to the light: up and to the left, since y grows downwards, and towards the viewer.
    // It is not quite of unit length, so the products below divide by ln.
    const double lx = -0.45, ly = -0.6, lz = 0.66;
    const double ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    // The half vector between the light and a viewer looking straight down, (0, 0, 1); hn makes it
    // a unit vector in the specular term.
    const double hx = lx / ln, hy = ly / ln, hz = lz / ln + 1;
    const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double lightAngle = std::atan2(ly, lx);
    const QColor albedo(132, 123, 106);
    const int Samples = scale == 1 ? 3 : 2; // each way per pixel: a 2x pixel is already a quarter
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            double r = 0, g = 0, b = 0;
            int inside = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    // Turns a sample position into skin coordinates relative to the centre. The
                    // origin is in 1x pixels, so it is scaled up before the sum is divided: at
                    // scale 2 the first sample of the first column is (80 + 0.25) / 2 = 40.125.
                    const double dx = (origin.x() * scale + x + (sx + 0.5) / Samples) / scale - PortholeCentre.x();
                    const double dy = (origin.y() * scale + y + (sy + 0.5) / Samples) / scale - PortholeCentre.y();
                    const double d = std::hypot(dx, dy);
                    // Skipped samples lower the pixel's coverage, which smooths both edges of the
                    // ring. The test also ensures that d is at least 226 when it is used as a
                    // divisor below.
                    if (d < OpeningRadius || d > RingRadius)
                        continue;
                    ++inside;
                    // Slope of the profile from the heights 0.1 px to either side, clamped so that
                    // ringProfile is not asked about radii beyond the ring.
                    const double slope = (ringProfile(std::min(d + 0.1, RingRadius)) -
                                          ringProfile(std::max(d - 0.1, OpeningRadius))) / 0.2;
                    // The height depends on the radius alone, so the normal tilts along (dx, dy).
                    // On the inner lip the height rises outwards, the slope is positive, and the
                    // normal leans towards the opening.
                    double nx = -slope * dx / d, ny = -slope * dy / d, nz = 1;
                    const double nn = std::sqrt(nx * nx + ny * ny + nz * nz);
                    nx /= nn, ny /= nn, nz /= nn;
                    const double diffuse = std::max(0.0, (nx * lx + ny * ly + nz * lz) / ln);
                    const double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn), 28);
                    // Turned metal throws bright streaks along the radius that points at the light.
                    const double aniso = std::pow(std::abs(std::cos(std::atan2(dy, dx) - lightAngle)), 10);
                    const double marks = lathe[std::size_t(d * 4)];
                    const double shade = (0.16 + 0.8 * diffuse + 0.22 * aniso) * marks;
                    r += albedo.red() * shade + 190 * specular;
                    g += albedo.green() * shade + 182 * specular;
                    b += albedo.blue() * shade + 165 * specular;
                }
            }
            // Such pixels keep the transparency from the initial fill, so the opening shows
            // through.
            if (!inside)
                continue;
            // The format holds premultiplied colour, so the mean of the inside samples is
            // multiplied by the coverage. With 3 of 9 samples inside, the colour is cut to a third
            // and alpha becomes 85.
            const double cover = double(inside) / (Samples * Samples);
            auto channel = [&](double sum) { return std::clamp(int(sum / inside * cover), 0, 255); };
            row[x] = qRgba(channel(r), channel(g), channel(b), std::clamp(int(std::lround(cover * 255)), 0, 255));
        }
    }
    return img;
}

void drawRing(QPainter &p)
{
    QPoint origin;
    // Renders at the painter's own density, so drawing the ring does not enlarge a coarser image.
    const QImage ring = drawRingImage(origin, pixelScale(p));
    p.drawImage(origin, ring);
    p.save();
    // Keeps the noise off the opening. It also trims the rectangle below, whose size is taken in
    // device pixels and is therefore larger than the ring at scale 2.
    p.setClipPath(disc(PortholeCentre, RingRadius).subtracted(disc(PortholeCentre, OpeningRadius)));
    addNoise(p, QRectF(origin, ring.size()), 0x71e7, 0.12);
    p.restore();
    for (int i = 0; i < 24; ++i) {
        const double angle = 2 * M_PI * (i + 0.5) / 24;
        // Signed angle to the nearest quarter turn, where the fittings sit. Bolts stand at 7.5
        // degrees plus multiples of 15; the one at 7.5 degrees gives 0.13 and is skipped, the one
        // at 22.5 gives 0.39 and stays. That leaves 16 of the 24.
        const double toFitting = std::fmod(angle + M_PI / 4, M_PI / 2) - M_PI / 4;
        if (std::abs(toFitting) < 0.2)
            continue;
        // At 245.5 a bolt of radius 4 covers 241.5 to 249.5, the flat strip between the groove and
        // the outer bevel.
        drawHexBolt(p, PolarFrame(PortholeCentre, angle).at(0, 245.5), 4.0, 0xb017 + i);
    }
}

// A fitting: a round boss on the ring carrying three tapered blades, one pointing outwards.
void drawFitting(QPainter &p, double angle, quint32 seed)
{
    // The blades are laid out in this frame, so the same numbers serve the four positions around
    // the ring.
    const PolarFrame f(PortholeCentre, angle);
    constexpr double Hub = 241;    // distance of the boss from the porthole centre, px
    const QPointF hub = f.at(0, Hub);
    QList<QPolygonF> blades;
    for (int i = 0; i < 3; ++i) {
        const double a = 2 * M_PI * i / 3;
        const double s = std::sin(a), c = std::cos(a);
        const double length = i == 0 ? 27 : 22;
        // Turns a point of an upright blade by the blade's angle and then moves it out to the
        // boss. Blade 0 is not turned and ends at 241 + 27 = 268, which is 12 px beyond the ring.
        // The shorter two end near 230, just short of the opening at 226.
        auto local = [&](double u, double v) { return QPointF(u * c + v * s, -u * s + v * c + Hub); };
        blades << f.polygon({local(-5, 0), local(5, 0), local(2.8, length), local(-2.8, length)});
    }
    const QPolygonF boss = circle(hub, 11, 48);
    QPainterPath shadow;
    shadow.addPolygon(boss);
    for (const QPolygonF &blade : blades)
        shadow.addPolygon(blade);
    // One shadow for the merged outline, laid before any metal. Separate shadows would darken each
    // other where blades and boss overlap.
    drawShadow(p, shadow.simplified(), QPointF(3, 4), 3, 220);
    drawMetalPlate(p, boss, seed, 3, QColor(70, 66, 58));
    quint32 n = seed;
    for (const QPolygonF &blade : blades)
        drawMetalPlate(p, blade, ++n, 2, QColor(128, 120, 104));
    // Comes last to cover the place where the three blade roots cross.
    drawHexBolt(p, hub, 5.5, seed + 9);
}

void drawPorthole(QPainter &p)
{
    // The order is back to front: the shadow on the panel, the sky, the ring that covers the sky's
    // edge, then the fittings on the ring.
    drawShadow(p, disc(PortholeCentre, RingRadius), QPointF(5, 7), 7, 230);
    drawOpening(p);
    drawRing(p);
    // Top, right, bottom and left. drawRing leaves its gaps between bolts at these same angles.
    const double angles[] = {M_PI / 2, 0, -M_PI / 2, M_PI};
    // Steps of 16 keep the fittings' textures apart, because drawFitting uses seeds up to its own
    // plus 9.
    quint32 seed = 0xf170;
    for (double a : angles)
        drawFitting(p, a, seed += 16);
}

void drawPlateWithShadow(QPainter &p, const QPolygonF &outline, quint32 seed, double bevel = 3,
                         const QColor &base = palette::Metal)
{
    QPainterPath path;
    path.addPolygon(outline);
    // addPolygon leaves the outline open; closing it makes the path a complete plate.
    path.closeSubpath();
    drawShadow(p, path, QPointF(3, 4), 4, 200);
    drawMetalPlate(p, outline, seed, bevel, base);
}

void drawLamp(QPainter &p, QPointF centre, const QColor &colour, bool lit)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(centre, 3.6, 3.6);
    // The gradient's centre is moved up and to the left, in line with the light on the ring.
    QRadialGradient g(centre + QPointF(-0.8, -0.9), 3);
    g.setColorAt(0, lit ? colour.lighter(170) : colour.darker(250));
    g.setColorAt(1, lit ? colour.darker(130) : colour.darker(600));
    p.setBrush(g);
    p.drawEllipse(centre, 2.7, 2.7);
    if (lit) {
        QRadialGradient glow(centre, 8);
        QColor c = colour;
        c.setAlpha(70);
        glow.setColorAt(0, c);
        // Fades to the same colour at alpha 0, so the glow loses strength without changing hue.
        c.setAlpha(0);
        glow.setColorAt(1, c);
        // Adds the glow to what is already there, so it brightens the metal around the lamp
        // instead of covering it. The restore at the end brings back the previous mode.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setBrush(glow);
        p.drawEllipse(centre, 8, 8);
    }
    p.restore();
}

void drawTopLeftPlate(QPainter &p)
{
    drawPlateWithShadow(p, TopLeftPlate, 0x7091);
    // Extends 3 px beyond the portrait on each side, so the bevel of the same width is not hidden
    // by the picture.
    drawRecessedBox(p, QRectF(Portrait).adjusted(-3, -3, 3, 3), 3);
    // Below the portrait: status lamps and a vent.
    drawLamp(p, QPointF(17, 116), QColor(90, 230, 110), true);
    drawLamp(p, QPointF(29, 116), QColor(255, 180, 40), true);
    drawLamp(p, QPointF(41, 116), QColor(255, 60, 40), false);
    drawRecessedBox(p, QRectF(11, 126, 48, 17), 1.5);
    // Four slats, at 130, 133, 136 and 139. A dark slot above a thin light edge reads as a cut lit
    // from above.
    for (int y = 130; y < 141; y += 3) {
        p.fillRect(QRectF(14, y, 42, 1.4), QColor(2, 2, 2));
        p.fillRect(QRectF(14, y + 1.4, 42, 0.8), QColor(80, 76, 68));
    }
    drawRivet(p, QPointF(110, 108), 2.3);
    drawRivet(p, QPointF(70, 143), 2.3);
}

void drawTopBar(QPainter &p)
{
    drawPlateWithShadow(p, QPolygonF(TopBar), 0x7ba2, 2.5);
    // Engraved grooves along the bar, stopping short of the glyphs.
    for (double y : {9.0, 24.0}) {
        // A dark line directly above a light one makes an engraved groove. Both end at x = 740,
        // and the recess for the glyphs starts at 762.
        p.fillRect(QRectF(140, y, 600, 1), QColor(30, 28, 25, 200));
        p.fillRect(QRectF(140, y + 1, 600, 1), QColor(170, 162, 146, 90));
    }
    // Six rivets, from 131 to 741, placed between the two grooves.
    for (double x = 131; x < 760; x += 122)
        drawRivet(p, QPointF(x, 16.5), 2.6);
    // Spans x 762 to 798 and holds both glyph boxes, 766 to 778 and 779 to 791. It is drawn before
    // them because its fill would cover them.
    drawRecessedBox(p, QRectF(762, 3, 36, 18), 1.5, QColor(12, 12, 14));
    drawGlyphBox(p, MinimiseGlyph, Glyph::Underscore);
    drawGlyphBox(p, CloseGlyph, Glyph::Cross);
}

void drawDisplay(QPainter &p)
{
    QPainterPath framePath;
    framePath.addRect(DisplayFrame);
    drawShadow(p, framePath, QPointF(3, 4), 4, 200);
    drawMetalFrame(p, DisplayFrame, DisplayBox, 0xd15a, 3);
    // Backs the opening of the frame with black, so the skin is complete even where the skyline
    // does not reach.
    p.fillRect(DisplayBox, Qt::black);
    for (QPointF c : {QPointF(520, 50), QPointF(790, 50), QPointF(520, 153), QPointF(790, 153)})
        drawRivet(p, c, 2.2);
    // Darker machinery below, sunk into the panel.
    fillMachinery(p, DisplayUnderside, 0x0d5e, 0.7);
    // The transparent fill leaves the machinery just painted visible; an opaque colour would hide
    // it.
    drawRecessedBox(p, DisplayUnderside, 2, Qt::transparent);
}

void drawClockBox(QPainter &p, const QRectF &box)
{
    drawRecessedBox(p, box, 2, QColor(8, 9, 11));
    // A faint glass sheen over the upper half.
    QLinearGradient sheen(box.topLeft(), box.bottomLeft());
    sheen.setColorAt(0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.2, QColor(170, 190, 220, 10));
    sheen.setColorAt(0.5, QColor(170, 190, 220, 4));
    // The drop from alpha 4 to 0 within a hundredth of the height gives the sheen a visible lower
    // edge at the middle of the box.
    sheen.setColorAt(0.51, QColor(0, 0, 0, 0));
    // Inset by the bevel's 2 px so that the sheen lies on the glass and not on the rim.
    p.fillRect(box.adjusted(2, 2, -2, -2), sheen);
}

void drawSeparatorDot(QPainter &p, QPointF centre)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(14, 14, 14));
    p.drawEllipse(centre, 2.4, 2.4);
    QRadialGradient g(centre + QPointF(-0.4, -0.5), 2.0);
    g.setColorAt(0, QColor(230, 230, 230));
    g.setColorAt(1, QColor(130, 130, 130));
    p.setBrush(g);
    p.drawEllipse(centre, 1.7, 1.7);
    p.restore();
}

void drawClockPanel(QPainter &p)
{
    drawPlateWithShadow(p, QPolygonF(ClockPanel), 0xc10c, 3);
    for (QPointF c : {QPointF(589, 268), QPointF(789, 268), QPointF(589, 339), QPointF(789, 339)})
        drawRivet(p, c, 2.2);
    for (const QRectF &box : ClockBoxes)
        drawClockBox(p, box);
    // hours : minutes : seconds, then day . month . year
    for (double x : {633.5, 679.0}) {
        drawSeparatorDot(p, QPointF(x, 284));
        drawSeparatorDot(p, QPointF(x, 293));
    }
    // A single dot at y = 323, below the middle of the row from 304 to 331, reads as a full stop
    // between the date fields.
    drawSeparatorDot(p, QPointF(634, 323));
    drawSeparatorDot(p, QPointF(679, 323));
    for (const Button &b : Buttons)
        drawButtonFace(p, QRectF(b.hotspot).adjusted(1, 1, -1, -1), QString::fromLatin1(b.caption), 11);
}

void drawBottomPlate(QPainter &p)
{
    drawPlateWithShadow(p, BottomPlate, 0xb07e, 3.5);
    QPainterPath clip;
    clip.addPolygon(BottomPlate);
    p.save();
    // The scratches are spread over the bounding rectangle, which is wider than the plate along
    // its slanted side; the clip holds them on the metal.
    p.setClipPath(clip);
    addScratches(p, BottomPlate.boundingRect(), 0xb07f, 70);
    p.restore();
    // An engraved border inside the riveted edge.
    QPainterPath border;
    // Follows the plate's own outline 13 px further in, so it keeps its distance if the corners
    // are moved.
    border.addPolygon(insetPolygon(BottomPlate, 13));
    border.closeSubpath();
    drawGroove(p, border);
    for (QPointF c : {QPointF(580, 363), QPointF(788, 363), QPointF(484, 538), QPointF(788, 538)})
        drawRivet(p, c, 2.6);
}

void drawToolsSocket(QPainter &p)
{
    QPainterPath path;
    path.addRect(ToolsSocket);
    drawShadow(p, path, QPointF(3, 3), 4, 200);
    // The frame's hole is the picture's rectangle, so the tools icon fits it without a gap; the
    // fill below only backs it.
    drawMetalFrame(p, ToolsSocket, ToolsPicture, 0x7001, 2.5);
    p.fillRect(ToolsPicture, QColor(8, 16, 12));
}

QImage drawSkin(int scale)
{
    QImage img = canvas(SkinWidth, SkinHeight, QImage::Format_ARGB32_Premultiplied, scale);
    img.fill(Qt::black);
    QPainter p(&img);
    // Covers the whole skin first and shows wherever no later part lies over it.
    fillMachinery(p, QRectF(0, 0, SkinWidth, SkinHeight), 0x5c1d);
    drawDisplay(p);
    drawBottomPlate(p);
    drawClockPanel(p);
    drawTopLeftPlate(p);
    drawTopBar(p);
    drawLegendStrip(p);
    drawToolsSocket(p);
    // Comes last so that its shadow and the blades that reach beyond the ring lie on top of the
    // surrounding parts.
    drawPorthole(p);
    // Ends painting before the image is returned, so no painter is still active on it.
    p.end();
    return img;
}

// --- The pictures laid over the skin -----------------------------------------------------

QImage drawSkyline(int scale)
{
    QImage img = canvas(257, 84, QImage::Format_ARGB32_Premultiplied, scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 84);
    sky.setColorAt(0, QColor(22, 28, 40));
    sky.setColorAt(0.7, QColor(62, 72, 88));
    sky.setColorAt(1, QColor(84, 90, 100));
    p.fillRect(img.rect(), sky);
    // The fixed seed gives the same picture on each run. Clouds and windows draw from this one
    // sequence, so an extra call between them would shift everything after it.
    Rng rng(0x5ce1);
    // Long thin clouds.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        const QPointF c(rng.uniform(-20, 277), rng.uniform(5, 55));
        const double w = rng.uniform(30, 90), h = rng.uniform(2, 5);
        // The gradient is a circle of radius w while the ellipse is only h high, so a cloud fades
        // out along its length and stays even across its height.
        QRadialGradient cloud(c, w);
        cloud.setColorAt(0, QColor(120, 128, 140, 30));
        cloud.setColorAt(1, QColor(120, 128, 140, 0));
        p.setBrush(cloud);
        p.drawEllipse(c, w, h);
    }

    const QColor ink(5, 6, 8);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    // Reaches from the given top to the bottom of the picture, so overlapping blocks merge into
    // one silhouette.
    auto block = [&](double x, double top, double w) { p.drawRect(QRectF(x, top, w, 84 - top)); };
    // Halls, a saw-tooth roof, chimneys, tanks.
    block(0, 62, 40);
    block(6, 54, 18);
    block(40, 58, 52);
    QPolygonF saw;
    saw << QPointF(40, 58);
    // Six teeth, each rising straight up and sloping down over 10 px. The last ends at x = 100 and
    // merges with the hall that starts at 96.
    for (double x = 40; x < 92; x += 10)
        saw << QPointF(x, 50) << QPointF(x + 10, 58);
    p.drawPolygon(saw);
    block(96, 48, 30);
    block(104, 40, 12);
    block(126, 64, 40);
    block(170, 52, 26);
    block(198, 60, 59);
    block(232, 46, 16);
    // Chimneys with faint smoke.
    for (auto [x, top, w] : {std::tuple{58.0, 22.0, 4.0}, {66.0, 28.0, 3.5}, {182.0, 18.0, 5.0}}) {
        // Set again for each chimney because the smoke below replaces the brush.
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(x, top), QPointF(x + w, top), QPointF(x + w + 1, 84), QPointF(x - 1, 84)}));
        for (int k = 0; k < 8; ++k) {
            // The squared term bends the smoke sideways as it rises. For k = 7 the puff is 56 px
            // to the right, its radius has grown to 11.6 and its alpha has dropped to 20.
            const QPointF c(x + w / 2 + k * 4.5 + k * k * 0.5, top - 3 - k * 2.6);
            const double r = 2.5 + k * 1.3;
            QRadialGradient puff(c, r);
            puff.setColorAt(0, QColor(110, 114, 122, 55 - k * 5));
            puff.setColorAt(1, QColor(110, 114, 122, 0));
            p.setBrush(puff);
            p.drawEllipse(c, r, r);
        }
    }
    p.setBrush(ink);
    p.drawEllipse(QRectF(134, 54, 20, 14));
    p.drawRect(QRectF(134, 61, 20, 23));
    p.drawEllipse(QRectF(204, 50, 18, 14));
    p.drawRect(QRectF(204, 57, 18, 27));

    // Cranes: lattice towers, jibs and hanging hooks.
    auto crane = [&](double x, double top, double jibLeft, double jibRight) {
        p.setPen(QPen(ink, 1.2));
        p.drawLine(QPointF(x, 84), QPointF(x, top));
        p.drawLine(QPointF(x + 4, 84), QPointF(x + 4, top));
        // Crossed braces in cells of 4 px. The lowest cell may run past y = 84, where the
        // picture's edge cuts it off.
        for (double y = top; y < 84; y += 4) {
            p.setPen(QPen(ink, 0.8));
            p.drawLine(QPointF(x, y), QPointF(x + 4, y + 4));
            p.drawLine(QPointF(x + 4, y), QPointF(x, y + 4));
        }
        p.setPen(QPen(ink, 1.6));
        p.drawLine(QPointF(jibLeft, top + 1), QPointF(jibRight, top + 1));
        p.setPen(QPen(ink, 0.8));
        for (double u = jibLeft; u < jibRight; u += 4)
            p.drawLine(QPointF(u, top + 1), QPointF(u + 2, top + 3.2));
        p.drawLine(QPointF(jibLeft, top + 3.2), QPointF(jibRight - 6, top + 3.2));
        p.drawLine(QPointF(x + 2, top - 7), QPointF(jibLeft, top + 1));
        p.drawLine(QPointF(x + 2, top - 7), QPointF(jibRight, top + 1));
        p.setPen(QPen(ink, 1.4));
        p.drawLine(QPointF(x + 2, top - 7), QPointF(x + 2, top));
        p.fillRect(QRectF(jibRight - 7, top + 1, 6, 5), ink);
        // The hook hangs 40 percent of the way from the jib's left end to the tower: for the first
        // crane 4 + 26 * 0.4 = 14.4.
        const double hookX = jibLeft + (x - jibLeft) * 0.4;
        p.setPen(QPen(ink, 0.6));
        p.drawLine(QPointF(hookX, top + 3), QPointF(hookX, top + 24));
        p.fillRect(QRectF(hookX - 1.5, top + 24, 3, 3), ink);
        // Warning lamp at the top.
        QRadialGradient lamp(QPointF(x + 2, top - 7.5), 2.5);
        lamp.setColorAt(0, QColor(255, 70, 50, 230));
        lamp.setColorAt(1, QColor(255, 40, 20, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(lamp);
        p.drawEllipse(QPointF(x + 2, top - 7.5), 2.5, 2.5);
    };
    crane(30, 16, 4, 44);
    crane(150, 10, 110, 168);
    crane(240, 24, 200, 252);
    // A few lit windows.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 22; ++i) {
        const QRectF w(rng.integer(2, 250), rng.integer(66, 80), 2, 1.5);
        p.fillRect(w, QColor(200, 150, 70, rng.integer(40, 120)));
    }
    p.end();
    return img;
}

// Gives the parts of the face one common range from light to shadow. Beyond the radius the
// gradient continues with its darkest colour, so a small radius makes a part fall into shade
// sooner.
QRadialGradient skinTone(QPointF light, double radius)
{
    QRadialGradient g(light, radius);
    g.setColorAt(0, QColor(240, 198, 166));
    g.setColorAt(0.45, QColor(204, 144, 108));
    g.setColorAt(0.8, QColor(136, 84, 60));
    g.setColorAt(1, QColor(72, 42, 30));
    return g;
}

// A bald, bearded man, lit from the upper left against a dark backdrop.
QImage drawPortrait(int scale)
{
    QImage img = canvas(96, 87, QImage::Format_ARGB32_Premultiplied, scale);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The portrait is built from back to front, and later shapes hide the rough edges of earlier
    // ones. Moving a block can therefore uncover parts meant to be hidden.
    QRadialGradient back(QPointF(40, 34), 70);
    back.setColorAt(0, QColor(40, 37, 35));
    back.setColorAt(1, QColor(5, 5, 6));
    p.fillRect(img.rect(), back);
    QRadialGradient backlight(QPointF(56, 30), 42);
    backlight.setColorAt(0, QColor(60, 78, 104, 110));
    backlight.setColorAt(1, QColor(60, 78, 104, 0));
    p.fillRect(img.rect(), backlight);

    // Shoulders in a dark jacket over an open collar.
    QPainterPath shoulders;
    shoulders.moveTo(0, 87);
    shoulders.cubicTo(2, 71, 18, 65, 35, 62);
    shoulders.lineTo(61, 62);
    shoulders.cubicTo(78, 65, 93, 71, 96, 87);
    shoulders.closeSubpath();
    QLinearGradient jacket(8, 64, 88, 87);
    jacket.setColorAt(0, QColor(82, 80, 86));
    jacket.setColorAt(0.45, QColor(40, 39, 44));
    jacket.setColorAt(1, QColor(12, 12, 14));
    p.fillPath(shoulders, jacket);
    QPainterPath collar;
    collar.moveTo(36, 62);
    collar.lineTo(48, 82);
    collar.lineTo(60, 62);
    collar.closeSubpath();
    p.fillPath(collar, QColor(26, 24, 24));
    p.setPen(QPen(QColor(120, 118, 124, 160), 0.9));
    p.drawLine(QPointF(34, 63), QPointF(47, 84));
    p.setPen(QPen(QColor(70, 68, 74, 140), 0.9));
    p.drawLine(QPointF(62, 63), QPointF(49, 84));
    p.setPen(Qt::NoPen);

    // Neck, shadowed under the beard.
    QLinearGradient neck(38, 0, 58, 0);
    neck.setColorAt(0, QColor(150, 100, 78));
    neck.setColorAt(1, QColor(64, 40, 30));
    p.fillRect(QRectF(38, 50, 20, 18), neck);

    // Ears.
    p.setBrush(skinTone(QPointF(25, 35), 9));
    p.drawEllipse(QRectF(24, 31, 8, 14));
    p.setBrush(skinTone(QPointF(64, 34), 12));
    p.drawEllipse(QRectF(64, 31, 8, 14));
    p.setBrush(QColor(60, 34, 24, 130));
    p.drawEllipse(QRectF(26, 34, 4, 8));
    p.drawEllipse(QRectF(66, 34, 4, 8));

    // The head: skin, form shadow on the far side, a shine on the crown, a cool rim light.
    const QRectF head(28, 6, 40, 50);
    QPainterPath headPath;
    headPath.addEllipse(head);
    p.fillPath(headPath, skinTone(QPointF(40, 20), 40));
    p.save();
    // Confines the shading below to the head; the shine, temples and rim light would otherwise
    // spill onto the backdrop.
    p.setClipPath(headPath);
    QLinearGradient form(40, 0, 69, 0);
    form.setColorAt(0, QColor(40, 20, 12, 0));
    form.setColorAt(0.6, QColor(40, 20, 12, 70));
    form.setColorAt(1, QColor(30, 14, 8, 170));
    p.fillRect(head, form);
    QRadialGradient shine(QPointF(41, 14), 10);
    shine.setColorAt(0, QColor(255, 242, 228, 170));
    shine.setColorAt(1, QColor(255, 242, 228, 0));
    p.setBrush(shine);
    p.drawEllipse(QPointF(41, 14), 12, 9);
    for (double x : {31.0, 65.0}) {
        QRadialGradient temple(QPointF(x, 27), 6);
        temple.setColorAt(0, QColor(70, 36, 24, 70));
        temple.setColorAt(1, QColor(70, 36, 24, 0));
        p.setBrush(temple);
        p.drawEllipse(QPointF(x, 27), 6, 8);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(130, 160, 200, 110), 1.4));
    // Shifted to the left so that the clip hides the stroke on the near side, which lies at about
    // 26 to 27.4, outside the head's edge at 28. On the far side it falls inside the edge at 68
    // and shows as a thin line of light.
    p.drawEllipse(head.adjusted(-1.3, 0.6, -0.9, 0));
    p.setPen(Qt::NoPen);
    p.restore();

    // Brows, eye sockets, eyes with a catch light.
    for (double x : {40.0, 56.0}) {
        QRadialGradient socket(QPointF(x, 31), 6.5);
        socket.setColorAt(0, QColor(58, 32, 22, 180));
        socket.setColorAt(1, QColor(58, 32, 22, 0));
        p.setBrush(socket);
        p.drawEllipse(QPointF(x, 31), 6.5, 4.6);
        p.setBrush(QColor(188, 170, 160));
        p.drawEllipse(QPointF(x, 31.5), 2.6, 1.3);
        p.setBrush(QColor(40, 30, 26));
        // The iris sits slightly to the right and the catch light slightly to the left, on the
        // side the light comes from.
        p.drawEllipse(QPointF(x + 0.2, 31.5), 1.4, 1.4);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(x - 0.4, 30.9), 0.5, 0.5);
        p.setPen(QPen(QColor(70, 40, 30, 200), 0.8));
        p.drawLine(QPointF(x - 2.8, 30.3), QPointF(x + 2.8, 30.3));
        p.setPen(Qt::NoPen);
    }
    p.setPen(QPen(QColor(84, 70, 60), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(35, 27.5), QPointF(44, 26.5));
    p.setPen(QPen(QColor(60, 50, 44), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(52, 26.5), QPointF(61, 27.8));
    p.setPen(Qt::NoPen);

    // Nose: a lit bridge, a shadow on the far side, nostrils.
    QPainterPath nose;
    nose.moveTo(47, 31);
    nose.cubicTo(46, 37, 44, 41, 44.5, 43);
    nose.cubicTo(47, 45, 51, 45, 53, 43);
    nose.cubicTo(52, 39, 50, 35, 49.5, 31);
    p.setBrush(QColor(100, 58, 40, 160));
    // The shadow is the nose itself moved to the right. It goes first, so the lit shape covers
    // everything but a strip on the far side.
    p.drawPath(nose.translated(1.8, 0.6));
    p.setBrush(QColor(236, 186, 152, 120));
    p.drawPath(nose);
    p.setBrush(QColor(255, 230, 210, 110));
    p.drawEllipse(QPointF(47.5, 41.5), 1.4, 1.1);
    p.setBrush(QColor(40, 22, 16, 170));
    p.drawEllipse(QPointF(46.5, 43.6), 1.2, 0.8);
    p.drawEllipse(QPointF(51.5, 43.6), 1.2, 0.8);
    // Warm cheek on the lit side.
    QRadialGradient cheek(QPointF(37, 39), 5);
    cheek.setColorAt(0, QColor(230, 130, 110, 60));
    cheek.setColorAt(1, QColor(230, 130, 110, 0));
    p.setBrush(cheek);
    p.drawEllipse(QPointF(37, 39), 5, 4);

    // Beard: sideburns to a full chin beard, grey-brown, with strands.
    QPainterPath beard;
    beard.moveTo(29.5, 33);
    beard.cubicTo(30, 42, 33, 46, 38, 46.5);
    beard.cubicTo(42, 45, 54, 45, 58, 46.5);
    beard.cubicTo(63, 46, 66, 42, 66.5, 33);
    beard.cubicTo(70, 50, 64, 68, 48, 71);
    // Returns to the starting point, so the outline closes; the same path is filled and then used
    // as the clip for the strands.
    beard.cubicTo(32, 68, 26, 50, 29.5, 33);
    QLinearGradient beardShade(30, 40, 66, 70);
    beardShade.setColorAt(0, QColor(156, 142, 126));
    beardShade.setColorAt(0.5, QColor(100, 88, 78));
    beardShade.setColorAt(1, QColor(38, 32, 28));
    p.setBrush(beardShade);
    p.drawPath(beard);
    p.save();
    p.setClipPath(beard);
    Rng rng(0xbea7d);
    for (int i = 0; i < 320; ++i) {
        const QPointF a(rng.uniform(26, 70), rng.uniform(32, 71));
        const double len = rng.uniform(2, 5);
        // Strands fan out from the middle line at x = 48. At x = 68 the lean is 1, so a strand
        // there falls at 45 degrees; at 48 it hangs straight down.
        const double lean = (a.x() - 48) * 0.05;
        const bool light = rng.chance(0.5);
        p.setPen(QPen(light ? QColor(206, 196, 182, 70) : QColor(20, 16, 14, 90), 0.7));
        p.drawLine(a, a + QPointF(lean * len, len));
    }
    // Lifts the beard's clip, because the stray hairs that follow reach below its edge.
    p.restore();
    // Stray hairs below the beard's edge.
    for (int i = 0; i < 26; ++i) {
        const double t = rng.uniform(0.15, 0.85);
        // Follows the curve of the chin: x runs from about 38 to 58, and y reaches 71 in the
        // middle, which is the lowest point of the beard.
        const QPointF a(34 + t * 28, 66 + 5 * std::sin(t * M_PI));
        p.setPen(QPen(QColor(120, 108, 96, 120), 0.6));
        p.drawLine(a, a + QPointF((t - 0.5) * 2, rng.uniform(1, 3)));
    }
    p.setPen(Qt::NoPen);
    // Moustache and mouth.
    QPainterPath moustache;
    moustache.moveTo(39.5, 49.5);
    moustache.cubicTo(43, 45.5, 53, 45.5, 56.5, 49.5);
    moustache.cubicTo(53, 48, 43, 48, 39.5, 49.5);
    p.setBrush(QColor(92, 80, 70));
    p.drawPath(moustache);
    p.setPen(QPen(QColor(30, 18, 16), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(44, 51.5), QPointF(52, 51.5));
    p.setPen(QPen(QColor(170, 110, 96, 120), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(45, 53), QPointF(51, 53));
    p.end();
    return img;
}

QImage drawToolsIcon(int scale)
{
    QImage img = canvas(95, 82, QImage::Format_ARGB32_Premultiplied, scale);
    img.fill(QColor(6, 18, 12));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Rng rng(0x7001c);
    // Circuit board: traces with 45-degree bends, pads, vias and a chip.
    QRadialGradient board(QPointF(47, 41), 60);
    board.setColorAt(0, QColor(12, 36, 24));
    board.setColorAt(1, QColor(4, 12, 8));
    p.fillRect(img.rect(), board);
    for (int i = 0; i < 26; ++i) {
        // Traces start on a 5 px grid and move by multiples of 5, so they stay on it and line up
        // like a real board.
        QPointF at(rng.integer(0, 19) * 5, rng.integer(0, 16) * 5);
        QPainterPath trace;
        trace.moveTo(at);
        for (int s = 0; s < 3; ++s) {
            const int dir = rng.integer(0, 3);
            const double len = rng.integer(2, 6) * 5;
            // None of the steps goes left, so traces drift to the right or down. They may leave
            // the picture, where they are simply cut off.
            const QPointF step = dir == 0 ? QPointF(len, 0) : dir == 1 ? QPointF(0, len) : dir == 2 ? QPointF(len, len) : QPointF(len, -len);
            at += step;
            trace.lineTo(at);
        }
        p.setPen(QPen(QColor(40, 110, 70, 150), 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(trace);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 126, 60, 170));
        // A pad with a darker hole at the point where the trace ends; at has moved along with the
        // steps.
        p.drawEllipse(at, 1.8, 1.8);
        p.setBrush(QColor(4, 10, 6));
        p.drawEllipse(at, 0.7, 0.7);
    }
    p.fillRect(QRectF(62, 8, 24, 14), QColor(10, 10, 12));
    for (int k = 0; k < 6; ++k) {
        p.fillRect(QRectF(64 + k * 3.7, 5, 1.6, 3), QColor(150, 150, 140, 160));
        p.fillRect(QRectF(64 + k * 3.7, 22, 1.6, 3), QColor(150, 150, 140, 160));
    }

    // The tools, light grey steel, crossed.
    auto steel = [](QPointF a, QPointF b) {
        // Runs from one corner to the other of the box it is given. The caller passes the bounds
        // of the turned tool, so the light stays at the upper left whichever way the tool lies.
        QLinearGradient g(a, b);
        g.setColorAt(0, QColor(240, 242, 244));
        g.setColorAt(0.5, QColor(188, 190, 194));
        g.setColorAt(1, QColor(112, 114, 120));
        return g;
    };
    QPainterPath wrench;
    // Both tools are built upright around (0, 0), the point they are later turned about, so they
    // cross at their handles.
    wrench.addRoundedRect(QRectF(-3.5, -26, 7, 48), 3, 3);
    QPainterPath jaw;
    jaw.addEllipse(QPointF(0, -28), 9.5, 9.5);
    QPainterPath notch;
    notch.addRect(QRectF(-4, -42, 8, 16));
    // The shaft starts at y = -26, just where the notch ends, so joining the two does not fill the
    // open jaw again.
    wrench = wrench.united(jaw.subtracted(notch));
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 26), 7.5, 7.5);
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 26), 3.8, 3.8);
    // The hole is cut after the parts are joined, so that it goes through the finished shape.
    wrench = wrench.united(ring).subtracted(hole);

    QPainterPath hammer;
    hammer.addRoundedRect(QRectF(-3, -22, 6, 50), 2.5, 2.5);
    QPainterPath head;
    head.addRoundedRect(QRectF(-15, -32, 30, 11), 2, 2);
    hammer = hammer.united(head);

    // Qt applies the rotation to the points first and the translation second. The wrench's head
    // therefore ends up at the upper right and the hammer's at the upper left, around (47, 41).
    const QTransform wrenchAt = QTransform().translate(47, 41).rotate(45);
    const QTransform hammerAt = QTransform().translate(47, 41).rotate(-45);
    // The wrench comes second, so it lies on the hammer and drops its shadow on it.
    for (const auto &[shape, at] : {std::pair{hammer, hammerAt}, std::pair{wrench, wrenchAt}}) {
        const QPainterPath placed = at.map(shape);
        drawShadow(p, placed, QPointF(2.5, 3), 2, 220);
        p.setPen(QPen(QColor(20, 22, 26), 1));
        p.setBrush(steel(placed.boundingRect().topLeft(), placed.boundingRect().bottomRight()));
        p.drawPath(placed);
    }
    p.end();
    return img;
}

// --- Planets ------------------------------------------------------------------------------

double hash01(int x, int y, int z, std::uint32_t seed)
{
    // Unsigned arithmetic wraps without undefined behaviour, so negative coordinates are fine
    // here.
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ std::uint32_t(z) * 0xcb1ab31fu ^ seed;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps 24 bits and divides by 2 to the 24th, so the result is at least 0 and below 1.
    return double(h & 0xffffff) / double(0x1000000);
}

double valueNoise(double x, double y, double z, std::uint32_t seed)
{
    // floor and not a plain cast, which would round towards zero: -0.3 belongs to cell -1 with a
    // remainder of 0.7.
    const int xi = int(std::floor(x)), yi = int(std::floor(y)), zi = int(std::floor(z));
    // Has zero slope at 0 and 1, so the cells join without visible creases.
    auto fade = [](double t) { return t * t * (3 - 2 * t); };
    const double fx = fade(x - xi), fy = fade(y - yi), fz = fade(z - zi);
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    // The eight corners are blended along x into these four values, then along y and z. Being a
    // weighted mean, the result stays within the range of hash01.
    double c[2][2];
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            c[dz][dy] = lerp(hash01(xi, yi + dy, zi + dz, seed), hash01(xi + 1, yi + dy, zi + dz, seed), fx);
    return lerp(lerp(c[0][0], c[0][1], fy), lerp(c[1][0], c[1][1], fy), fz);
}

double fbm(double x, double y, double z, std::uint32_t seed)
{
    // The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, so the sum stays below that. The
    // factor 2.1 keeps the lattices of the four layers from lining up, and each layer has a seed
    // of its own.
    double sum = 0, amp = 0.5, f = 1;
    for (int o = 0; o < 4; ++o, amp *= 0.5, f *= 2.1)
        sum += amp * valueNoise(x * f, y * f, z * f, seed + o);
    return sum;
}

// Filled by position in drawMainPictures, so the order of the fields matters: swapping bands and
// craters would compile and change both planets.
struct PlanetLook {
    QColor light, dark;         // the two surface tones
    double bands;               // strength of latitude bands
    double craters;             // strength of mottling and craters
    QColor atmosphere;          // rim glow on the lit side
    std::uint32_t seed;
};

// A shaded sphere filling the picture's ellipse; edges matted on a near-black background.
QImage drawPlanet(int width, int height, const PlanetLook &look, int scale)
{
    // The loop writes each pixel, transparent ones included, so the image needs no initial fill.
    // Its alpha is not premultiplied.
    QImage img(width * scale, height * scale, QImage::Format_ARGB32);
    const double cx = width / 2.0, cy = height / 2.0;
    const double rx = width / 2.0 - 1.1, ry = height / 2.0 - 1.1;
    const double lx = -0.55, ly = -0.62, lz = 0.56;
    const double ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    const double tilt = 0.35;
    const QColor matte(8, 8, 10);
    constexpr int Samples = 4;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            double r = 0, g = 0, b = 0;
            int inside = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    // Maps the ellipse to a unit disc, so a picture of 47 by 49 gets the same
                    // sphere calculation as a square one. The division by scale keeps the planet's
                    // look the same at both sizes.
                    const double nx = ((x + (sx + 0.5) / Samples) / scale - cx) / rx;
                    const double ny = ((y + (sy + 0.5) / Samples) / scale - cy) / ry;
                    const double d2 = nx * nx + ny * ny;
                    if (d2 > 1)
                        continue;
                    ++inside;
                    // Height of the unit sphere above the disc; (nx, ny, nz) is both the surface
                    // point and its normal.
                    const double nz = std::sqrt(1 - d2);
                    const double diffuse = std::max(0.0, (nx * lx + ny * ly + nz * lz) / ln);
                    // Surface coordinates on the tilted sphere.
                    const double u = nx * std::cos(tilt) - ny * std::sin(tilt);
                    // Turned by 0.35 radians, about 20 degrees, in the picture plane. The bands
                    // follow v, so they run aslant.
                    const double v = nx * std::sin(tilt) + ny * std::cos(tilt);
                    // The coordinates lie within 2.2 of zero, and the offset of 5 moves them away
                    // from the lattice's origin. The value is used twice, to bend the bands and to
                    // mottle the surface.
                    const double n = fbm(u * 2.2 + 5, v * 2.2 + 5, nz * 2.2 + 5, look.seed);
                    // Lies between 0 and 1. v * 9 alone gives just under three waves across the
                    // disc, and n shifts their phase so that the edges become ragged.
                    const double band = 0.5 + 0.5 * std::sin(v * 9 + n * 4);
                    double t = std::clamp(0.5 + look.bands * (band - 0.5) + (n - 0.5) * 1.1, 0.0, 1.0);
                    // Craters: dark pits with a lit rim, from thresholded noise.
                    const double pit = valueNoise(u * 6 + 11, v * 6 + 11, nz * 6 + 11, look.seed + 99);
                    // The darkening starts at zero on the threshold, so a pit has no hard edge. A
                    // pit value of 0.82 with craters at 0.7 lowers t by 0.7 * 0.1 * 3 = 0.21.
                    if (pit > 0.72)
                        t = std::clamp(t - look.craters * (pit - 0.72) * 3, 0.0, 1.0);
                    double sr = look.dark.red() + (look.light.red() - look.dark.red()) * t;
                    double sg = look.dark.green() + (look.light.green() - look.dark.green()) * t;
                    double sb = look.dark.blue() + (look.light.blue() - look.dark.blue()) * t;
                    // Soft terminator, a little ambient light and a faint highlight.
                    const double lit = 0.07 + 1.05 * std::pow(diffuse, 0.9);
                    const double specular = std::pow(diffuse, 24) * 40;
                    // The cube confines the glow to the edge, where nz nears 0, and the second
                    // factor is positive only towards the upper left, the side of the light.
                    const double rim = std::pow(1 - nz, 3) * std::max(0.0, -(nx + ny)) * 0.9;
                    r += sr * lit + specular + look.atmosphere.red() * rim;
                    g += sg * lit + specular + look.atmosphere.green() * rim;
                    b += sb * lit + specular + look.atmosphere.blue() * rim;
                }
            }
            const int total = Samples * Samples;
            const double cover = double(inside) / total;
            // GIF pixels are either transparent or opaque, so coverage is decided here: fewer than
            // 8 of 16 samples give a transparent pixel, the others become opaque. saveGif then
            // meets alpha 0 or 255 and nothing near its own limit.
            if (cover < 0.5) {
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            auto channel = [&](double sum, int m) {
                // Dividing by the total number of samples already weights the planet by its
                // coverage, and the matte fills the rest. With 12 of 16 inside, a quarter of the
                // matte colour is added.
                return std::clamp(int(std::lround(sum / total + m * (1 - cover))), 0, 255);
            };
            img.setPixel(x, y, qRgba(channel(r, matte.red()), channel(g, matte.green()), channel(b, matte.blue()), 255));
        }
    }
    return img;
}

} // namespace

// Expects the directory "main" under dir to exist; the program's main function creates it. The
// savers throw on failure, so the first picture that cannot be written stops the ones after it.
void art::drawMainPictures(const QString &dir, int scale)
{
    const auto path = [&](const char *name) { return dir + "/main/" + scaledName(name, scale); };
    saveJpeg(drawSkin(scale), path("skin.jpg"), JpegQuality);
    saveJpeg(drawSkyline(scale), path("image5.jpg"), JpegQuality);
    saveJpeg(drawPortrait(scale), path("image4.jpg"), JpegQuality);
    saveJpeg(drawToolsIcon(scale), path("image3.jpg"), JpegQuality);
    // The look is given by position: the light and dark tones, bands, craters, atmosphere, seed.
    // This planet is mainly banded at 0.8 against 0.2, while the next is mainly cratered at 0.35
    // against 0.7.
    saveGif(drawPlanet(48, 48, {QColor(74, 126, 74), QColor(12, 44, 22), 0.8, 0.2, QColor(110, 190, 130), 0x91a1}, scale),
            path("planet1.gif"));
    saveGif(drawPlanet(47, 49, {QColor(190, 110, 70), QColor(84, 36, 22), 0.35, 0.7, QColor(220, 140, 100), 0x91a4}, scale),
            path("planet4.gif"));
}
