#include "pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QResource>

#include <csetjmp>
#include <cstdio> // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

// Decodes JPEG data into QImage::Format_RGB32 pixels (malloc'd), or returns null. Decoded as
// Qt's own reader does, so the pixels are the same.
uchar *decodeJpeg(const uchar *data, size_t size, int *width, int *height)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOut;
    error.manager.output_message = [](j_common_ptr) {}; // a warning changes nothing here
    uchar *volatile pixels = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Format_RGB32 is 0xffRRGGBB in native order; the 'A' of these layouts is always 0xff.
    info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * 4;
    pixels = static_cast<uchar *>(std::malloc(stride * info.output_height));
    if (!pixels)
        error.manager.error_exit(reinterpret_cast<j_common_ptr>(&info));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + info.output_scanline * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    *width = int(info.output_width);
    *height = int(info.output_height);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// The picture being decoded ahead; the thread is joined before its result is read.
struct Prefetched
{
    std::string path;
    std::thread thread;
    uchar *pixels = nullptr; // null if the decoding failed
    int width = 0;
    int height = 0;

    ~Prefetched()
    {
        if (thread.joinable())
            thread.join();
        std::free(pixels);
    }
};

Prefetched &prefetched()
{
    static Prefetched picture;
    return picture;
}

// The prefetched picture at PATH as a pixmap, or a null pixmap.
QPixmap takePrefetched(const char *path)
{
    Prefetched &picture = prefetched();
    if (picture.path != path)
        return {};
    picture.path.clear();
    if (picture.thread.joinable())
        picture.thread.join();
    uchar *pixels = std::exchange(picture.pixels, nullptr);
    if (!pixels)
        return {};
    return QPixmap::fromImage(QImage(pixels, picture.width, picture.height, picture.width * 4,
                                     QImage::Format_RGB32, std::free, pixels));
}

// Qt's naming of the version for screens of twice the pixel density: skin.jpg -> skin@2x.jpg.
QString doubleSizeName(const QString &path)
{
    const qsizetype dot = path.lastIndexOf('.');
    return path.left(dot) + QLatin1String("@2x") + path.mid(dot);
}

} // namespace

bool pictures::prefetch(const char *path)
{
    Prefetched &picture = prefetched();
    const QResource resource(QString::fromLatin1(path));
    if (picture.thread.joinable() || !resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return false; // load() decodes it as any other
    picture.path = path;
    const uchar *data = resource.data();
    const size_t size = size_t(resource.size());
    picture.thread = std::thread([&picture, data, size] {
        picture.pixels = decodeJpeg(data, size, &picture.width, &picture.height);
    });
    return true;
}

QPixmap pictures::load(const char *path)
{
    const QString name = QString::fromLatin1(path);
    // Any screen denser than 1x gets the 2x picture: Qt reduces it where it must, which
    // looks better than enlarging the 1x one.
    if (qGuiApp && qGuiApp->devicePixelRatio() > 1.0) {
        QPixmap pixmap(doubleSizeName(name));
        if (!pixmap.isNull()) {
            pixmap.setDevicePixelRatio(2.0);
            return pixmap;
        }
    }
    QPixmap pixmap = takePrefetched(path);
    if (pixmap.isNull())
        pixmap.load(name);
    if (pixmap.isNull())
        throw std::runtime_error(std::string("cannot decode built-in picture ") + path);
    return pixmap;
}
