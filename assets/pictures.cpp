#include "pictures.h"

#include <stdexcept>

QPixmap pictures::load(const char *path)
{
    QPixmap pixmap(QString::fromLatin1(path));
    if (pixmap.isNull())
        throw std::runtime_error(std::string("cannot decode built-in picture ") + path);
    return pixmap;
}
