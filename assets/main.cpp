// orrery-art DIR [SCALE...]: writes every picture of the program under DIR, at the given
// scales (default 1 and 2: the 1x pictures and their @2x versions for high-density screens).
// The application icon comes with scale 1.
#include "art.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<int> scales;
    bool usable = argc >= 2;
    for (int i = 2; i < argc; ++i) {
        const int scale = std::atoi(argv[i]);
        usable = usable && (scale == 1 || scale == 2);
        scales.push_back(scale);
    }
    if (!usable) {
        std::fprintf(stderr, "usage: orrery-art DIR [1|2]...\n");
        return 2;
    }
    if (scales.empty())
        scales = {1, 2};
    const QString dir = QString::fromLocal8Bit(argv[1]);
    try {
        for (const char *sub : {"main", "msg", "zoom", "icons"}) {
            if (!QDir().mkpath(dir + '/' + sub))
                throw std::runtime_error("cannot create " + (dir + '/' + sub).toStdString());
        }
        for (int scale : scales) {
            art::drawMainPictures(dir, scale);
            art::drawMessagePictures(dir, scale);
            art::drawCloseUpPictures(dir, scale);
            if (scale == 1)
                art::drawIcons(dir);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orrery-art: %s\n", e.what());
        return 1;
    }
    return 0;
}
