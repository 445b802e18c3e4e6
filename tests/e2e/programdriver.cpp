/*
 * Runs the program under test as a child process and works it through the X server the way a user
 * would. Windows are recognised by process id and outer size, and client coordinates are turned
 * into screen positions with the geometry the server reports at that moment. start() comes first,
 * because it finds the main window that later steps exclude, click or compare. The keyboard path
 * has an order too: startAtGreeting() stores the greeting, answerGreetingByKey() closes it, and
 * openCloseUpByKeys() types into the main window that then has the focus.
 */
#include "programdriver.h"
#include "layout.h"
#include "pictures.h"
#include "screenimage.h"

#include <algorithm>

using layout::MessageOk;
using layout::MessageSize;

ProgramDriver::ProgramDriver(const QString &binary) : m_binary(binary) {}

ProgramDriver::~ProgramDriver()
{
    // Ends the child while m_process is still whole; QProcess warns when it is destroyed with its
    // process running.
    stop();
}

// Returns false in every case, so a caller can record the reason and give up in one expression. A
// later reason replaces an earlier one.
bool ProgramDriver::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool ProgramDriver::start(QSize mainSize, int mainFrame, int timeoutMs)
{
    m_error.clear();
    m_process.start(m_binary, {});
    if (!m_process.waitForStarted(timeoutMs))
        return fail(QStringLiteral("cannot start %1: %2").arg(m_binary, m_process.errorString()));
    // The time limit applies to each wait separately: with 60000 ms, start() can take up to about
    // two minutes before it gives up.
    return waitForMainWindow(mainSize, mainFrame, timeoutMs);
}

bool ProgramDriver::startPastWelcome(const QImage &skin)
{
    // The chain stops at the first step that fails, so error() keeps the reason that step
    // recorded.
    return start(layout::MainSize, layout::MainFrame) && dismissMessage()
           && waitUntilShowing(m_main, skin, layout::MainClient, 0.75);
}

bool ProgramDriver::waitForMainWindow(QSize mainSize, int mainFrame, int timeoutMs)
{
    m_main = findWindow(mainSize, mainFrame, {}, timeoutMs);
    if (!m_main.isValid()) {
        // Reading stderr here empties the buffer, so a later read gets only newer output. It is
        // filled in last, so a percent sign in it cannot be taken for a place marker.
        return fail(QStringLiteral("no %1x%2 window within %3 ms (program %4; stderr: %5)")
                        .arg(mainSize.width())
                        .arg(mainSize.height())
                        .arg(timeoutMs)
                        .arg(m_process.state() == QProcess::Running ? QStringLiteral("running")
                                                                     : QStringLiteral("ended"))
                        .arg(QString::fromLocal8Bit(m_process.readAllStandardError())));
    }
    return true;
}

void ProgramDriver::stop()
{
    // Also covers a program that was never started.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(WaitTimeoutMs);
}

bool ProgramDriver::waitForExit(int timeoutMs)
{
    // The state is asked first because waitForFinished() returns false for a process that has
    // already ended.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

// The main window and the close-up are looked for with the same size, so only the known list tells
// them apart. On a timeout the result keeps id 0 and no error is recorded; the callers word that
// themselves.
ProgramDriver::Window ProgramDriver::findWindow(QSize size, int frame, const QList<xdriver::WindowId> &known,
                                                int timeoutMs)
{
    Window found;
    xdriver::waitFor(
        [&] {
            // Ends the wait early with nothing found, so a program that dies at start-up is
            // reported without sitting out the limit.
            if (m_process.state() != QProcess::Running)
                return true; // nothing more will come
            for (xdriver::WindowId id : xdriver::visibleWindows(pid())) {
                if (known.contains(id))
                    continue;
                const xdriver::WindowInfo info = xdriver::windowInfo(id);
                if (info.viewable && info.geometry.size() == size) {
                    // The frame width is the caller's figure, carried along for clientRect(); it
                    // is not measured.
                    found = {id, frame};
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

ProgramDriver::Window ProgramDriver::waitForNewWindow(QSize size, int frame, const QList<xdriver::WindowId> &known,
                                                     int timeoutMs)
{
    return findWindow(size, frame, known, timeoutMs);
}

QRect ProgramDriver::clientRect(Window w) const
{
    const xdriver::WindowInfo info = xdriver::windowInfo(w.id);
    if (!info.exists)
        return {};
    // For example, an outer 800x600 window at (100, 50) with a frame of 4 gives a client area of
    // 792x592 at (104, 54).
    return info.geometry.adjusted(w.frame, w.frame, -w.frame, -w.frame);
}

QPoint ProgramDriver::toScreen(Window w, QPoint client) const
{
    return clientRect(w).topLeft() + client;
}

QImage ProgramDriver::grabClient(Window w) const
{
    const QRect r = clientRect(w);
    return r.isNull() ? QImage() : xdriver::grabScreen(r);
}

QImage ProgramDriver::grabOwnClient(Window w) const
{
    const QRect r = clientRect(w);
    // This rectangle is relative to the window, not the screen, so it starts just inside the
    // frame.
    return r.isNull() ? QImage() : xdriver::grabWindow(w.id, QRect(QPoint(w.frame, w.frame), r.size()));
}

bool ProgramDriver::waitUntilShowing(Window w, const QImage &background, const QRect &area, double share,
                                     int timeoutMs)
{
    double best = 0;
    const bool shown = xdriver::waitFor(
        [&] {
            const double fraction = screenimage::matchFraction(grabClient(w), {0, 0}, background, area);
            // Kept only for the failure text: if the best look matched 0.613 of the area, the
            // message says 61.3%.
            best = std::max(best, fraction);
            return fraction >= share;
        },
        timeoutMs);
    return shown || fail(QStringLiteral("the window shows at most %1% of its background").arg(best * 100, 0, 'f', 1));
}

bool ProgramDriver::click(Window w, QPoint client)
{
    return xdriver::click(toScreen(w, client));
}

bool ProgramDriver::doubleClick(Window w, QPoint client)
{
    return xdriver::doubleClick(toScreen(w, client));
}

bool ProgramDriver::drag(Window w, QPoint fromClient, QPoint toClient, int button)
{
    // Read once, so both ends of the drag are measured from the same window position.
    const QPoint origin = clientRect(w).topLeft();
    return xdriver::drag(origin + fromClient, origin + toClient, button);
}

ProgramDriver::Window ProgramDriver::waitForMessage(int timeoutMs)
{
    return findWindow(MessageSize, 0, {m_main.id}, timeoutMs);
}

bool ProgramDriver::dismissMessage(int timeoutMs)
{
    const Window message = waitForMessage(timeoutMs);
    if (!message.isValid())
        return fail(QStringLiteral("no message window came up"));
    // As a user does, once the window manager has given the message the focus: a busy one may
    // swallow a click that comes sooner (KWin).
    if (xdriver::hasWindowManager())
        xdriver::waitFor([&] { return xdriver::isActive(message.id); }, timeoutMs);
    // The wait for the focus only delays the click: its result is not used, so a message that
    // never became active is clicked all the same.
    if (!click(message, MessageOk))
        return fail(QStringLiteral("cannot click the message window"));
    const bool gone = xdriver::waitFor([&] { return !xdriver::windowInfo(message.id).viewable; }, timeoutMs);
    return gone || fail(QStringLiteral("the message window stayed up after \"ok\""));
}

bool ProgramDriver::waitUntilActive(Window w, int timeoutMs)
{
    return !xdriver::hasWindowManager() || xdriver::waitFor([&] { return xdriver::isActive(w.id); }, timeoutMs);
}

bool ProgramDriver::startAtGreeting()
{
    if (!start(layout::MainSize, layout::MainFrame))
        return false;
    m_greeting = waitForMessage();
    if (!m_greeting.isValid())
        return fail(QStringLiteral("no greeting at start-up"));
    static const QImage message = pictures::load(pictures::msg::Background).toImage().convertToFormat(QImage::Format_RGB32);
    // waitUntilShowing() has already recorded its reason, so a plain false keeps it.
    if (!waitUntilShowing(m_greeting, message, layout::MessageButtonRow, 0.9))
        return false;
    return waitUntilActive(m_greeting) || fail(QStringLiteral("the greeting does not get the keyboard"));
}

bool ProgramDriver::answerGreetingByKey()
{
    // The key is sent to no particular window, so the greeting must hold the keyboard by now,
    // which startAtGreeting() waits for.
    if (!xdriver::keys(QStringLiteral("Return"))
        || !xdriver::waitFor([&] { return !xdriver::windowInfo(m_greeting.id).viewable; }, WaitTimeoutMs))
        return fail(QStringLiteral("the greeting stayed up after Return"));
    static const QImage skin = pictures::load(pictures::main::Skin).toImage().convertToFormat(QImage::Format_RGB32);
    if (!waitUntilShowing(m_main, skin, layout::MainClient, 0.75))
        return false;
    return waitUntilActive(m_main) || fail(QStringLiteral("the main window does not get the keyboard"));
}

ProgramDriver::Window ProgramDriver::openCloseUpByKeys()
{
    // Listed before any key is sent; taken later, the list could already hold the close-up, which
    // would then be skipped as known.
    const QList<xdriver::WindowId> before = xdriver::visibleWindows(pid());
    // From the clock, where the main window starts: the checked time scale, the tools icon, the planet.
    if (!xdriver::keys(QStringLiteral("Tab Tab Tab Return"))) {
        fail(QStringLiteral("cannot type"));
        return {};
    }
    const Window zoom = waitForNewWindow(layout::MainSize, layout::MainFrame, before);
    if (!zoom.isValid()) {
        fail(QStringLiteral("no close-up after Return on the planet icon"));
        return {};
    }
    static const QImage closeUp = pictures::load(pictures::zoom::Background).toImage().convertToFormat(QImage::Format_RGB32);
    if (!waitUntilShowing(zoom, closeUp, layout::ZoomTopBar, 0.9))
        return {};
    if (!waitUntilActive(zoom)) {
        fail(QStringLiteral("the close-up does not get the keyboard"));
        return {};
    }
    return zoom;
}

QString ProgramDriver::iconProblem(Window w)
{
    const QIcon expected = pictures::applicationIcon();
    const QList<QImage> carried = xdriver::windowIcons(w.id);
    QList<QSize> sizes;
    QStringList shown;
    for (const QImage &icon : carried) {
        sizes << icon.size();
        shown << QStringLiteral("%1x%2").arg(icon.width()).arg(icon.height());
    }
    // The lists are compared in order, so a missing, extra or differently placed size counts as a
    // problem.
    if (sizes != expected.availableSizes())
        return QStringLiteral("the window carries icons of %1").arg(shown.isEmpty() ? "no size" : shown.join(' '));
    for (const QImage &icon : carried) {
        // The ratio of 1.0 keeps a 16 px icon at 16 real pixels on a scaled screen. The format is
        // fixed because images of different formats do not compare equal.
        const QImage drawn = expected.pixmap(icon.size(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        if (drawn != icon)
            return QStringLiteral("the %1 px icon is not the application's").arg(icon.width());
    }
    return {};
}
