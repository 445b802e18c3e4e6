// The real program on a screen of twice the pixel density (QT_SCALE_FACTOR=2 in a large
// X server, run through tools/with-x.sh with ORRERY_SCREEN): its windows keep their
// logical layout, and every picture is drawn from its @2x version, pixel for pixel,
// not enlarged from the 1x one.
#include "layout.h"
#include "pictures.h"
#include "programdriver.h"
#include "screenimage.h"
#include "xdriver.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

using namespace layout;

constexpr int PixelRatio = 2;
const QSize MainPixels = MainSize * PixelRatio;
constexpr int MainFramePixels = MainFrame * PixelRatio;
const QSize MessagePixels = MessageSize * PixelRatio;

QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// The @2x version of a built-in picture as the program decodes it.
QImage doubleSize(QString name)
{
    name.insert(name.lastIndexOf('.'), QLatin1String("@2x"));
    return rgb(QImage(name));
}

// The area of a 1x picture as an enlarged 1x picture would show it: every pixel a 2 x 2 block.
QImage enlarged(const QImage &picture, const QRect &area)
{
    return picture.copy(area).scaled(area.size() * PixelRatio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The share of pixels of two equal-sized images within two levels of each other.
double agreement(const QImage &shot, const QImage &reference)
{
    return screenimage::matchFraction(shot, {0, 0}, reference, reference.rect(), 1, 2);
}
constexpr double Same = 0.99;           // the same picture, as the screen shows it
constexpr double MostlyDifferent = 0.75; // even a smooth picture's 2x version differs in over a quarter

QRect scaled(const QRect &r)
{
    return {r.topLeft() * PixelRatio, r.size() * PixelRatio};
}

} // namespace

class HiDpiE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void windowsKeepTheirLogicalSizeAndAreCentred();
    void picturesAreDrawnFromTheirDoubleSizeVersions_data();
    void picturesAreDrawnFromTheirDoubleSizeVersions();

private:
    std::unique_ptr<ProgramDriver> m_program;
    ProgramDriver::Window m_main;
    ProgramDriver::Window m_message;
};

void HiDpiE2E::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    if (screen.width() < MainPixels.width() || screen.height() < MainPixels.height())
        QSKIP(qPrintable(QStringLiteral("the screen (%1x%2) is smaller than the main window at scale 2; "
                                        "run under tools/with-x.sh with ORRERY_SCREEN=2048x1536x24")
                             .arg(screen.width())
                             .arg(screen.height())));

    m_program = std::make_unique<ProgramDriver>(QStringLiteral(ORRERY_BINARY));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(PixelRatio));
    m_program->process().setProcessEnvironment(env);
    QVERIFY2(m_program->start(MainPixels, MainFramePixels), qPrintable(m_program->error()));
    m_main = m_program->mainWindow();
    m_message = m_program->waitForNewWindow(MessagePixels, 0, {m_main.id});
    QVERIFY2(m_message.isValid(), "no message window of 600 x 200 px came up");
}

// Qt scales the 800 x 600 window to 1600 x 1200 px; centring works in the same logical units.
void HiDpiE2E::windowsKeepTheirLogicalSizeAndAreCentred()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const auto &[window, size] : {std::pair{m_main, MainPixels}, std::pair{m_message, MessagePixels}}) {
        const QRect outer = xdriver::windowInfo(window.id).geometry;
        QCOMPARE(outer.size(), size);
        const QPoint offCentre = outer.center() - screen.center();
        QVERIFY2(std::abs(offCentre.x()) <= PixelRatio && std::abs(offCentre.y()) <= PixelRatio,
                 qPrintable(QStringLiteral("window at %1,%2 is not centred").arg(outer.x()).arg(outer.y())));
    }
}

void HiDpiE2E::picturesAreDrawnFromTheirDoubleSizeVersions_data()
{
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPoint>("at");  // the picture's top-left in the client area, 1x
    QTest::addColumn<QRect>("area"); // in the picture, 1x

    const QString skin(pictures::main::Skin);
    // Bare background, clear of every element and of the message window in front.
    QTest::newRow("skin: machinery") << false << skin << QPoint() << SkinMachinery;
    QTest::newRow("skin: portrait plate") << false << skin << QPoint() << SkinPortraitPlate;
    QTest::newRow("skin: bottom plate") << false << skin << QPoint() << SkinBottomPlate;
    QTest::newRow("portrait element") << false << QString(pictures::main::Image4) << Portrait.topLeft()
                                      << QRect(QPoint(), Portrait.size());
    QTest::newRow("message: button row") << true << QString(pictures::msg::Background) << QPoint() << MessageButtonRow;
}

// On the screen the area is the @2x picture, pixel for pixel; an enlarged 1x picture would
// show visibly different, blockier pixels there.
void HiDpiE2E::picturesAreDrawnFromTheirDoubleSizeVersions()
{
    QFETCH(bool, message);
    QFETCH(QString, picture);
    QFETCH(QPoint, at);
    QFETCH(QRect, area);

    const QImage sharp = doubleSize(picture);
    const QImage plain = rgb(QImage(picture));
    QCOMPARE(sharp.size(), plain.size() * PixelRatio);
    const QImage sharpArea = sharp.copy(scaled(area));
    const QImage enlargedArea = enlarged(plain, area);
    // The two candidates themselves differ: otherwise the test could not tell them apart.
    // The two candidates differ: an enlarged 1x picture could not pass for the @2x one.
    QVERIFY(agreement(enlargedArea, sharpArea) <= MostlyDifferent);

    const ProgramDriver::Window window = message ? m_message : m_main;
    QImage shown;
    double match = 0;
    xdriver::waitFor(
        [&] {
            shown = rgb(m_program->grabClient(window)).copy(scaled(area.translated(at)));
            match = agreement(shown, sharpArea);
            return match >= Same;
        },
        ProgramDriver::WaitTimeoutMs);
    QVERIFY2(match >= Same, qPrintable(QStringLiteral("only %1% of the area is the @2x picture").arg(match * 100)));
    const double asEnlarged = agreement(shown, enlargedArea);
    QVERIFY2(asEnlarged <= MostlyDifferent,
             qPrintable(QStringLiteral("%1% of the area is an enlarged 1x picture").arg(asEnlarged * 100)));
}

QTEST_MAIN(HiDpiE2E)
#include "tst_e2e_hidpi.moc"
