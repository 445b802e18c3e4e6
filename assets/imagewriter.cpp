/*
 * Encodes QImages to disk, as JPEG through libjpeg and as GIF through giflib, and trims an
 * existing JPEG without decoding it to pixels. The savers first convert the image to one fixed
 * pixel layout, so their loops can read rows without caring what the caller passed. Failures of
 * either library leave as std::runtime_error: libjpeg's through a replaced error handler, giflib's
 * through checked return codes. File handles close themselves, while the library objects are
 * released by hand on both the normal and the failing path.
 */
#include "imagewriter.h"

#include <QFile>

#include <cstdio>
#include <jpeglib.h>
#include <gif_lib.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace art {
namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Throws when fopen fails, so a caller that gets a File back holds an open one and needs no null
// check.
File openFile(const QString &path, const char *mode)
{
    File f(std::fopen(path.toLocal8Bit().constData(), mode));
    if (!f)
        throw std::runtime_error("cannot open " + path.toStdString());
    return f;
}

// libjpeg requires that error_exit does not return, and its default handler ends the process.
// Throwing hands control to the catch block of the function that was encoding.
[[noreturn]] void jpegError(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    throw std::runtime_error(std::string("jpeg: ") + message);
}

// Works on comp_info, which jpeg_set_defaults fills in, so it must run after that call. With
// factors of 1 the smallest coding unit is one 8x8 block; the default for colour is 16x16.
void fullResolution(jpeg_compress_struct &cinfo)
{
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
}

} // namespace

void saveJpeg(const QImage &image, const QString &path, int quality)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    File file = openFile(path, "wb");

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager is attached before jpeg_create_compress because creation can itself report
    // an error. jpeg_std_error fills in the handlers, so the replacement has to follow it.
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = jpegError;
    jpeg_create_compress(&cinfo);
    try {
        jpeg_stdio_dest(&cinfo, file.get());
        cinfo.image_width = JDIMENSION(rgb.width());
        cinfo.image_height = JDIMENSION(rgb.height());
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // Derives its settings from in_color_space and overwrites earlier choices, so quality,
        // sampling and Huffman optimisation are set after it.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, quality, TRUE);
        fullResolution(cinfo);
        cinfo.optimize_coding = TRUE;
        jpeg_start_compress(&cinfo, TRUE);
        // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
        while (cinfo.next_scanline < cinfo.image_height) {
            auto *row = const_cast<JSAMPLE *>(rgb.constScanLine(int(cinfo.next_scanline)));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
    } catch (...) {
        jpeg_destroy_compress(&cinfo);
        throw;
    }
    jpeg_destroy_compress(&cinfo);
}

void cropJpegLossless(const QString &sourcePath, const QString &path, int width, int height)
{
    // Opened before the target, so a missing source throws before "wb" truncates an existing file.
    // The two paths must name different files for the same reason.
    File in = openFile(sourcePath, "rb");
    File out = openFile(path, "wb");

    jpeg_decompress_struct src{};
    jpeg_compress_struct dst{};
    jpeg_error_mgr srcErr{}, dstErr{};
    src.err = jpeg_std_error(&srcErr);
    srcErr.error_exit = jpegError;
    dst.err = jpeg_std_error(&dstErr);
    dstErr.error_exit = jpegError;
    jpeg_create_decompress(&src);
    jpeg_create_compress(&dst);
    try {
        jpeg_stdio_src(&src, in.get());
        jpeg_read_header(&src, TRUE);
        if (width > int(src.image_width) || height > int(src.image_height))
            throw std::runtime_error("crop larger than " + sourcePath.toStdString());
        // These arrays belong to src, so src must stay alive until dst has been finished.
        jvirt_barray_ptr *coefficients = jpeg_read_coefficients(&src);

        // A crop anchored at the top-left corner needs no new coefficient arrays:
        // the encoder reads only the blocks its smaller size covers.
        jpeg_copy_critical_parameters(&src, &dst);
        // The copied parameters include the source's size, so the new one is set afterwards. With
        // 8x8 units a width of 257 takes 33 blocks, and the last 7 columns stay hidden.
        dst.image_width = JDIMENSION(width);
        dst.image_height = JDIMENSION(height);
        dst.optimize_coding = TRUE;
        jpeg_stdio_dest(&dst, out.get());
        jpeg_write_coefficients(&dst, coefficients);
        jpeg_finish_compress(&dst);
        jpeg_finish_decompress(&src);
    } catch (...) {
        jpeg_destroy_compress(&dst);
        jpeg_destroy_decompress(&src);
        throw;
    }
    jpeg_destroy_compress(&dst);
    jpeg_destroy_decompress(&src);
}

void saveGif(const QImage &image, const QString &path)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    const size_t n = size_t(w) * size_t(h);

    std::vector<GifByteType> red(n), green(n), blue(n), opaque(n);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            red[i] = GifByteType(qRed(line[x]));
            green[i] = GifByteType(qGreen(line[x]));
            blue[i] = GifByteType(qBlue(line[x]));
            opaque[i] = qAlpha(line[x]) >= 128;
        }
    }

    // Few colours are kept exactly; more are quantised to 255 at most. The transparent
    // colour takes the entry after the opaque ones.
    std::vector<GifColorType> palette;
    std::vector<GifByteType> indices(n);
    std::map<QRgb, GifByteType> exact;
    // Stops at the 256th distinct colour, which is enough to know that the exact palette does not
    // fit beside a transparent entry.
    for (size_t i = 0; i < n && exact.size() <= 255; ++i) {
        if (opaque[i])
            exact.emplace(qRgb(red[i], green[i], blue[i]), 0);
    }
    if (exact.size() <= 255) {
        for (auto &[rgb, index] : exact) {
            index = GifByteType(palette.size());
            palette.push_back(GifColorType{GifByteType(qRed(rgb)), GifByteType(qGreen(rgb)), GifByteType(qBlue(rgb))});
        }
        for (size_t i = 0; i < n; ++i) {
            if (opaque[i])
                indices[i] = exact[qRgb(red[i], green[i], blue[i])];
        }
    } else {
        // Holds the limit on entry and the number of colours made on return; trimming to it puts
        // the transparent index right behind them.
        int colours = 255;
        palette.resize(256);
        if (GifQuantizeBuffer(unsigned(w), unsigned(h), &colours, red.data(), green.data(), blue.data(),
                              indices.data(), palette.data()) == GIF_ERROR)
            throw std::runtime_error("gif: cannot quantise " + path.toStdString());
        palette.resize(size_t(colours));
    }
    bool anyTransparent = false;
    const auto transparent = GifByteType(palette.size());
    for (size_t i = 0; i < n; ++i) {
        if (!opaque[i]) {
            indices[i] = transparent;
            anyTransparent = true;
        }
    }
    if (anyTransparent)
        palette.push_back(GifColorType{0, 0, 0});
    // GIF colour tables have a power of two entries. Five colours, for example, give 3 bits and a
    // table padded to 8.
    int bits = 1;
    while ((size_t(1) << bits) < palette.size())
        ++bits;
    palette.resize(size_t(1) << bits, GifColorType{0, 0, 0});

    int error = 0;
    GifFileType *gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &error);
    if (!gif)
        throw std::runtime_error("gif: cannot open " + path.toStdString());
    // EGifCloseFile releases the handle even when it reports an error, so nothing may touch gif
    // after this.
    auto fail = [&](const char *what) {
        int closeError = 0;
        EGifCloseFile(gif, &closeError);
        throw std::runtime_error(std::string("gif: ") + what + " " + path.toStdString());
    };
    ColorMapObject *map = GifMakeMapObject(int(palette.size()), palette.data());
    // Selects GIF89a, which the transparency extension needs. It must precede the screen
    // descriptor, because the version is written with it.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_ERROR) {
        GifFreeMapObject(map);
        fail("cannot write header of");
    }
    // giflib keeps its own copy of the map, so this one is freed on success as well as on failure.
    GifFreeMapObject(map);
    // The extension applies to the image that follows it, so it is written before the image
    // descriptor.
    if (anyTransparent) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = transparent;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR)
            fail("cannot write transparency of");
    }
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR)
        fail("cannot write image of");
    for (int y = 0; y < h; ++y) {
        if (EGifPutLine(gif, indices.data() + size_t(y) * size_t(w), w) == GIF_ERROR)
            fail("cannot write pixels of");
    }
    // The handle is gone whatever the result, so this path throws directly instead of closing
    // again through fail.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw std::runtime_error("gif: cannot close " + path.toStdString());
    // giflib creates the file private to its owner; a picture is for everyone to read.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace art
