/*
 * Drives and inspects windows in the X server, mostly by running xdotool, xwininfo and xprop and
 * parsing the text they print. Grabbing a window's pixels and asking for its close go over short
 * xcb connections instead. The short commands share one runner, whose failed result becomes false,
 * an empty value or a null point in the functions built on it. Each mouse or key function hands
 * xdotool a single argument list, so its steps run in order within one process. The property log
 * works differently: it keeps one xprop running for the object's lifetime and collects the output
 * whenever it is asked.
 */
#include "xdriver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace xdriver {

namespace {

QString number(qint64 n)
{
    return QString::number(n);
}

// Reads the first whole number after "label:", minus sign included, so "Width: 596" gives 596. A
// label that does not occur gives 0, which the caller cannot tell from a real 0.
int field(const QByteArray &text, const char *label)
{
    const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QRegularExpression::escape(QLatin1String(label))));
    const QRegularExpressionMatch m = re.match(QString::fromLocal8Bit(text));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

// Without --sync: xdotool waits some 15 s for a motion when the pointer is already there.
// The click that follows travels on the same connection, so it lands after the move anyway.
QStringList moveTo(QPoint p)
{
    return {QStringLiteral("mousemove"), number(p.x()), number(p.y())};
}

bool xdotool(const QStringList &args)
{
    return runCommand(QStringLiteral("xdotool"), args).ok();
}

CommandResult runCommand(const QString &program, const QStringList &args, int timeoutMs)
{
    CommandResult result;
    QProcess process;
    process.start(program, args);
    // The untouched result has finished false and exit code -1, so ok() is false for a program
    // that could not be started as well as for one that overran.
    if (!process.waitForStarted(timeoutMs))
        return result;
    // Closing the input gives a helper that reads it an end of file at once, where it would
    // otherwise wait until the limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        // The second wait lets the killed process end before the QProcess is destroyed. Whatever
        // it had printed is dropped.
        process.kill();
        process.waitForFinished(timeoutMs);
        return result;
    }
    // A crash also ends the process, but leaves finished false, so its exit code cannot pass for
    // success.
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs, int intervalMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The condition is tested before the deadline, so it runs at least once even with a limit
        // of 0, and once more after the last sleep.
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        // processEvents() returns as soon as no event is pending, so the sleep after it is what
        // keeps the loop from spinning. The events must run here, because conditions may depend on
        // them, such as output arriving from a QProcess.
        QCoreApplication::processEvents(QEventLoop::AllEvents, intervalMs);
        QThread::msleep(intervalMs);
    }
}

QImage grabScreen(const QRect &area)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Only a null rectangle, the default argument, stands for the whole screen.
    const QRect r = area.isNull() ? screen->geometry() : area;
    return screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage grabWindow(WindowId window, const QRect &area)
{
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> c(xcb_connect(nullptr, nullptr),
                                                                            xcb_disconnect);
    if (xcb_connection_has_error(c.get()))
        return {};
    // The reply is allocated by xcb with malloc and belongs to the caller, hence std::free. A
    // request the server refuses, for example for an area reaching outside the window, gives a
    // null reply and so a null image.
    const std::unique_ptr<xcb_get_image_reply_t, void (*)(void *)> reply(
        xcb_get_image_reply(c.get(),
                            xcb_get_image(c.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window), int16_t(area.x()),
                                          int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
                            nullptr),
        std::free);
    // The screens the tests run on are 24 bits deep, each pixel in 32 bits as RGB32 has it.
    if (!reply || reply->depth != 24
        || xcb_get_image_data_length(reply.get()) != area.width() * area.height() * 4)
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    const auto *pixels = reinterpret_cast<const quint32 *>(xcb_get_image_data(reply.get()));
    // The length check above has shown that rows follow each other without padding, so pixel (x,
    // y) is at y * width + x. The image's own rows are reached through scanLine().
    for (int y = 0; y < area.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            line[x] = 0xff000000 | pixels[y * area.width() + x]; // the server leaves the top byte as it likes
    }
    return image;
}

WindowInfo windowInfo(WindowId window)
{
    WindowInfo info;
    const CommandResult r = runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-id"), number(qint64(window))});
    if (!r.ok())
        return info;
    // xwininfo fails for an id that names no window, so reaching this point is the proof that the
    // window exists.
    info.exists = true;
    info.viewable = r.out.contains("Map State: IsViewable");
    info.geometry = QRect(field(r.out, "Absolute upper-left X"), field(r.out, "Absolute upper-left Y"),
                          field(r.out, "Width"), field(r.out, "Height"));
    return info;
}

namespace {
QList<WindowId> search(const QStringList &criteria)
{
    QList<WindowId> windows;
    // Exit code 1 only means that nothing matched.
    const CommandResult r =
        runCommand(QStringLiteral("xdotool"), QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + criteria);
    // Anything that is not a plain decimal id, such as the empty piece after the last line break,
    // is skipped. If the command did not run, there is no output and the list is empty.
    for (const QByteArray &line : r.out.split('\n')) {
        bool ok = false;
        const WindowId id = line.trimmed().toULongLong(&ok);
        if (ok)
            windows.append(id);
    }
    return windows;
}
} // namespace

QList<WindowId> visibleWindows(qint64 pid)
{
    return search({QStringLiteral("--pid"), number(pid)});
}

QList<WindowId> visibleWindows(const QString &instanceName)
{
    // xdotool takes the name as a regular expression. The anchors make it match as a whole, where
    // a bare "term" would also find "xterm"; special characters in the name keep their pattern
    // meaning.
    return search({QStringLiteral("--classname"), QLatin1Char('^') + instanceName + QLatin1Char('$')});
}

QByteArray property(WindowId window, const char *name)
{
    // Empty means that the command failed. For a property the window does not have, xprop still
    // succeeds and prints a line ending in "not found.", which undecorated() relies on.
    const CommandResult r = runCommand(QStringLiteral("xprop"),
                                       {QStringLiteral("-id"), number(qint64(window)), QLatin1String(name)});
    return r.ok() ? r.out.trimmed() : QByteArray();
}

QByteArray rootProperty(const char *name)
{
    const CommandResult r = runCommand(QStringLiteral("xprop"), {QStringLiteral("-root"), QLatin1String(name)});
    return r.ok() ? r.out.trimmed() : QByteArray();
}

// xprop prints the property as numbers: width, height and the pixels, row by row, for each
// icon in turn.
QList<QImage> windowIcons(WindowId window)
{
    // The large -len keeps xprop from cutting off long icon data, and the 32c format prints each
    // value as an unsigned number, which toUInt() needs for pixels with a high alpha byte.
    const CommandResult r = runCommand(QStringLiteral("xprop"),
                                       {QStringLiteral("-len"), QStringLiteral("100000000"), QStringLiteral("-notype"),
                                        QStringLiteral("-id"), number(qint64(window)), QStringLiteral("-f"),
                                        QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"),
                                        QStringLiteral("_NET_WM_ICON")});
    // A window without icons gets a line with no equals sign, which ends in an empty list here.
    const qsizetype equals = r.out.indexOf('=');
    if (!r.ok() || equals < 0)
        return {};
    const QList<QByteArray> numbers = r.out.mid(equals + 1).split(',');
    QList<QImage> icons;
    // Each icon takes two numbers for its size and then width * height pixels: after one of 16 x
    // 16, which fills 0 to 257, the next size stands at 258.
    for (qsizetype at = 0; at + 2 <= numbers.size();) {
        const int width = numbers[at].trimmed().toInt();
        const int height = numbers[at + 1].trimmed().toInt();
        at += 2;
        // Checked before any pixel is read, so that numbers[at++] stays inside the list. The
        // product is taken in qsizetype, since two large sizes could overflow an int. One bad size
        // discards the icons already read too.
        if (width <= 0 || height <= 0 || at + qsizetype(width) * height > numbers.size())
            return {}; // not an icon list
        QImage icon(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                icon.setPixel(x, y, numbers[at++].trimmed().toUInt());
        }
        icons << icon;
    }
    return icons;
}

bool undecorated(WindowId window)
{
    // A failed command gives empty text, which matches neither ending, so a window that cannot be
    // read does not count as undecorated.
    const QByteArray extents = property(window, "_NET_FRAME_EXTENTS");
    return extents.endsWith("= 0, 0, 0, 0") || extents.endsWith("not found.");
}

bool hasWindowManager()
{
    return rootProperty("_NET_SUPPORTING_WM_CHECK").contains("window id");
}

bool isMinimized(WindowId window)
{
    // The two properties are set separately, so either one is enough.
    return property(window, "WM_STATE").contains("window state: Iconic")
           || property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN");
}

bool isActive(WindowId window)
{
    // xdotool prints window ids in decimal, so the id is compared as decimal text.
    const QByteArray id = QByteArray::number(qint64(window));
    const CommandResult active = runCommand(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    if (!active.ok() || active.out.trimmed() != id)
        return false;
    // Asked second, and only when the window manager already names this window; both answers must
    // agree before typed keys can be expected to arrive here.
    const CommandResult focus = runCommand(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    return focus.ok() && focus.out.trimmed() == id;
}

QPoint pointer()
{
    const CommandResult r = runCommand(QStringLiteral("xdotool"),
                                       {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    // With --shell the values come as X=... and Y=... on separate lines, and \s+ reaches across
    // the line break.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("X=(\\d+)\\s+Y=(\\d+)")).match(QString::fromLocal8Bit(r.out));
    return r.ok() && m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint();
}

bool keys(const QString &names)
{
    // Each name becomes an argument of its own to one key command: "Tab Tab Return" presses three
    // keys in that order. Repeated spaces leave no empty names.
    return xdotool(QStringList{QStringLiteral("key")} + names.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

bool click(QPoint screen)
{
    return xdotool(moveTo(screen) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
}

bool doubleClick(QPoint screen)
{
    // The 80 ms between the clicks must stay below the double-click interval of the program under
    // test, or it sees two single clicks.
    return xdotool(moveTo(screen)
                   + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                 QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

// In small steps, so that whoever follows the pointer sees a motion and not a jump.
bool drag(QPoint from, QPoint to, int button)
{
    QStringList args = moveTo(from);
    args << QStringLiteral("mousedown") << number(button);
    constexpr int Steps = 8;
    // Multiplying before dividing keeps the steps even and ends exactly on the target: over 100 px
    // the pointer passes 13, 25, 38, 50, and the eighth step gives 100. With 20 ms before each
    // move, the motion takes at least 160 ms.
    for (int i = 1; i <= Steps; ++i) {
        args << QStringLiteral("sleep") << QStringLiteral("0.02");
        args << moveTo(from + (to - from) * i / Steps);
    }
    args << QStringLiteral("mouseup") << number(button);
    return xdotool(args);
}

bool activate(WindowId window)
{
    return xdotool({QStringLiteral("windowactivate"), number(qint64(window))});
}

bool closeByWindowManager(WindowId window)
{
    // The connection closes itself on each return. It is declared first and so destroyed last,
    // after the replies below.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> c(xcb_connect(nullptr, nullptr),
                                                                            xcb_disconnect);
    if (xcb_connection_has_error(c.get()))
        return false;
    const char name[] = "_NET_CLOSE_WINDOW";
    const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void *)> atom(
        xcb_intern_atom_reply(c.get(), xcb_intern_atom(c.get(), false, std::strlen(name), name), nullptr), std::free);
    if (!atom)
        return false;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = atom->atom;
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = 2; // from a pager or task bar: the user's own request
    // The message goes to the root window of the first screen, where the window manager listens,
    // and names the window to close in its window field.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
    // Checked, so that the server has taken the request before the connection closes.
    const std::unique_ptr<xcb_generic_error_t, void (*)(void *)> error(
        xcb_request_check(c.get(), xcb_send_event_checked(c.get(), false, root,
                                                          XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT
                                                              | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                                          reinterpret_cast<const char *>(&message))),
        std::free);
    // True means that the server accepted the message, not that the window has closed: a caller
    // has to wait for that separately.
    return !error;
}

PropertyLog::PropertyLog(WindowId window, const char *name) : m_process(std::make_unique<QProcess>())
{
    // Line by line: xprop's output into a pipe is otherwise held back in blocks.
    QStringList args{QStringLiteral("-oL"), QStringLiteral("xprop"), QStringLiteral("-spy")};
    if (window)
        args << QStringLiteral("-id") << number(qint64(window));
    else
        args << QStringLiteral("-root");
    args << QString::fromLatin1(name);
    // start() returns at once, and a failure to start is not reported here: lines() then stays
    // empty and waitUntilStarted() runs into its limit.
    m_process->start(QStringLiteral("stdbuf"), args);
}

PropertyLog::~PropertyLog()
{
    // xprop -spy does not end by itself while the window lives. stdbuf replaces itself with the
    // program it runs, so the kill reaches xprop, and the wait keeps the QProcess from being
    // destroyed while running.
    m_process->kill();
    m_process->waitForFinished(CommandTimeoutMs);
}

QList<QByteArray> PropertyLog::lines()
{
    // Output may arrive cut in the middle of a line. The unfinished rest stays in m_pending until
    // its line break comes, so a caller gets whole lines only.
    m_pending += m_process->readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines << m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
    }
    // The full list since the start is returned, not just what is new, so repeated calls lose
    // nothing and a caller can read the history again.
    return m_lines;
}

bool PropertyLog::waitUntilStarted(int timeoutMs)
{
    // xprop prints the current value before it waits for changes, so the first line shows that it
    // is connected. Changes provoked before this returns true may be missing from the log.
    return waitFor([&] { return !lines().isEmpty(); }, timeoutMs);
}

QList<WindowId> activeWindows(PropertyLog &log)
{
    QList<WindowId> windows;
    static const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
    for (const QByteArray &line : log.lines()) {
        const QRegularExpressionMatch m = id.match(QString::fromLatin1(line));
        // A line without a window id gives 0, as does the id 0x0: both say that no window is
        // active.
        const WindowId window = m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : 0;
        // Only repeats in direct succession are merged, since xprop also reports a value that was
        // set again unchanged. A, A, 0, A becomes A, 0, A, so a brief loss of activation stays
        // visible.
        if (windows.isEmpty() || windows.last() != window)
            windows << window;
    }
    return windows;
}

} // namespace xdriver
