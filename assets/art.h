#pragma once
// The art program: draws every built-in picture at build time. Each function
// writes its window's pictures into a subfolder of dir and throws on failure.
#include <QString>

namespace art {

// At scale 2 every picture is drawn at twice its size for screens with twice the pixel
// density, and named as Qt looks for it there: skin@2x.jpg beside skin.jpg.
void drawMainPictures(const QString &dir, int scale = 1);     // main/
void drawMessagePictures(const QString &dir, int scale = 1);  // msg/
void drawCloseUpPictures(const QString &dir, int scale = 1);  // zoom/
void drawIcons(const QString &dir);            // icons/orrery-N.png, the application icon

// "skin.jpg" at scale 1, "skin@2x.jpg" at scale 2.
inline QString scaledName(const QString &name, int scale)
{
    if (scale == 1)
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    return name.left(dot) + QStringLiteral("@%1x").arg(scale) + name.mid(dot);
}

} // namespace art
