// A built-in picture that is missing or cannot be decoded is a run-time error that names it,
// never a blank window.
#include "pictures.h"

#include <QtTest>

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void missingPictureIsAnErrorNamingIt();
    void applicationIconCarriesEverySize();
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

// The windows carry the icon at each size a window manager asks for.
void TestPictures::applicationIconCarriesEverySize()
{
    QList<QSize> sizes;
    for (int side : {16, 32, 48, 64, 128})
        sizes << QSize(side, side);
    QCOMPARE(pictures::applicationIcon().availableSizes(), sizes);
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
