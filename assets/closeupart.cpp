// The close-up window's pictures: its skin, the surface strip, the shading levels
// laid over it and the four frames of the turning planet.
#include "art.h"
#include "imagewriter.h"
#include "painting.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int JpegQuality = 93;

// ---- Noise -------------------------------------------------------------------------------------

using art::hash01;
using art::clampByte;
using art::valueNoise;

// Fractal sum of octaves, roughly in [0, 1); periodic in x over period cells of the first octave.
double fbm(double x, double y, std::uint32_t seed, int octaves, int period = 0)
{
    double sum = 0, amplitude = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, seed + std::uint32_t(o) * 101u, period);
        norm += amplitude;
        x *= 2;
        y *= 2;
        period *= 2;
        amplitude *= 0.5;
    }
    return sum / norm;
}

struct Rgb {
    double r, g, b;
    Rgb operator*(double k) const { return {r * k, g * k, b * k}; }
    Rgb operator+(const Rgb &o) const { return {r + o.r, g + o.g, b + o.b}; }
    QRgb rgb() const { return qRgb(clampByte(r), clampByte(g), clampByte(b)); }
};

Rgb mix(const Rgb &a, const Rgb &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return a * (1 - t) + b * t;
}

double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Height of a crater at distance d (in crater radii): a bowl with a raised rim fading outwards.
double craterProfile(double d, double depth, double rim)
{
    if (d < 1) {
        const double bowl = depth * (d * d - 1) + rim;
        return std::max(bowl, rim - depth * 0.82);   // a flat floor in the larger ones
    }
    return rim * std::exp(-(d - 1) * (d - 1) / 0.08);
}

// ---- Shading levels ----------------------------------------------------------------------------

// 2 x 2 tiles from the top-left corner; true = opaque black.
bool shadeBlack(int level, int x, int y)
{
    const bool xEven = x % 2 == 0, yOdd = y % 2 == 1;
    switch (level) {
    case 75: return !(xEven && yOdd);
    case 50: return (x + y) % 2 == 1;
    case 25: return xEven && yOdd;
    default: return false;
    }
}

// The pattern is a texture of whole pixels: at scale 2 each of its pixels becomes a 2 x 2
// block, so the shading looks the same rather than turning into a finer, lighter-seeming mesh.
void drawShadeLevels(const QString &dir, int scale)
{
    for (int level : {0, 25, 50, 75}) {
        QImage img(50 * scale, 250 * scale, QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, shadeBlack(level, x / scale, y / scale) ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0));
        }
        art::saveGif(img, dir + "/zoom/" + art::scaledName(QString("shade%1.gif").arg(level), scale));
    }
}

// ---- Surface -----------------------------------------------------------------------------------

const Rgb RockDark{84, 42, 26};
const Rgb RockMid{150, 78, 44};
const Rgb RockLight{198, 124, 76};

// A strip of rocky ground under a low sun from the upper left: craters, boulders, dust.
// The height field has a sample per pixel of the picture at its scale; lengths stay in 1x pixels.
QImage drawSurface(int scale)
{
    const int W = 700 * scale, H = 250 * scale;
    std::vector<double> height(size_t(W) * H), tint(size_t(W) * H, 0.0);
    auto at = [W](int x, int y) { return size_t(y) * W + size_t(x); };
    auto unscaled = [scale](int pixel) { return double(pixel) / scale; };

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const double u = unscaled(x), v = unscaled(y);
            height[at(x, y)] = fbm(u / 110.0, v / 110.0, 501, 6) * 34 + fbm(u / 14.0, v / 14.0, 502, 3) * 3.5;
        }
    }

    art::Rng rng(5151);
    auto addCrater = [&](double cx, double cy, double r) {
        // Old craters are shallow with worn rims, young ones deep and sharp.
        const double age = rng.uniform(0, 1);
        const double depth = r * (0.46 - 0.26 * age), rim = r * (0.15 - 0.09 * age);
        const int reach = int(std::ceil(r * 2.0)) * scale;
        for (int y = std::max(0, int(cy * scale) - reach); y <= std::min(H - 1, int(cy * scale) + reach); ++y) {
            for (int x = std::max(0, int(cx * scale) - reach); x <= std::min(W - 1, int(cx * scale) + reach); ++x) {
                const double d = std::hypot(unscaled(x) - cx, unscaled(y) - cy) / r;
                if (d > 2.0)
                    continue;
                height[at(x, y)] += craterProfile(d, depth, rim);
                // Pale ejecta around the rim, darker dust in the bowl.
                tint[at(x, y)] += d < 1 ? -0.10 * (1 - d) : 0.10 * std::exp(-(d - 1) * 3);
            }
        }
    };
    const int W1 = W / scale, H1 = H / scale; // features are placed in 1x pixels
    for (int i = 0; i < 7; ++i)
        addCrater(rng.uniform(0, W1), rng.uniform(10, H1 - 10), rng.uniform(22, 46));
    for (int i = 0; i < 30; ++i)
        addCrater(rng.uniform(0, W1), rng.uniform(0, H1), rng.uniform(7, 18));
    for (int i = 0; i < 90; ++i)
        addCrater(rng.uniform(0, W1), rng.uniform(0, H1), rng.uniform(2, 6));

    // Boulders: rounded bumps, most of them small.
    for (int i = 0; i < 650; ++i) {
        const double cx = rng.uniform(0, W1), cy = rng.uniform(0, H1);
        const double r = 0.8 + std::pow(rng.uniform(0, 1), 3) * 4.5;
        const int reach = int(std::ceil(r * 1.6)) * scale;
        for (int y = std::max(0, int(cy * scale) - reach); y <= std::min(H - 1, int(cy * scale) + reach); ++y) {
            for (int x = std::max(0, int(cx * scale) - reach); x <= std::min(W - 1, int(cx * scale) + reach); ++x) {
                const double u = unscaled(x), v = unscaled(y);
                const double d2 = ((u - cx) * (u - cx) + (v - cy) * (v - cy)) / (r * r);
                if (d2 < 2.56)
                    height[at(x, y)] += r * 0.9 * std::exp(-d2 * 1.6);
            }
        }
    }

    // Light from the upper left, fairly low; shadows by marching towards it.
    const double lx = -0.62, ly = -0.5, lz = 0.6;
    const double ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    const double Lx = lx / ln, Ly = ly / ln, Lz = lz / ln;
    const double lxy = std::hypot(Lx, Ly), rise = Lz / lxy;
    auto h = [&](double x, double y) {
        const int xi = std::clamp(int(std::lround(x)), 0, W - 1), yi = std::clamp(int(std::lround(y)), 0, H - 1);
        return height[at(xi, yi)];
    };

    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const double gx = (h(x + 1, y) - h(x - 1, y)) / 2 * scale, gy = (h(x, y + 1) - h(x, y - 1)) / 2 * scale;
            const double nn = std::sqrt(gx * gx + gy * gy + 1);
            const double lambert = std::max(0.0, (-gx * Lx - gy * Ly + Lz) / nn);
            double lit = lambert / Lz;

            const double h0 = height[at(x, y)];
            double occlusion = 0;
            for (int t = 1; t <= 48 * scale; t += 1) {
                const double above = h(x + Lx / lxy * t, y + Ly / lxy * t) - (h0 + rise * t / scale);
                occlusion = std::max(occlusion, std::clamp(above / 2.5, 0.0, 1.0));
                if (occlusion >= 1)
                    break;
            }
            lit *= 1 - 0.62 * occlusion;

            const double u = unscaled(x), v = unscaled(y);
            const double tone = fbm(u / 70.0, v / 70.0, 503, 4) + tint[at(x, y)];
            Rgb albedo = tone < 0.5 ? mix(RockDark, RockMid, (tone - 0.22) / 0.28) : mix(RockMid, RockLight, (tone - 0.5) / 0.3);
            const double grain = (hash01(x, y, 504) - 0.5) * 0.16 + (fbm(u / 3.0, v / 3.0, 505, 2) - 0.5) * 0.2;
            albedo = albedo * (1 + grain);
            const Rgb colour = albedo * (0.2 + 0.8 * lit) + Rgb{10, 5, 3};
            line[x] = colour.rgb();
        }
    }
    return img;
}

// ---- Planet ------------------------------------------------------------------------------------

constexpr int PlanetW = 240, PlanetH = 180;
constexpr int Repeats = 6;                         // surface features repeat this often around the globe
constexpr double Period = 2 * Pi / Repeats;         // longitude, radians
constexpr int Frames = 4;                           // a period is crossed in four frames, so frame 4 leads into 1

struct Crater {
    double lon, lat, radius;   // radians
};

class PlanetSurface
{
public:
    PlanetSurface()
    {
        art::Rng rng(7207);
        // Small craters only: a large one would show its repeat on the visible face.
        for (int i = 0; i < 34; ++i) {
            const double r = 0.018 + std::pow(rng.uniform(0, 1), 2.2) * 0.085;
            m_craters.push_back({rng.uniform(0, Period), std::asin(rng.uniform(-0.95, 0.95)), r});
        }
    }

    // Height in radians-scaled units and a brightness tint, periodic in longitude.
    void sample(double lon, double lat, double &height, double &tint) const
    {
        const double u = lon / Period;                  // one period per unit
        const double v = (lat + Pi / 2) / Period;
        height = (fbm(u * 3, v * 3, 701, 5, 3) - 0.5) * 0.05;
        tint = 0;
        for (const Crater &c : m_craters) {
            // The distance is at least the difference in latitude: most craters are
            // clearly out of reach without the trigonometry (the margin covers rounding).
            if (std::abs(lat - c.lat) > 2.2 * 1.01 * c.radius)
                continue;
            const double dlon = std::remainder(lon - c.lon, Period);
            // Great-circle distance to the nearest copy of the crater.
            const double s = std::sin((lat - c.lat) / 2), t = std::sin(dlon / 2);
            const double a = s * s + std::cos(lat) * std::cos(c.lat) * t * t;
            const double d = 2 * std::asin(std::min(1.0, std::sqrt(a))) / c.radius;
            if (d > 2.2)
                continue;
            height += craterProfile(d, c.radius * 0.30, c.radius * 0.09);
            tint += d < 1 ? -0.08 * (1 - d) : 0.12 * std::exp(-(d - 1) * 3);
        }
    }

    Rgb albedo(double lon, double lat, double tint) const
    {
        const double u = lon / Period, v = (lat + Pi / 2) / Period;
        const double region = fbm(u * 2, v * 2, 711, 4, 2);
        const double fine = fbm(u * 12, v * 12, 712, 3, 12);
        const Rgb dark{82, 40, 26}, mid{156, 80, 44}, light{204, 128, 80};
        Rgb c = region < 0.48 ? mix(dark, mid, (region - 0.3) / 0.18) : mix(mid, light, (region - 0.48) / 0.25);
        return c * (0.88 + 0.24 * fine + tint);
    }

private:
    std::vector<Crater> m_craters;
};

QImage drawSky(std::uint32_t seed, int scale)
{
    QImage sky = art::canvas(PlanetW, PlanetH, QImage::Format_RGB32, scale);
    for (int y = 0; y < sky.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(sky.scanLine(y));
        for (int x = 0; x < sky.width(); ++x) {
            const double u = double(x) / scale, v = double(y) / scale;
            const double t = std::clamp((u * 0.6 + v) / (PlanetW * 0.6 + PlanetH), 0.0, 1.0);
            Rgb c = mix(Rgb{40, 47, 60}, Rgb{13, 16, 23}, t);
            c = c * (0.92 + 0.16 * fbm(u / 40.0, v / 40.0, seed, 4)) + Rgb{1, 1, 1} * ((hash01(x, y, seed + 1) - 0.5) * 3);
            line[x] = c.rgb();
        }
    }
    QPainter p(&sky);
    p.setRenderHint(QPainter::Antialiasing);
    art::Rng rng(seed + 2);
    for (int i = 0; i < 38; ++i) {
        const QPointF c(rng.uniform(2, PlanetW - 2), rng.uniform(2, PlanetH - 2));
        const int v = rng.integer(70, 190);
        const double r = rng.chance(0.15) ? 0.9 : 0.55;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(v, v, std::min(255, v + 20), 220));
        p.drawEllipse(c, r, r);
    }
    return sky;
}

// One frame of the turning planet: a bump-mapped sphere lit from the upper left.
QImage drawPlanet(const QImage &sky, const PlanetSurface &surface, int frame)
{
    const double cx = 120.5, cy = 90.5, radius = 72;
    const double tilt = 0.24;                          // north pole leans towards the viewer, radians
    const double turn = frame * Period / Frames;
    const double lx = -0.62, ly = 0.42, lz = 0.66;      // towards the light, y up
    const double ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    const double Lx = lx / ln, Ly = ly / ln, Lz = lz / ln;
    const double ct = std::cos(tilt), st = std::sin(tilt);

    QImage img = sky.copy();
    const int scale = int(sky.devicePixelRatio());
    const int Sub = scale == 1 ? 3 : 2; // samples each way per pixel; a 2x pixel is already a quarter
    for (int py = 0; py < img.height(); ++py) {
        for (int px = 0; px < img.width(); ++px) {
            const double dx0 = ((px + 0.5) / scale - cx) / radius, dy0 = ((py + 0.5) / scale - cy) / radius;
            const double r0 = std::hypot(dx0, dy0);
            if (r0 > 1.06)
                continue;
            const QRgb bg = img.pixel(px, py);
            Rgb sum{0, 0, 0};
            double cover = 0;
            for (int sy = 0; sy < Sub; ++sy) {
                for (int sx = 0; sx < Sub; ++sx) {
                    const double X = ((px + (sx + 0.5) / Sub) / scale - cx) / radius;
                    const double Y = -((py + (sy + 0.5) / Sub) / scale - cy) / radius;
                    const double rr = X * X + Y * Y;
                    if (rr >= 1)
                        continue;
                    const double Z = std::sqrt(1 - rr);
                    // Into body coordinates: undo the tilt about the horizontal axis.
                    const double bx = X, by = Y * ct - Z * st, bz = Y * st + Z * ct;
                    const double lat = std::asin(std::clamp(by, -1.0, 1.0));
                    const double lon = std::atan2(bx, bz) - turn;

                    double h, tint;
                    surface.sample(lon, lat, h, tint);
                    const double e = 0.004;
                    double hE, hN, tmp;
                    surface.sample(lon + e, lat, hE, tmp);
                    surface.sample(lon, lat + e, hN, tmp);
                    const double cl = std::max(0.05, std::cos(lat));
                    const double gE = (hE - h) / (e * cl), gN = (hN - h) / e;

                    // East and north unit vectors in body space, then back into view space.
                    const double ex = std::cos(lon + turn), ez = -std::sin(lon + turn);
                    const double nx = -std::sin(lat) * std::sin(lon + turn), ny = std::cos(lat),
                                 nz = -std::sin(lat) * std::cos(lon + turn);
                    auto toView = [&](double x, double y, double z, double &vx, double &vy, double &vz) {
                        vx = x;
                        vy = y * ct + z * st;
                        vz = -y * st + z * ct;
                    };
                    double Ex, Ey, Ez, Nx, Ny, Nz;
                    toView(ex, 0, ez, Ex, Ey, Ez);
                    toView(nx, ny, nz, Nx, Ny, Nz);
                    const double k = 1.6;
                    double mx = X - k * (gE * Ex + gN * Nx), my = Y - k * (gE * Ey + gN * Ny),
                           mz = Z - k * (gE * Ez + gN * Nz);
                    const double mn = std::sqrt(mx * mx + my * my + mz * mz);
                    mx /= mn, my /= mn, mz /= mn;

                    const double sphereLight = X * Lx + Y * Ly + Z * Lz;
                    const double bump = mx * Lx + my * Ly + mz * Lz;
                    const double terminator = smoothstep(-0.12, 0.25, sphereLight);
                    const double diffuse = std::max(0.0, bump) * terminator;
                    Rgb c = surface.albedo(lon, lat, tint) * (0.07 + 1.22 * diffuse);
                    // A thin dusty atmosphere: the lit limb glows.
                    const double limb = std::pow(1 - Z, 3);
                    c = c + Rgb{230, 140, 96} * (limb * 0.55 * smoothstep(-0.2, 0.6, sphereLight));
                    sum = sum + c;
                    cover += 1;
                }
            }
            const double n = Sub * Sub;
            const Rgb back{double(qRed(bg)), double(qGreen(bg)), double(qBlue(bg))};
            Rgb out = back * ((n - cover) / n) + sum * (1 / n);
            // A faint halo just outside the lit limb.
            if (r0 > 0.985) {
                const double halo = smoothstep(1.06, 1.0, r0) * smoothstep(-0.3, 0.7, (dx0 * Lx - dy0 * Ly) / r0);
                out = out + Rgb{120, 70, 50} * (halo * 0.35);
            }
            img.setPixel(px, py, out.rgb());
        }
    }
    return img;
}

// ---- Background --------------------------------------------------------------------------------

const QColor Bronze(104, 94, 78);

// A round fitting with three curved blades about a hub, on a frame's side.
void drawEmblem(QPainter &p, QPointF c, double r, quint32 seed)
{
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    art::drawShadow(p, disc, QPointF(2, 3), 3);
    QPolygonF outline;
    for (int i = 0; i < 64; ++i)
        outline << c + QPointF(std::cos(i * 2 * Pi / 64), std::sin(i * 2 * Pi / 64)) * r;
    art::drawMetalPlate(p, outline, seed, 2.5, Bronze);

    // The recessed well the blades sit in.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient well(c, r * 0.78);
    well.setColorAt(0, QColor(22, 20, 17));
    well.setColorAt(1, QColor(44, 40, 34));
    p.setPen(QPen(QColor(178, 160, 128), 0.9));
    p.setBrush(well);
    p.drawEllipse(c, r * 0.76, r * 0.76);

    for (int b = 0; b < 3; ++b) {
        const double a = -Pi / 2 + b * 2 * Pi / 3;
        auto polar = [&](double rad, double ang) { return c + QPointF(std::cos(ang), std::sin(ang)) * rad; };
        QPainterPath blade;
        blade.moveTo(polar(r * 0.2, a - 0.2));
        blade.quadTo(polar(r * 0.5, a - 0.55), polar(r * 0.7, a - 0.25));
        blade.quadTo(polar(r * 0.74, a + 0.25), polar(r * 0.66, a + 0.62));
        blade.quadTo(polar(r * 0.42, a + 0.35), polar(r * 0.2, a + 0.55));
        blade.closeSubpath();
        QLinearGradient g(polar(r * 0.7, a - 0.3), polar(r * 0.3, a + 0.6));
        g.setColorAt(0, QColor(214, 196, 158));
        g.setColorAt(0.5, QColor(150, 130, 98));
        g.setColorAt(1, QColor(84, 72, 54));
        p.setPen(QPen(QColor(16, 14, 11), 0.9));
        p.setBrush(g);
        p.drawPath(blade);
    }
    p.restore();
    art::drawRivet(p, c, r * 0.24);
}

// A groove cut into a plate along outline: dark on the side away from the light, lit on the other.
void engraveGroove(QPainter &p, const QPolygonF &outline)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 18, 15, 200), 1.1));
    p.drawPolygon(outline);
    p.setPen(QPen(QColor(235, 225, 200, 70), 0.9));
    p.drawPolygon(outline.translated(0.9, 0.9));
    p.restore();
}

QImage drawBackground(int scale)
{
    QImage img = art::canvas(800, 600, QImage::Format_RGB32, scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    art::fillMachinery(p, QRectF(0, 0, 800, 600), 9101);

    // Top bar with the minimise and close boxes at its right end.
    const QPolygonF bar({QPointF(3, 3), QPointF(797, 3), QPointF(797, 29), QPointF(16, 29), QPointF(3, 16)});
    QPainterPath barPath;
    barPath.addPolygon(bar);
    art::drawShadow(p, barPath, QPointF(2, 3), 3);
    art::drawMetalPlate(p, bar, 9102, 3);
    for (double x : {30.0, 120.0, 230.0, 340.0, 450.0, 560.0, 670.0})
        art::drawRivet(p, QPointF(x, 16), 2.2);
    art::drawRecessedBox(p, QRectF(762, 4, 33, 22), 1.5, QColor(40, 37, 33));
    art::drawGlyphBox(p, QRect(766, 6, 12, 12), art::Glyph::Underscore);
    art::drawGlyphBox(p, QRect(779, 6, 12, 12), art::Glyph::Cross);

    // The large frame around the surface strip; its grey field lies under the panel.
    const QRectF outer(28, 55, 744, 294), field(50, 77, 700, 250);
    QPainterPath framePath;
    framePath.addRect(outer);
    art::drawShadow(p, framePath, QPointF(3, 4), 5);
    art::drawMetalFrame(p, outer, field, 9103, 3, Bronze);
    // A sunken lip between frame and field.
    // One (1x) pixel wide at any scale.
    const QRect lip = field.toRect().adjusted(-1, -1, 1, 1);
    const QColor lipColour(30, 27, 22);
    p.fillRect(QRect(lip.left(), lip.top(), lip.width(), 1), lipColour);
    p.fillRect(QRect(lip.left(), lip.bottom(), lip.width(), 1), lipColour);
    p.fillRect(QRect(lip.left(), lip.top(), 1, lip.height()), lipColour);
    p.fillRect(QRect(lip.right(), lip.top(), 1, lip.height()), lipColour);
    p.fillRect(field.toRect(), QColor(0x4C, 0x4C, 0x4C));
    for (double x : {40.0, 760.0}) {
        art::drawRivet(p, QPointF(x, 66), 2.4);
        art::drawRivet(p, QPointF(x, 338), 2.4);
    }
    // The emblems' shadows stay off the field, so that it stays flat grey.
    p.save();
    p.setClipRegion(QRegion(0, 0, 800, 600) - QRegion(field.toRect()));
    drawEmblem(p, QPointF(400, 60), 16, 9104);
    drawEmblem(p, QPointF(400, 343), 16, 9105);
    drawEmblem(p, QPointF(33, 202), 16, 9106);
    drawEmblem(p, QPointF(766, 202), 16, 9107);
    p.restore();

    // The animation box at the bottom left.
    const QRectF boxOuter(12, 375, 269, 212), box(26, 389, 241, 184);
    QPainterPath boxPath;
    boxPath.addRect(boxOuter);
    art::drawShadow(p, boxPath, QPointF(3, 4), 5);
    art::drawMetalFrame(p, boxOuter, box, 9108, 3, Bronze);
    p.fillRect(box.toRect(), Qt::black);
    for (QPointF c : {QPointF(19, 382), QPointF(274, 382), QPointF(19, 580), QPointF(274, 580)})
        art::drawRivet(p, c, 2.2);

    // Two blank plates, clear of the legend strip below them.
    const QPolygonF centrePlate({QPointF(310, 372), QPointF(500, 372), QPointF(512, 384), QPointF(512, 534),
                                 QPointF(500, 546), QPointF(310, 546), QPointF(298, 534), QPointF(298, 384)});
    const QPolygonF rightPlate({QPointF(552, 372), QPointF(795, 372), QPointF(795, 546), QPointF(528, 546)});
    for (const QPolygonF &plate : {centrePlate, rightPlate}) {
        QPainterPath path;
        path.addPolygon(plate);
        art::drawShadow(p, path, QPointF(3, 4), 5);
    }
    art::drawMetalPlate(p, centrePlate, 9109, 3, Bronze);
    art::drawMetalPlate(p, rightPlate, 9110, 3, Bronze);
    engraveGroove(p, art::insetPolygon(centrePlate, 13));
    engraveGroove(p, art::insetPolygon(rightPlate, 13));
    for (QPointF c : {QPointF(308, 382), QPointF(502, 382), QPointF(308, 536), QPointF(502, 536), QPointF(560, 381),
                      QPointF(785, 381), QPointF(785, 537), QPointF(538, 537)})
        art::drawRivet(p, c, 2.2);

    art::drawLegendStrip(p);
    return img;
}

} // namespace

void art::drawCloseUpPictures(const QString &dir, int scale)
{
    const auto path = [&](const QString &name) { return dir + "/zoom/" + scaledName(name, scale); };
    saveJpeg(drawBackground(scale), path("background.jpg"), 96);
    saveJpeg(drawSurface(scale), path("surface.jpg"), JpegQuality);

    const QImage sky = drawSky(7301, scale);
    const PlanetSurface surface;
    for (int f = 0; f < Frames; ++f)
        saveJpeg(drawPlanet(sky, surface, f), path(QString("planet%1.jpg").arg(f + 1)), JpegQuality);

    drawShadeLevels(dir, scale);
}
