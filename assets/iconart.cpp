// The application icon: a small reddish planet inside a tilted golden orbit ring,
// with a pale moon on the ring, on a transparent background, at every size the
// desktop's icon theme asks for.
#include "art.h"
#include "painting.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256}; // px, the hicolor theme's usual sizes
constexpr int Supersample = 8; // each icon is drawn this many times larger, then reduced
constexpr double RingTilt = -22; // degrees
constexpr double LightX = -0.55, LightY = -0.62, LightZ = 0.56; // from the upper left, as everywhere

struct Geometry {
    double size;        // px of the large canvas
    QPointF centre;
    double planet;      // planet radius
    double ringX, ringY; // ring half-axes before the tilt
    double ringWidth;   // ring stroke
};

Geometry geometryFor(int iconSize)
{
    const double s = iconSize * Supersample;
    // Small icons keep the ring at least about 1.3 px wide, or it vanishes.
    const double ringWidth = std::max(iconSize * 0.05, 1.3) * Supersample;
    return {s, QPointF(s / 2, s / 2), s * 0.27, s * 0.45, s * 0.16, ringWidth};
}

// Lambert shading with a soft terminator, faint latitude bands and a dusty rim on the lit side.
void drawPlanetBody(QImage &img, const Geometry &g, quint32 seed)
{
    art::Rng rng(seed);
    const double bandPhase = rng.uniform(0, 6.28);
    const double ln = std::sqrt(LightX * LightX + LightY * LightY + LightZ * LightZ);
    const double tilt = RingTilt * M_PI / 180;
    const QColor light(214, 124, 78), dark(92, 38, 24), rimGlow(236, 150, 108);
    const int x0 = int(g.centre.x() - g.planet) - 1, x1 = int(g.centre.x() + g.planet) + 1;
    const int y0 = int(g.centre.y() - g.planet) - 1, y1 = int(g.centre.y() + g.planet) + 1;
    for (int y = std::max(0, y0); y <= std::min(img.height() - 1, y1); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = std::max(0, x0); x <= std::min(img.width() - 1, x1); ++x) {
            const double nx = (x + 0.5 - g.centre.x()) / g.planet;
            const double ny = (y + 0.5 - g.centre.y()) / g.planet;
            const double d2 = nx * nx + ny * ny;
            if (d2 > 1)
                continue;
            const double nz = std::sqrt(1 - d2);
            const double diffuse = std::max(0.0, (nx * LightX + ny * LightY + nz * LightZ) / ln);
            // Bands follow the ring's plane.
            const double v = nx * std::sin(tilt) + ny * std::cos(tilt);
            const double band = 0.5 + 0.5 * std::sin(v * 11 + bandPhase + 1.4 * std::sin(v * 4 + nx * 3));
            const double t = std::clamp(0.35 + 0.45 * band, 0.0, 1.0);
            const double lit = 0.1 + 1.0 * std::pow(diffuse, 0.85);
            const double specular = std::pow(diffuse, 30) * 60;
            const double rim = std::pow(1 - nz, 2.5) * std::max(0.0, -(nx + ny)) * 0.8;
            auto channel = [&](int l, int d, int glow) {
                const double surface = d + (l - d) * t;
                return std::clamp(int(std::lround(surface * lit + specular + glow * rim)), 0, 255);
            };
            line[x] = qRgba(channel(light.red(), dark.red(), rimGlow.red()),
                            channel(light.green(), dark.green(), rimGlow.green()),
                            channel(light.blue(), dark.blue(), rimGlow.blue()), 255);
        }
    }
}

// Half of the tilted ring: the far half (behind the planet) or the near half.
void drawRingHalf(QPainter &p, const Geometry &g, bool nearHalf)
{
    QTransform toCanvas;
    toCanvas.translate(g.centre.x(), g.centre.y());
    toCanvas.rotate(RingTilt);
    p.save();
    p.setTransform(toCanvas);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring's own plane: y > 0 is the half that passes in front of the planet.
    const QRectF ellipse(-g.ringX, -g.ringY, 2 * g.ringX, 2 * g.ringY);
    const double reach = g.ringX + g.ringWidth * 2;
    p.setClipRect(nearHalf ? QRectF(-reach, 0, 2 * reach, reach) : QRectF(-reach, -reach, 2 * reach, reach));

    // A dark edge first so the ring reads on light backgrounds too, then the brass band and its glint.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 18, 6, nearHalf ? 200 : 150), g.ringWidth * 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(ellipse);
    QLinearGradient brass(-g.ringX, -g.ringY, g.ringX, g.ringY);
    const int alpha = nearHalf ? 255 : 200; // the far side lies a little in the planet's shadow
    brass.setColorAt(0, QColor(255, 236, 170, alpha));
    brass.setColorAt(0.45, QColor(222, 168, 72, alpha));
    brass.setColorAt(1, QColor(140, 90, 34, alpha));
    p.setPen(QPen(QBrush(brass), g.ringWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(ellipse);
    p.setPen(QPen(QColor(255, 250, 225, nearHalf ? 150 : 90), g.ringWidth * 0.28));
    p.drawEllipse(ellipse.adjusted(-g.ringWidth * 0.2, -g.ringWidth * 0.2, -g.ringWidth * 0.2, -g.ringWidth * 0.2));
    p.restore();
}

// A thin warm halo lifts the planet's lit edge off dark backgrounds.
void drawPlanetGlow(QPainter &p, const Geometry &g)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QRadialGradient halo(g.centre, g.planet * 1.18);
    halo.setColorAt(0.8, QColor(240, 150, 100, 0));
    halo.setColorAt(0.86, QColor(240, 150, 100, 70));
    halo.setColorAt(1, QColor(240, 150, 100, 0));
    p.setBrush(halo);
    p.drawEllipse(g.centre, g.planet * 1.18, g.planet * 1.18);
    p.restore();
}

// A small pale moon on the near half of the ring.
void drawMoon(QPainter &p, const Geometry &g, double iconSize)
{
    const double angle = 0.5; // radians along the ring, from its right end towards the viewer
    QTransform toCanvas;
    toCanvas.translate(g.centre.x(), g.centre.y());
    toCanvas.rotate(RingTilt);
    const QPointF at = toCanvas.map(QPointF(g.ringX * std::cos(angle), g.ringY * std::sin(angle)));
    const double r = std::max(iconSize * 0.07, 1.4) * Supersample;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 24, 40, 200), r * 0.25));
    QRadialGradient shade(at + QPointF(-r * 0.4, -r * 0.45), r * 1.5);
    shade.setColorAt(0, QColor(250, 252, 255));
    shade.setColorAt(0.5, QColor(176, 196, 226));
    shade.setColorAt(1, QColor(60, 70, 104));
    p.setBrush(shade);
    p.drawEllipse(at, r, r);
    p.restore();
}

QImage drawIcon(int iconSize)
{
    const Geometry g = geometryFor(iconSize);
    const int canvas = iconSize * Supersample;
    QImage img(canvas, canvas, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        drawRingHalf(p, g, false);
    }
    QImage planet(canvas, canvas, QImage::Format_ARGB32);
    planet.fill(Qt::transparent);
    drawPlanetBody(planet, g, 0x1c04);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The planet's disc, drawn through an antialiased circle so its edge is smooth.
        QPainterPath disc;
        disc.addEllipse(g.centre, g.planet, g.planet);
        art::drawShadow(p, disc, QPointF(Supersample * 0.3, Supersample * 0.5), Supersample, 110);
        p.setClipPath(disc);
        p.drawImage(0, 0, planet);
        p.setClipping(false);
        drawPlanetGlow(p, g);
        drawRingHalf(p, g, true);
        drawMoon(p, g, iconSize);
    }
    // Area-averaging reduction of the premultiplied canvas.
    return img.scaled(iconSize, iconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void art::drawIcons(const QString &dir)
{
    for (int size : IconSizes) {
        const QString path = dir + QString("/icons/orrery-%1.png").arg(size);
        if (!drawIcon(size).save(path, "PNG"))
            throw std::runtime_error("cannot write " + path.toStdString());
    }
}
