// Placeholder until the real artwork lands.
#include "art.h"
#include "imagewriter.h"
#include <QImage>

void art::drawMessagePictures(const QString &dir)
{
    QImage bg(300, 100, QImage::Format_RGB32);
    bg.fill(QColor(60, 60, 60));
    saveJpeg(bg, dir + "/msg/background.jpg");
    cropJpegLossless(dir + "/msg/background.jpg", dir + "/msg/frame1.jpg", 70, 100);
    for (int f = 2; f <= 4; ++f)
        saveJpeg(bg.copy(0, 0, 70, 100), dir + QString("/msg/frame%1.jpg").arg(f));
}
