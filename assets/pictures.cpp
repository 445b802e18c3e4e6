#include "pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QResource>

#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Qt's naming of the version for screens of twice the pixel density: skin.jpg -> skin@2x.jpg.
QString doubleSizeName(const QString &path)
{
    const qsizetype dot = path.lastIndexOf('.');
    return path.left(dot) + QLatin1String("@2x") + path.mid(dot);
}

// Any screen denser than 1x gets the 2x pictures: Qt reduces them where it must, which looks
// better than enlarging the 1x ones.
bool denseScreen()
{
    return qGuiApp && qGuiApp->devicePixelRatio() > 1.0;
}

std::vector<QString> iconNames()
{
    std::vector<QString> names;
    for (int size : {ORRERY_WINDOW_ICON_SIZES})
        names.push_back(QStringLiteral(":/icons/orrery-%1.png").arg(size));
    return names;
}

// Qt's image readers are reentrant: what preload() starts decodes on its own thread.
std::future<std::map<QString, QImage>> g_decoding;
std::map<QString, QImage> g_decoded;

QImage decoded(const QString &name)
{
    if (g_decoding.valid())
        g_decoded = g_decoding.get();
    auto found = g_decoded.extract(name);
    return found ? std::move(found.mapped()) : QImage(name);
}

} // namespace

void pictures::preload(std::initializer_list<const char *> paths)
{
    std::vector<QString> names;
    for (const char *path : paths)
        names.push_back(QString::fromLatin1(path));
    try {
        g_decoding = std::async(std::launch::async, [names = std::move(names), dense = denseScreen()] {
            // Under the name load() asks for first: the 2x version where load() wants it and
            // there is one.
            std::map<QString, QImage> images;
            for (const QString &name : iconNames())
                images.emplace(name, QImage(name));
            for (const QString &name : names) {
                const QString name2x = doubleSizeName(name);
                QImage image2x = dense ? QImage(name2x) : QImage();
                if (!image2x.isNull())
                    images.emplace(name2x, std::move(image2x));
                else
                    images.emplace(name, QImage(name));
            }
            return images;
        });
    } catch (const std::system_error &) {
        // No thread to be had: each picture is decoded when it is asked for.
    }
}

QPixmap pictures::load(const char *path)
{
    const QString name = QString::fromLatin1(path);
    if (denseScreen()) {
        QPixmap pixmap = QPixmap::fromImage(decoded(doubleSizeName(name)));
        if (!pixmap.isNull()) {
            pixmap.setDevicePixelRatio(2.0);
            return pixmap;
        }
    }
    QPixmap pixmap = QPixmap::fromImage(decoded(name));
    if (pixmap.isNull())
        throw std::runtime_error(std::string("cannot decode built-in picture ") + path);
    return pixmap;
}

QIcon pictures::applicationIcon()
{
    QIcon icon;
    for (const QString &name : iconNames())
        icon.addPixmap(QPixmap::fromImage(decoded(name)));
    return icon;
}
