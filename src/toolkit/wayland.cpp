#include "wayland.h"

#include "qwayland-gtk-shell.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimerEvent>
#include <QWindow>
#include <QWidget>
#include <QtWaylandClient/QWaylandClientExtensionTemplate>
#include <qpa/qplatformnativeinterface.h>

#include <utility>

namespace toolkit::wayland {

namespace {

// A client can ask for the activation of one of its windows with a token from its focused
// surface and the user's last input (xdg_activation_v1). Mutter and KWin grant that and bring
// the window forward where it stands, also back from minimised. Weston 10 offers no such
// request, and Sway by default (focus_on_window_activation urgent) only marks the window
// urgent: there the window is mapped afresh, which every compositor puts in front with the
// keyboard, but in a place of its own choosing. Which kind the compositor is shows by the
// outcome of the first request asked: one that leaves the window inactive a while later was
// refused, and from then on a press or a key maps the window afresh at once, so that a user
// waits once. A remap's own activation is no grant, and a window coming up is not asked for;
// a grant that comes late still tells that the compositor honours requests. (The wait is
// long: a busy mutter granted after more than half a second, and a remap where the request
// would have been granted costs the place the user gave the window. Mutter is no longer
// asked where it speaks GNOME's protocol, below.)
constexpr int ActivationWaitMs = 1000;
constexpr int LateGrantMs = 2000; // since the request: a later activation is the user's own

enum class Verdict { Unknown, Grants, Refuses };
// Per process: one compositor serves the program's whole run, and its verdict holds for it.
// Nothing resets it: the Wayland tests run the program afresh for each verdict they watch.
Verdict g_verdict = Verdict::Unknown;

// With QT_LOGGING_RULES="orrery.handover.debug=true" each step of a hand-over writes a line
// (presented, asked, granted, refused, remapped), which the Wayland tests read.
Q_LOGGING_CATEGORY(handoverLog, "orrery.handover", QtWarningMsg)

// One window to bring forward at a time: its request, made from the window that took the
// input once Qt has that window's keyboard focus (the token comes from the focused surface,
// and a compositor refuses one from a surface that has just lost the keyboard), and the wait
// for the compositor's answer.
class Handover : public QObject
{
public:
    explicit Handover(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &Handover::focused);
    }

    void bringForward(QWidget &window, const QWidget *inputWindow, std::function<void()> remap,
                      std::function<bool()> stillWanted)
    {
        // A window still coming up is put in front with the keyboard by its mapping: only the
        // user's own input asks for it.
        if (!remap && &window == m_mapped && m_mappedAt.elapsed() < ActivationWaitMs)
            return;
        if (g_verdict == Verdict::Refuses) {
            if (remap)
                remapNow(remap);
            return;
        }
        const bool waiting = m_timer.isActive() && m_window == &window;
        m_window = &window;
        if (remap || !waiting)
            m_remap = std::move(remap);
        m_stillWanted = std::move(stillWanted);
        if (waiting && m_asked.isValid())
            return; // asked already: one answer serves both inputs
        const QWindow *focus = QGuiApplication::focusWindow();
        if (focus && (!inputWindow || focus == inputWindow->windowHandle()))
            ask();
        else
            m_askWhenFocused = true;
        m_timer.start(ActivationWaitMs, this);
    }

    void mapping(QWidget &window)
    {
        m_mapped = &window;
        m_mappedAt.start();
    }

private:
    // One of the program's windows got the keyboard: the grant of the request, or the focus
    // that a request waits for.
    void focused(QWindow *window)
    {
        if (!window)
            return;
        if (!m_window || window != m_window->windowHandle()) {
            // Once Qt has taken the focus change whole: the request takes its serial then.
            if (std::exchange(m_askWhenFocused, false))
                QMetaObject::invokeMethod(this, [this] { ask(); }, Qt::QueuedConnection);
            return;
        }
        if (!m_asked.isValid() || m_asked.elapsed() > LateGrantMs)
            return;
        qCDebug(handoverLog, "granted after %lld ms", m_asked.elapsed());
        m_asked.invalidate();
        m_timer.stop();
        m_remap = {};
        g_verdict = Verdict::Grants;
    }

protected:
    void timerEvent(QTimerEvent *) override
    {
        m_timer.stop();
        m_askWhenFocused = false;
        const std::function<void()> remap = std::exchange(m_remap, {});
        if (!m_window || !m_stillWanted() || m_window->isActiveWindow())
            return;
        if (m_asked.isValid()) {
            qCDebug(handoverLog, "refused");
            if (g_verdict == Verdict::Unknown)
                g_verdict = Verdict::Refuses;
        }
        if (remap) {
            m_asked.invalidate();
            remapNow(remap);
        }
    }

private:
    static void remapNow(const std::function<void()> &remap)
    {
        qCDebug(handoverLog, "remapped");
        remap();
    }

    void ask()
    {
        if (!m_window)
            return;
        qCDebug(handoverLog, "asked");
        m_askWhenFocused = false;
        m_window->activateWindow();
        m_asked.start();
    }

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_mapped; // the window last mapped afresh,
    QElapsedTimer m_mappedAt;   // and since when
    std::function<void()> m_remap; // where a refusal is to be met by a remap
    bool m_askWhenFocused = false; // the input's window has not had Qt's keyboard focus yet
    QElapsedTimer m_asked;        // since the request, while its grant counts as one
    std::function<bool()> m_stillWanted;
    QBasicTimer m_timer;
};

Handover &handover()
{
    static QPointer<Handover> instance;
    if (!instance)
        instance = new Handover(QCoreApplication::instance());
    return *instance;
}

// GNOME's mutter places a Wayland window over its parent only if it is a modal dialog, and a
// client says that through GNOME's own protocol (gtk_shell1), which Qt 6.4 does not speak. The
// same protocol brings a window forward at once, back from minimised too (present), with no
// token to be refused. A modal dialog of mutter's cannot minimise, and where GNOME attaches
// such dialogs to their parents (org.gnome.mutter attach-modal-dialogs) a drag on one moves
// the parent: a window that moves or minimises on its own stops being one first.
class GtkShell : public QWaylandClientExtensionTemplate<GtkShell>, public QtWayland::gtk_shell1
{
public:
    static constexpr int Version = 4; // release

    explicit GtkShell(QObject *parent) : QWaylandClientExtensionTemplate(Version) { setParent(parent); }
    // Binds now if the compositor offers it: Qt would bind only once the event loop runs,
    // after the first windows are mapped.
    void bindNow() { initialize(); }
};

// A window's gtk_surface1, made anew at each mapping, for Qt 6.4 gives the window a new
// wl_surface at each. A child of the window, it goes with it.
class GtkSurface : public QObject, public QtWayland::gtk_surface1
{
    Q_OBJECT // found among the window's children by its type
public:
    GtkSurface(QWidget &window, ::gtk_surface1 *object) : QObject(&window), QtWayland::gtk_surface1(object) {}
    ~GtkSurface() override
    {
        if (version() >= GtkShell::Version)
            release();
        else
            gtk_surface1_destroy(object());
    }
    bool modal = false; // mutter takes the window for a modal dialog of its parent
};

GtkShell *gtkShell()
{
    static QPointer<GtkShell> instance;
    if (!instance)
        instance = new GtkShell(QCoreApplication::instance());
    instance->bindNow();
    return instance->isActive() ? instance.data() : nullptr;
}

::wl_surface *surfaceOf(QWidget &window)
{
    QWindow *handle = window.windowHandle();
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return handle && native ? static_cast<::wl_surface *>(native->nativeResourceForWindow("surface", handle)) : nullptr;
}

GtkSurface *gtkSurface(QWidget &window)
{
    return window.findChild<GtkSurface *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

bool running()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Every window is frameless, yet Qt's Wayland platform (before Qt 6.8) loads the whole GL
// stack, Mesa and LLVM, some 55 MB resident, only to learn whether it could draw window
// decorations. Saying there are none spares that; a setting of the user's own stands.
void configure()
{
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
}

// Qt 6.4's request (QWindow::requestActivate) takes its token from the focused surface with
// the serial of the last input: the compositor grants it only once Qt has taken the focus
// change that the input brought.
void bringForward(QWidget &window, const QWidget *inputWindow, std::function<void()> remap,
                  std::function<bool()> stillWanted)
{
    if (!running())
        return;
    // Time 0 skips the compositor's check against the user's last input: the request answers
    // an input that has just reached the program.
    if (GtkSurface *gtk = gtkSurface(window)) {
        qCDebug(handoverLog, "presented");
        gtk->present(0);
        return;
    }
    handover().bringForward(window, inputWindow, std::move(remap), std::move(stillWanted));
}

void mapping(QWidget &window)
{
    if (running())
        handover().mapping(window);
}

void mapped(QWidget &window, bool modalDialog)
{
    if (!running())
        return;
    delete gtkSurface(window); // of the window's last mapping, whose surface is gone
    GtkShell *shell = gtkShell();
    ::wl_surface *surface = surfaceOf(window);
    if (!shell || !surface)
        return;
    auto *gtk = new GtkSurface(window, shell->get_gtk_surface(surface));
    if (modalDialog) {
        gtk->set_modal();
        gtk->modal = true;
    }
}

void detach(QWidget &window)
{
    GtkSurface *gtk = running() ? gtkSurface(window) : nullptr;
    if (gtk && std::exchange(gtk->modal, false))
        gtk->unset_modal();
}

} // namespace toolkit::wayland

#include "wayland.moc"
