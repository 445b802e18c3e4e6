/*
 * Compares screen grabs with reference pictures pixel by pixel, to tell where a picture stands,
 * what differs from it, which button is outlined and which control carries the focus mark. One
 * colour test with a tolerance underlies all of this: the sampled match feeds the position search,
 * and the amber test feeds both the count of mark pixels and the check of the dotted edges.
 * Nothing is kept between calls, and the images are only read. Positions are raw image pixels, so
 * shot and reference must have the same scale.
 */
#include "screenimage.h"
#include "layout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace screenimage {

bool similar(QRgb a, QRgb b, int tolerance)
{
    // Alpha takes no part: two pixels that differ only there count as alike.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

double matchFraction(const QImage &shot, QPoint origin, const QImage &reference, const QRect &area, int step,
                     int tolerance)
{
    // Clipping to the reference keeps its pixel reads in range. The shot is checked point by point
    // instead, because a point outside it must still count as a sample.
    const QRect r = area & reference.rect();
    int samples = 0;
    int matches = 0;
    for (int y = r.top(); y <= r.bottom(); y += step) {
        for (int x = r.left(); x <= r.right(); x += step) {
            ++samples;
            const QPoint s = origin + QPoint(x, y);
            if (shot.rect().contains(s) && similar(shot.pixel(s), reference.pixel(x, y), tolerance))
                ++matches;
        }
    }
    // An area that misses the reference gives no samples, and so 0 instead of a division by zero.
    return samples ? double(matches) / samples : 0.0;
}

std::optional<QPoint> locate(const QImage &shot, QPoint expected, int radius, const QImage &reference,
                             const QRect &area, double minFraction)
{
    // Ring by ring outwards, so that among equal matches (a plain picture) the expected place wins.
    std::optional<QPoint> best;
    double bestFraction = minFraction;
    for (int ring = 0; ring <= radius; ++ring) {
        for (int dy = -ring; dy <= ring; ++dy) {
            for (int dx = -ring; dx <= ring; ++dx) {
                // Only the border of the square is new: at ring 2 that is 16 of the 25 offsets,
                // the inner 9 having been tried at rings 0 and 1.
                if (std::max(std::abs(dx), std::abs(dy)) != ring)
                    continue;
                const QPoint origin = expected + QPoint(dx, dy);
                const double fraction = matchFraction(shot, origin, reference, area);
                // The first hit may just equal minFraction, a later one must beat the best so far.
                // With 0.9 asked for, an origin at 0.9 is taken, a second at 0.9 is passed over,
                // and one at 0.95 replaces it.
                if (fraction > bestFraction || (!best && fraction >= bestFraction)) {
                    bestFraction = fraction;
                    best = origin;
                }
            }
        }
    }
    return best;
}

QList<Blob> differingBlobs(const QImage &shot, const QImage &reference, const std::function<bool(QPoint)> &include,
                           int threshold)
{
    // Both rectangles start at (0, 0), so x and y of the overlap serve directly as pixel positions
    // in either image.
    const QRect area = shot.rect() & reference.rect();
    const int w = area.width();
    const int h = area.height();
    std::vector<char> differs(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (include({x, y}) && !similar(shot.pixel(x, y), reference.pixel(x, y), threshold))
                differs[size_t(y) * w + x] = 1;
        }
    }

    QList<Blob> blobs;
    std::vector<QPoint> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!differs[size_t(y) * w + x])
                continue;
            Blob blob;
            blob.bounds = QRect(x, y, 1, 1);
            // A pixel is cleared when it goes on the stack, not when it comes off, so it is
            // counted once however many neighbours reach it.
            differs[size_t(y) * w + x] = 0;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++blob.pixels;
                blob.bounds |= QRect(p, QSize(1, 1));
                for (int ny = p.y() - 1; ny <= p.y() + 1; ++ny) {
                    for (int nx = p.x() - 1; nx <= p.x() + 1; ++nx) {
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !differs[size_t(ny) * w + nx])
                            continue;
                        differs[size_t(ny) * w + nx] = 0;
                        stack.push_back({nx, ny});
                    }
                }
            }
            blobs.append(blob);
        }
    }
    return blobs;
}

double whiteEdgeShare(const QImage &client, const QRect &button)
{
    constexpr int Corner = 5; // the rounded corners are left out
    int white = 0, all = 0;
    for (int y : {button.top(), button.bottom()}) {
        // Each edge gives its width less 10 samples, so a button must be at least 11 px wide for
        // the share to have a divisor.
        for (int x = button.left() + Corner; x <= button.right() - Corner; ++x) {
            ++all;
            white += similar(client.pixel(x, y), qRgb(255, 255, 255), 16);
        }
    }
    return double(white) / all;
}

int outlinedButton(const QImage &client)
{
    const auto &buttons = layout::ScaleButtons;
    int shown = -1;
    for (int i = 0; i < int(buttons.size()); ++i) {
        const double share = whiteEdgeShare(client, buttons[i].rect);
        // From 0.9 up a button counts as outlined, up to 0.1 as plain. A share between the two, or
        // a second outlined button, makes the whole reading -1.
        if (share >= 0.9) {
            if (shown >= 0)
                return -1;
            shown = i;
        } else if (share > 0.1) {
            return -1; // half drawn
        }
    }
    return shown;
}

namespace {
constexpr int AmberTolerance = 6; // the mark is drawn exact; a compositor may round a little

bool amber(QRgb pixel)
{
    return similar(pixel, FocusMarkAmber, AmberTolerance);
}
} // namespace

int markPixels(const QImage &shot, const QImage &reference, const QRect &area)
{
    const QRect r = area & shot.rect() & reference.rect();
    int found = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            found += amber(shot.pixel(x, y)) && !amber(reference.pixel(x, y));
    }
    return found;
}

bool showsFocusMark(const QImage &shot, const QRect &mark)
{
    // A side shorter than 4 px has fewer than two pixels between its corners, too few to show an
    // alternation.
    if (!shot.rect().contains(mark) || mark.width() < 4 || mark.height() < 4)
        return false;
    // Each side without its corners, where the dots of two sides meet as they come.
    const auto dotted = [&](QPoint from, QPoint step, int length) {
        // Either colour may come first, since only the change from one pixel to the next is
        // tested. A side of 6 px compares positions 1 to 4: amber, plain, amber, plain passes, and
        // so does the reverse.
        bool lit = amber(shot.pixel(from + step));
        for (int i = 2; i < length - 1; ++i) {
            const bool next = amber(shot.pixel(from + step * i));
            if (next == lit)
                return false;
            lit = next;
        }
        return true;
    };
    return dotted(mark.topLeft(), {1, 0}, mark.width()) && dotted(mark.bottomLeft(), {1, 0}, mark.width())
           && dotted(mark.topLeft(), {0, 1}, mark.height()) && dotted(mark.topRight(), {0, 1}, mark.height());
}

QString markedControl(const QImage &client, const QImage &picture, std::span<const layout::Control> controls)
{
    const int everywhere = markPixels(client, picture, client.rect());
    if (everywhere == 0)
        return QStringLiteral("none");
    QStringList found;
    for (const layout::Control &c : controls) {
        const QRect mark = layout::focusMark(c.box, client.rect());
        // The rectangle must hold as many new amber pixels as the whole client area, so a single
        // stray one elsewhere rules the control out.
        if (showsFocusMark(client, mark) && markPixels(client, picture, mark) == everywhere)
            found << QLatin1String(c.name);
    }
    // Two controls that both pass leave the answer as open as none does; either way the pixel
    // count is returned in place of a name.
    return found.size() == 1 ? found.first() : QStringLiteral("%1 amber pixels, no one mark").arg(everywhere);
}

} // namespace screenimage
