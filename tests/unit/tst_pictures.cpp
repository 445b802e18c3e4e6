// A built-in picture that is missing or cannot be decoded is a run-time error that names it,
// never a blank window.
#include "pictures.h"

#include <QtTest>

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void missingPictureIsAnErrorNamingIt();
    void preloadedPicturesAreTheSamePictures();
};

void TestPictures::missingPictureIsAnErrorNamingIt()
{
    QCOMPARE(pictures::load(pictures::main::Planet1).size(), QSize(48, 48));
    try {
        pictures::load(":/main/none.jpg");
        QFAIL("no error");
    } catch (const std::runtime_error &e) {
        QVERIFY2(QByteArray(e.what()).contains(":/main/none.jpg"), e.what());
    }
}

// What a thread decoded ahead is exactly what load() decodes itself; what it missed, or a
// second load of the same picture, is still decoded, and a missing picture is still an error.
void TestPictures::preloadedPicturesAreTheSamePictures()
{
    const QImage skin = pictures::load(pictures::main::Skin).toImage();
    const QImage planet = pictures::load(pictures::main::Planet4).toImage();
    pictures::preload({pictures::main::Skin, pictures::main::Planet4, ":/main/none.jpg"});
    QCOMPARE(pictures::load(pictures::main::Skin).toImage(), skin);
    QCOMPARE(pictures::load(pictures::main::Skin).toImage(), skin);
    QCOMPARE(pictures::load(pictures::main::Planet4).toImage(), planet);
    QCOMPARE(pictures::load(pictures::main::Image3).size(), QSize(95, 82));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, pictures::load(":/main/none.jpg"));
    QList<QSize> sizes;
    for (int side : {16, 32, 48, 64, 128})
        sizes << QSize(side, side);
    QCOMPARE(pictures::applicationIcon().availableSizes(), sizes);
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
