#pragma once
// Drawing helpers shared by the pictures of every window: machine-panel metal,
// machinery texture, recesses, star fields and the legend strip. Light falls
// from the upper left everywhere. Every random choice comes from a seed.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <random>

namespace art {

// Colours of the bronze-grey metal, the dark recesses and the glyphs.
namespace palette {
inline const QColor Metal(84, 78, 65);          // plates and frames
inline const QColor Recess(9, 9, 11);           // the inside of dark boxes
inline const QColor Glyph(228, 226, 220);       // close and minimise glyphs
} // namespace palette

// A colour channel rounded and held to 0..255.
int clampByte(double v);

// Integer hash of a pixel to [0, 1): the same build draws the same pixels.
double hash01(int x, int y, std::uint32_t seed);
// Value noise in [0, 1) over the hash; lattice columns wrap after period cells when period > 0.
double valueNoise(double x, double y, std::uint32_t seed, int period = 0);

// Seeded random numbers: the same seed draws the same pixels.
struct Rng {
    explicit Rng(quint32 seed) : engine(seed) {}
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine); }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine); }   // inclusive
    bool chance(double p) { return uniform(0, 1) < p; }
    double normal() { return std::normal_distribution<double>(0, 1)(engine); }
    std::mt19937 engine;
};

// A picture drawn at scale (1, or 2 for screens with twice the pixel density): scale times
// the pixels each way, painted in the coordinates of its 1x size through the device pixel ratio.
QImage canvas(int width, int height, QImage::Format format, int scale);

// The scale of the picture the painter draws on; helpers that make pixels of their own use it.
int pixelScale(const QPainter &p);

enum class Grain { Fine, Brushed };
enum class Glyph { Cross, Bar, Underscore };

// Overlays grey noise on rect (strength 0..1, 0.3 is subtle); respects the painter's clip.
void addNoise(QPainter &p, const QRectF &rect, quint32 seed, double strength, Grain grain = Grain::Fine);

// Paints a soft shadow of shape, moved by offset and blurred by radius px.
void drawShadow(QPainter &p, const QPainterPath &shape, QPointF offset, int radius, int alpha = 170);

// Shades the band between two matching polygons as a sloped bevel; high is the upper rim.
void drawBevelBand(QPainter &p, const QPolygonF &high, const QPolygonF &low, const QColor &base);

// Returns a convex polygon moved inwards by distance (outwards when negative).
QPolygonF insetPolygon(const QPolygonF &polygon, double distance);

// Fills rect with dark machinery: seams, raised plates, pipes, vents, ribs, rivets and grime.
void fillMachinery(QPainter &p, const QRectF &rect, quint32 seed, double brightness = 1.0);

// Draws a raised bevelled plate of brushed bronze-grey metal over a convex outline.
void drawMetalPlate(QPainter &p, const QPolygonF &outline, quint32 seed, double bevel = 3,
                    const QColor &base = palette::Metal);
void drawMetalPlate(QPainter &p, const QRectF &rect, quint32 seed, double bevel = 3,
                    const QColor &base = palette::Metal);

// Draws a raised metal frame between outer and inner, sloping down into the opening; inner is left untouched.
void drawMetalFrame(QPainter &p, const QRectF &outer, const QRectF &inner, quint32 seed, double bevel = 2,
                    const QColor &base = palette::Metal);

// Draws a recessed dark box whose sunken lip (width bevel) lies inside rect; a transparent fill sinks what is there.
void drawRecessedBox(QPainter &p, const QRectF &rect, double bevel = 2, const QColor &fill = palette::Recess);

// Engraves path into metal: a dark cut with a lit lower-right edge.
void drawGroove(QPainter &p, const QPainterPath &path);

// Adds faint scratches and wear marks over rect (within the painter's clip).
void addScratches(QPainter &p, const QRectF &rect, quint32 seed, int count);

// Draws a round rivet head with a highlight to the upper left.
void drawRivet(QPainter &p, QPointF centre, double radius);

// Draws a horizontal (or vertical) shaded pipe along rect with flange rings every ringStep px (0: none).
void drawPipe(QPainter &p, const QRectF &rect, Qt::Orientation orientation, const QColor &base, double ringStep = 0);

// Fills rect (within the painter's clip) with deep-blue sky, faint nebulae and stars; density in stars per 1000 px².
void drawStarField(QPainter &p, const QRectF &rect, quint32 seed, double density = 3.0,
                   const QColor &skyCentre = QColor(14, 22, 56), const QColor &skyEdge = QColor(3, 5, 16));

// Adds a sun: a white core of coreRadius px inside a yellow halo fading out at glowRadius.
void drawSunGlow(QPainter &p, QPointF centre, double coreRadius, double glowRadius);

// Draws a small glyph box exactly covering box: 1 px light square, dark inside, and the glyph.
void drawGlyphBox(QPainter &p, const QRect &box, Glyph glyph, const QColor &colour = palette::Glyph);

// Draws a rounded dark metal button face filling face, with a centred bold caption.
void drawButtonFace(QPainter &p, const QRectF &face, const QString &caption, int pixelSize,
                    const QColor &textColour = Qt::white);

// Draws the legend strip of the 800x600 skins: frame x 398-795, y 555-591, starry interior x 414-772, y 561-585.
void drawLegendStrip(QPainter &p);

} // namespace art
