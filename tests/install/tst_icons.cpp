// The application icon as the art program writes it for the hicolor theme: one PNG per
// size, square at exactly that size, with a real alpha channel, a transparent
// surround and an opaque planet at the centre.
#include <QImage>
#include <QTest>

class TestIcons : public QObject
{
    Q_OBJECT
private slots:
    void iconHasItsSizeAndTransparency_data();
    void iconHasItsSizeAndTransparency();
};

void TestIcons::iconHasItsSizeAndTransparency_data()
{
    QTest::addColumn<int>("size");
    for (const QByteArray &size : QByteArray(ORRERY_ICON_SIZES).split(','))
        QTest::newRow(size.constData()) << size.toInt();
}

void TestIcons::iconHasItsSizeAndTransparency()
{
    QFETCH(int, size);
    const QString path = QStringLiteral(ORRERY_ICON_DIR "/orrery-%1.png").arg(size);
    QImage icon;
    QVERIFY2(icon.load(path, "PNG"), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    icon = icon.convertToFormat(QImage::Format_ARGB32);

    const int last = size - 1;
    for (QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        QCOMPARE(qAlpha(icon.pixel(corner)), 0);
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);

    // A drawing, not a filled square or an empty canvas: between a sixth and two thirds
    // of the pixels are opaque, and the planet is shaded, not flat.
    int opaque = 0;
    int darkest = 255 * 3, lightest = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) < 200)
                continue;
            ++opaque;
            const int sum = qRed(p) + qGreen(p) + qBlue(p);
            darkest = std::min(darkest, sum);
            lightest = std::max(lightest, sum);
        }
    }
    const double cover = double(opaque) / (size * size);
    QVERIFY2(cover > 1.0 / 6 && cover < 2.0 / 3, qPrintable(QString::number(cover)));
    QVERIFY2(lightest - darkest > 150, qPrintable(QStringLiteral("%1..%2").arg(darkest).arg(lightest)));
}

QTEST_GUILESS_MAIN(TestIcons)
#include "tst_icons.moc"
