// orrery-art DIR: writes every picture of the program under DIR.
#include "art.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orrery-art DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    try {
        for (const char *sub : {"main", "msg", "zoom"}) {
            if (!QDir().mkpath(dir + '/' + sub))
                throw std::runtime_error("cannot create " + (dir + '/' + sub).toStdString());
        }
        art::drawMainPictures(dir);
        art::drawMessagePictures(dir);
        art::drawCloseUpPictures(dir);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orrery-art: %s\n", e.what());
        return 1;
    }
    return 0;
}
