// A built-in picture decoded ahead, on a thread of its own, is the picture decoded on demand;
// what cannot be decoded ahead is decoded on demand.
#include "pictures.h"

#include <QtTest>

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void prefetchedPictureIsTheSame_data();
    void prefetchedPictureIsTheSame();
    void whatCannotBePrefetchedLoadsAsEver();
};

namespace {
QImage decodedByQt(const char *path)
{
    return QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_RGB32);
}
} // namespace

void TestPictures::prefetchedPictureIsTheSame_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : {pictures::main::Skin, pictures::msg::Background, pictures::zoom::Surface})
        QTest::newRow(path) << QString::fromLatin1(path);
}

// Each row can prefetch only once the previous row's load() took its picture.
void TestPictures::prefetchedPictureIsTheSame()
{
    QFETCH(QString, path);
    const QByteArray name = path.toLatin1();
    QVERIFY(pictures::prefetch(name.constData()));
    QVERIFY(!pictures::prefetch(pictures::main::Image3)); // one at a time
    const QImage loaded = pictures::load(name.constData()).toImage();
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    QCOMPARE(loaded, decodedByQt(name.constData()));
}

void TestPictures::whatCannotBePrefetchedLoadsAsEver()
{
    // Not a JPEG: the decoding ahead fails, and load() decodes it as any other.
    QVERIFY(pictures::prefetch(pictures::main::Planet1));
    QCOMPARE(pictures::load(pictures::main::Planet1).toImage(),
             QImage(QString::fromLatin1(pictures::main::Planet1)).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // No such picture: nothing starts, and load() reports it.
    QVERIFY(!pictures::prefetch(":/main/none.jpg"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, pictures::load(":/main/none.jpg"));
    // A picture prefetched and never loaded holds nothing up at exit.
    QVERIFY(pictures::prefetch(pictures::main::Image4));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
