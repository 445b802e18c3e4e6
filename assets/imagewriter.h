#pragma once
// Writes the art program's pictures in the exact formats the windows embed.
#include <QImage>
#include <QString>

namespace art {

// Baseline JPEG with every component at full resolution (no chroma subsampling),
// so that block-aligned lossless crops of it decode to identical pixels.
void saveJpeg(const QImage &image, const QString &path, int quality = 92);

// Copies the top-left width x height area of a JPEG file without re-encoding:
// the crop decodes pixel for pixel like the same area of the source.
void cropJpegLossless(const QString &sourcePath, const QString &path, int width, int height);

// GIF89a. Pixels with alpha below 128 become the one transparent colour; the
// others are reduced to at most 255 colours. Throws on any write failure.
void saveGif(const QImage &image, const QString &path);

} // namespace art
