#include "pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QResource>

#include <stdexcept>
#include <string>

namespace {

// Qt's naming of the version for screens of twice the pixel density: skin.jpg -> skin@2x.jpg.
QString doubleSizeName(const QString &path)
{
    const qsizetype dot = path.lastIndexOf('.');
    return path.left(dot) + QLatin1String("@2x") + path.mid(dot);
}

} // namespace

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
    QPixmap pixmap(name);
    if (pixmap.isNull())
        throw std::runtime_error(std::string("cannot decode built-in picture ") + path);
    return pixmap;
}

QIcon pictures::applicationIcon()
{
    QIcon icon;
    for (int size : {ORRERY_WINDOW_ICON_SIZES})
        icon.addFile(QStringLiteral(":/icons/orrery-%1.png").arg(size), QSize(size, size));
    return icon;
}
