// The close-up window of the real program in a real X server: opened and closed by
// double-clicks on the planet icon, modal while up or minimised, its close box ending
// the program.
#include "layout.h"
#include "pictures.h"
#include "programdriver.h"
#include "screenimage.h"
#include "xdriver.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

using namespace layout;

} // namespace

class CloseUpE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void doubleClickOpensCentredAnimatedWindow();
    void ownIconClosesAndReopensTheSameWindow();
    void singleClickOpensNothing();
    void closeByWindowManagerGoesBack();
    void escapeGoesBack();
    void minimisedItComesBackAtAClickOnTheMainWindow();
    void isAWindowOfItsOwnToWindowManagers();
    void closeBoxEndsTheProgram();

private:
    bool launch();
    bool open();
    bool shows(const ProgramDriver::Window &w) const { return xdriver::windowInfo(w.id).viewable; }
    int outlined() const { return screenimage::outlinedButton(m_program->grabClient(m_program->mainWindow())); }
    // Waits for a change of the main window's date, so that a click made before has been
    // handled if it was going to be.
    bool clockMovesOn();

    QImage m_skin;
    QImage m_background;
    std::unique_ptr<ProgramDriver> m_program;
    ProgramDriver::Window m_zoom;
    QString m_failure;
};

void CloseUpE2E::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_skin = pictures::load(pictures::main::Skin).toImage().convertToFormat(QImage::Format_RGB32);
    m_background = pictures::load(pictures::zoom::Background).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(m_background.size(), QSize(800, 600));
}

void CloseUpE2E::cleanup()
{
    m_program.reset();
    m_zoom = {};
}

bool CloseUpE2E::launch()
{
    m_program = std::make_unique<ProgramDriver>(QStringLiteral(ORRERY_BINARY));
    const bool ready = m_program->startPastWelcome(m_skin);
    m_failure = m_program->error();
    return ready;
}

// Double-clicks the main window's planet icon and waits until the close-up is painted.
bool CloseUpE2E::open()
{
    const QList<xdriver::WindowId> before = xdriver::visibleWindows(m_program->pid());
    if (!m_program->doubleClick(m_program->mainWindow(), Planet4Icon)) {
        m_failure = QStringLiteral("cannot double-click");
        return false;
    }
    if (!m_zoom.isValid()) {
        m_zoom = m_program->waitForNewWindow(MainSize, MainFrame, before);
    } else if (!xdriver::waitFor([&] { return shows(m_zoom); }, ProgramDriver::WaitTimeoutMs)) {
        m_failure = QStringLiteral("the close-up did not come back");
        return false;
    }
    if (!m_zoom.isValid()) {
        m_failure = QStringLiteral("no close-up window came up");
        return false;
    }
    const bool painted = m_program->waitUntilShowing(m_zoom, m_background, ZoomTopBar, 0.9);
    m_failure = m_program->error();
    return painted;
}

bool CloseUpE2E::clockMovesOn()
{
    const ProgramDriver::Window main = m_program->mainWindow();
    const QImage date = m_program->grabClient(main).copy(DateLabels);
    return xdriver::waitFor([&] { return m_program->grabClient(main).copy(DateLabels) != date; },
                            ProgramDriver::WaitTimeoutMs);
}

void CloseUpE2E::doubleClickOpensCentredAnimatedWindow()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY2(open(), qPrintable(m_failure));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(xdriver::windowInfo(m_zoom.id).geometry,
             QRect(QPoint((screen.width() - 800) / 2, (screen.height() - 600) / 2), MainSize));
    QVERIFY(xdriver::undecorated(m_zoom.id));
    QVERIFY(!xdriver::property(m_zoom.id, "_NET_WM_STATE").contains("SKIP_TASKBAR"));

    // The planet turns: its box shows something else between two looks.
    const QImage first = m_program->grabClient(m_zoom).copy(ZoomPlanetBox);
    QVERIFY2(xdriver::waitFor([&] { return m_program->grabClient(m_zoom).copy(ZoomPlanetBox) != first; },
                              ProgramDriver::WaitTimeoutMs),
             "the planet box stands still");
}

// Its own icon hides it and hands control back to the main window; the next double-click
// shows the same window in the same place.
void CloseUpE2E::ownIconClosesAndReopensTheSameWindow()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY2(open(), qPrintable(m_failure));
    const QRect placed = xdriver::windowInfo(m_zoom.id).geometry;
    const xdriver::WindowId first = m_zoom.id;

    for (int round = 0; round < 2; ++round) {
        QVERIFY(m_program->doubleClick(m_zoom, Planet4Icon));
        QTRY_VERIFY_WITH_TIMEOUT(!shows(m_zoom), ProgramDriver::WaitTimeoutMs);
        QVERIFY(m_program->waitUntilShowing(m_program->mainWindow(), m_skin, MainClient, 0.75));
        const int chosen = round == 0 ? Seconds : Days;
        QVERIFY(m_program->click(m_program->mainWindow(), ScaleButtons[chosen].rect.center()));
        QTRY_COMPARE_WITH_TIMEOUT(outlined(), chosen, ProgramDriver::WaitTimeoutMs);

        QVERIFY2(open(), qPrintable(m_failure));
        QCOMPARE(m_zoom.id, first);
        QCOMPARE(xdriver::windowInfo(m_zoom.id).geometry, placed);
    }
}

// A close from the task bar or the window manager's keys goes back to the main window, as the
// window's own icon does: only the main window's close ends the program.
void CloseUpE2E::closeByWindowManagerGoesBack()
{
    if (!xdriver::hasWindowManager())
        QSKIP("without a window manager nothing closes a window but the program");
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY2(open(), qPrintable(m_failure));
    QVERIFY(xdriver::closeByWindowManager(m_zoom.id));
    QTRY_VERIFY_WITH_TIMEOUT(!shows(m_zoom), ProgramDriver::WaitTimeoutMs);
    QVERIFY(m_program->waitUntilShowing(m_program->mainWindow(), m_skin, MainClient, 0.75));
    // The window manager hands the focus back before it lets clicks through (mutter, busy,
    // swallows a click that comes sooner).
    QTRY_VERIFY_WITH_TIMEOUT(xdriver::isActive(m_program->mainWindow().id), ProgramDriver::WaitTimeoutMs);
    QVERIFY(m_program->click(m_program->mainWindow(), ScaleButtons[Seconds].rect.center()));
    QTRY_COMPARE_WITH_TIMEOUT(outlined(), int(Seconds), ProgramDriver::WaitTimeoutMs);
    QCOMPARE(m_program->process().state(), QProcess::Running);
}

// The close-up takes the keyboard as it comes up: Escape goes back as its icon does.
void CloseUpE2E::escapeGoesBack()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY2(open(), qPrintable(m_failure));
    QVERIFY(xdriver::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(!shows(m_zoom), ProgramDriver::WaitTimeoutMs);
    QCOMPARE(m_program->process().state(), QProcess::Running);
}

void CloseUpE2E::singleClickOpensNothing()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY(m_program->click(m_program->mainWindow(), Planet4Icon));
    QVERIFY(clockMovesOn());
    QVERIFY(clockMovesOn());
    QCOMPARE(xdriver::visibleWindows(m_program->pid()).size(), 1);
}

// Minimised, the close-up leaves the main window in view but still blocked: a click there
// acts on nothing and brings the close-up back, restored. Closed, it gives the main window back.
void CloseUpE2E::minimisedItComesBackAtAClickOnTheMainWindow()
{
    if (!xdriver::hasWindowManager())
        QSKIP("without a window manager nothing minimises");
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY2(open(), qPrintable(m_failure));
    QVERIFY(m_program->click(m_zoom, MinimiseGlyph));
    // Some compositing window managers keep a minimised window mapped, for their overviews.
    QTRY_VERIFY_WITH_TIMEOUT(xdriver::isMinimized(m_zoom.id), ProgramDriver::WaitTimeoutMs);
    const ProgramDriver::Window main = m_program->mainWindow();
    QVERIFY(m_program->waitUntilShowing(main, m_skin, MainClient, 0.75));

    QVERIFY(clockMovesOn()); // the bodies and the clock run on behind it
    QVERIFY(clockMovesOn());

    QVERIFY(m_program->click(main, ScaleButtons[Seconds].rect.center()));
    QTRY_VERIFY_WITH_TIMEOUT(shows(m_zoom) && !xdriver::isMinimized(m_zoom.id) && xdriver::isActive(m_zoom.id),
                             ProgramDriver::WaitTimeoutMs);
    QVERIFY(m_program->waitUntilShowing(m_zoom, m_background, ZoomTopBar, 0.9));
    QVERIFY(m_program->doubleClick(m_zoom, Planet4Icon));
    QTRY_VERIFY_WITH_TIMEOUT(!shows(m_zoom), ProgramDriver::WaitTimeoutMs);
    QCOMPARE(outlined(), int(Days)); // the click that brought the close-up back chose nothing
    QVERIFY(m_program->click(main, ScaleButtons[Seconds].rect.center()));
    QTRY_COMPARE_WITH_TIMEOUT(outlined(), int(Seconds), ProgramDriver::WaitTimeoutMs);
}

// A window with its own task-bar entry that window managers let the user minimise: neither
// modal nor transient to them (the program keeps the main window blocked itself), with the
// application's title and icon.
void CloseUpE2E::isAWindowOfItsOwnToWindowManagers()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY2(open(), qPrintable(m_failure));
    QVERIFY(xdriver::property(m_zoom.id, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_NORMAL"));
    QVERIFY(!xdriver::property(m_zoom.id, "WM_TRANSIENT_FOR").contains("window id"));
    QVERIFY(!xdriver::property(m_zoom.id, "_NET_WM_STATE").contains("MODAL"));
    QVERIFY(!xdriver::property(m_zoom.id, "_NET_WM_STATE").contains("SKIP_TASKBAR"));
    QVERIFY(xdriver::property(m_zoom.id, "_NET_WM_NAME").contains("\"Orrery"));
    const QString icon = ProgramDriver::iconProblem(m_zoom);
    QVERIFY2(icon.isEmpty(), qPrintable(icon));
}

void CloseUpE2E::closeBoxEndsTheProgram()
{
    QVERIFY2(launch(), qPrintable(m_failure));
    QVERIFY2(open(), qPrintable(m_failure));
    QVERIFY(m_program->click(m_zoom, CloseGlyph));
    QVERIFY2(m_program->waitForExit(), "the program still runs");
    QCOMPARE(m_program->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->process().exitCode(), 0);
    QCOMPARE(m_program->process().readAllStandardError(), QByteArray());
}

QTEST_MAIN(CloseUpE2E)
#include "tst_e2e_closeup.moc"
