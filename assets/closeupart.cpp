// Placeholder until the real artwork lands.
#include "art.h"
#include "imagewriter.h"
#include <QImage>

void art::drawCloseUpPictures(const QString &dir)
{
    QImage bg(800, 600, QImage::Format_RGB32);
    bg.fill(QColor(50, 50, 50));
    saveJpeg(bg, dir + "/zoom/background.jpg");
    saveJpeg(bg.copy(0, 0, 700, 250), dir + "/zoom/surface.jpg");
    for (int f = 1; f <= 4; ++f)
        saveJpeg(bg.copy(0, 0, 240, 180), dir + QString("/zoom/planet%1.jpg").arg(f));
    for (int level : {0, 25, 50, 75}) {
        QImage s(50, 250, QImage::Format_ARGB32);
        s.fill(Qt::transparent);
        saveGif(s, dir + QString("/zoom/shade%1.gif").arg(level));
    }
}
