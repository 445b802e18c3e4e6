#include "pictures.h"

#include <QGuiApplication>

#include <stdexcept>
#include <string>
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

} // namespace

QPixmap pictures::load(const char *path)
{
    const QString name = QString::fromLatin1(path);
    if (denseScreen()) {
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
    for (const QString &name : iconNames())
        icon.addPixmap(QPixmap(name));
    return icon;
}
