#include "wayland.h"
#include "window.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimerEvent>

#include <utility>

namespace toolkit::wayland {

namespace {

// A client can ask for the activation of one of its windows with a token from its focused
// surface and the user's last input (xdg_activation_v1). Mutter and KWin grant that and bring
// the window forward where it stands, also back from minimised. Weston 10 offers no such
// request, and Sway by default (focus_on_window_activation urgent) only marks the window
// urgent: there the window is mapped afresh, which every compositor puts in front with the
// keyboard, but in a place of its own choosing. Which kind the compositor is shows by the
// outcome: a request that leaves the window inactive a while later was refused; one granted
// late still tells that the compositor honours them. (The wait is long: a busy compositor
// takes a while, and a remap where the request would have been granted costs the place.)
constexpr int ActivationWaitMs = 1000;
bool g_granted = false; // once: the compositor honours requests
bool g_refused = false; // before any was granted

void remap(Window &window)
{
    window.QWidget::setVisible(false); // the window's own hide would end its modal showing
    window.QWidget::setVisible(true);
}

// Where the compositor took no request: checked once the wait is over.
class ActivationWatch : public QObject
{
public:
    using QObject::QObject;

    void await(Window &window, bool remapIfRefused, std::function<bool()> stillWanted)
    {
        m_window = &window;
        m_remap = m_remap || remapIfRefused;
        m_stillWanted = std::move(stillWanted);
        m_timer.start(ActivationWaitMs, this);
    }
    void activated(Window &window)
    {
        if (m_window != &window || !std::exchange(m_requested, false))
            return;
        m_timer.stop();
        m_remap = false;
        g_granted = true;
        g_refused = false;
    }
    void requested() { m_requested = true; }

protected:
    void timerEvent(QTimerEvent *) override
    {
        m_timer.stop();
        const bool remapIfRefused = std::exchange(m_remap, false);
        if (!m_window || !m_stillWanted() || m_window->isActiveWindow())
            return;
        g_refused = !g_granted;
        if (remapIfRefused)
            remap(*m_window);
    }

private:
    QPointer<Window> m_window;
    bool m_remap = false;
    bool m_requested = false; // since the window was last activated
    std::function<bool()> m_stillWanted;
    QBasicTimer m_timer;
};

ActivationWatch &activationWatch()
{
    static QPointer<ActivationWatch> watch;
    if (!watch)
        watch = new ActivationWatch(QCoreApplication::instance());
    return *watch;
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
void bringForward(Window &window, bool askNow, bool remapIfRefused, std::function<bool()> stillWanted)
{
    if (!running())
        return;
    if (g_refused) {
        if (remapIfRefused)
            remap(window);
        return;
    }
    if (askNow) {
        window.activateWindow();
        activationWatch().requested();
    }
    activationWatch().await(window, remapIfRefused, std::move(stillWanted));
}

void activated(Window &window)
{
    if (running())
        activationWatch().activated(window);
}

} // namespace toolkit::wayland
