// Placeholder until the real artwork lands.
#include "art.h"
#include "imagewriter.h"
#include <QImage>

void art::drawMainPictures(const QString &dir)
{
    auto plain = [](int w, int h, QColor c) { QImage i(w, h, QImage::Format_ARGB32); i.fill(c); return i; };
    saveJpeg(plain(800, 600, QColor(40, 40, 44)), dir + "/main/skin.jpg");
    saveJpeg(plain(257, 84, QColor(30, 40, 50)), dir + "/main/image5.jpg");
    saveJpeg(plain(96, 87, QColor(20, 20, 20)), dir + "/main/image4.jpg");
    saveJpeg(plain(95, 82, QColor(20, 40, 20)), dir + "/main/image3.jpg");
    saveGif(plain(48, 48, QColor(30, 90, 40)), dir + "/main/planet1.gif");
    saveGif(plain(47, 49, QColor(140, 70, 40)), dir + "/main/planet4.gif");
}
