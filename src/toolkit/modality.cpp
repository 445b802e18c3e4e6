#include "modality.h"
#include "dispatch.h"
#include "keyboard.h"
#include "platform.h"
#include "window.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace toolkit::modality {

namespace {

struct Showing {
    Window *window;
    QEventLoop *loop = nullptr;
    std::vector<QPointer<QWidget>> blocked; // the windows it disabled
};
std::list<Showing> g_showings; // innermost last

Showing *find(const Window &window)
{
    const auto it = std::find_if(g_showings.begin(), g_showings.end(),
                                 [&](const Showing &s) { return s.window == &window; });
    return it == g_showings.end() ? nullptr : &*it;
}

// Wayland: a client can neither raise its windows nor give them the keyboard; it can ask for
// the activation of one with a token from its focused surface and the user's last input
// (xdg_activation_v1). Mutter and KWin grant that and bring the window forward where it
// stands. Weston 10 offers no such request, and sway by default only marks the window
// urgent: there the window is mapped afresh, which every compositor puts in front with the
// keyboard but in a place of its own choosing. Which kind the compositor is shows by the
// outcome: a request that leaves the window inactive a while later was refused.
constexpr int ActivationWaitMs = 400;
bool g_activationGranted = false; // once: the compositor honours requests
bool g_activationRefused = false; // before any was granted

void remap(Window &window)
{
    window.QWidget::setVisible(false); // the window's own hide would end its showing
    window.QWidget::setVisible(true);
}

// Where the compositor took no request: checked once the wait is over.
class ActivationWatch : public QObject
{
public:
    using QObject::QObject;

    void await(Window &window, bool remapIfRefused)
    {
        m_window = &window;
        m_remap = m_remap || remapIfRefused;
        m_timer.start(ActivationWaitMs, this);
    }
    void activated(Window &window)
    {
        if (m_window != &window || !m_timer.isActive())
            return;
        m_timer.stop();
        g_activationGranted = true;
    }

protected:
    void timerEvent(QTimerEvent *) override
    {
        m_timer.stop();
        if (!m_window || m_window != front() || m_window->isActiveWindow())
            return;
        g_activationRefused = !g_activationGranted;
        if (std::exchange(m_remap, false))
            remap(*m_window);
    }

private:
    QPointer<Window> m_window;
    bool m_remap = false;
    QBasicTimer m_timer;
};

ActivationWatch &activationWatch()
{
    static QPointer<ActivationWatch> watch;
    if (!watch)
        watch = new ActivationWatch(QCoreApplication::instance());
    return *watch;
}

// How a blocked window got the input.
enum class Input {
    Press,      // a mouse press: the compositor may be giving it the keyboard just now
    Key,        // a key: it has the keyboard
    Activation, // the desktop gave it the keyboard; on Sway merely the pointer passing over it
};

// Brings the modal window to the front, restored, with the keyboard; once Qt has dealt with
// the input that asked for it. On Wayland the request comes from the surface with the
// keyboard: a press on a window without it waits for the activation the press brings. Where
// the compositor takes no request, a press or a key maps the window afresh; an activation
// alone does not, so that the pointer passing over the main window does not make the modal
// one blink (keys that reach the main window meanwhile act in the modal one).
void bringForward(Window &window, Input input, bool inputWindowFocused = true)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    QMetaObject::invokeMethod(&window, [w = QPointer<Window>(&window), input, inputWindowFocused] {
        if (!w || w != front() || !w->isVisible())
            return;
        const bool remapIfRefused = input != Input::Activation;
        if (!onWayland()) {
            w->raise();
            w->activateWindow();
        } else if (g_activationRefused) {
            if (remapIfRefused)
                remap(*w);
        } else {
            if (inputWindowFocused)
                w->activateWindow();
            activationWatch().await(*w, remapIfRefused);
        }
    }, Qt::QueuedConnection);
}

} // namespace

Window *front()
{
    return g_showings.empty() ? nullptr : g_showings.back().window;
}

bool isShowing(const Window &window)
{
    return find(window) != nullptr;
}

bool isBlocked(const QWidget *window)
{
    const Window *modal = front();
    return modal && window != modal;
}

// The other windows are disabled meanwhile too: assistive tools see them so. Qt's own
// modality would also hint the window manager, and several window managers then refuse to
// minimise a modal window that has a task-bar entry of its own.
void run(Window &window)
{
    if (isShowing(window)) {
        bringForward(window, Input::Key);
        return;
    }
    Showing &showing = g_showings.emplace_back(Showing{&window, nullptr, {}});
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != &window && w->isEnabled()) {
            w->setEnabled(false);
            showing.blocked.emplace_back(w);
        }
    }
    window.setEnabled(true); // an outer showing may have disabled it while it was hidden
    window.show();
    QEventLoop loop;
    if (Showing *still = find(window)) { // unless the show itself ended it
        still->loop = &loop;
        loop.exec(QEventLoop::DialogExec);
    }
    if (isEnding())
        throw ProgramEnd{};
}

// The blocked windows take input again as soon as the modal window is hidden.
void hidden(Window &window)
{
    Showing *showing = find(window);
    if (!showing)
        return;
    for (const QPointer<QWidget> &w : showing->blocked) {
        if (w)
            w->setEnabled(true);
    }
    if (showing->loop)
        showing->loop->quit(); // the showing ends once control is back in its loop
    g_showings.remove_if([&](const Showing &s) { return s.window == &window; });
}

// A blocked window's input: a press or a key brings the modal window forward, and so does
// the desktop's activating the blocked window (a task bar, Alt+Tab, a restore) unless the
// user has minimised the modal window. The key then acts in the modal window, unless it
// only brought it back from its minimised state.
bool intercept(Window &window, QEvent &event)
{
    Window *modal = front();
    if (!modal)
        return false;
    if (modal == &window) {
        if (event.type() == QEvent::FocusIn)
            activationWatch().activated(window);
        return false;
    }
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        bringForward(*modal, Input::Press, window.isActiveWindow());
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const bool wasMinimised = modal->isMinimized();
        if (event.type() == QEvent::KeyPress)
            bringForward(*modal, Input::Key);
        if (!wasMinimised || endsProgram(static_cast<const QKeyEvent &>(event))) {
            const std::unique_ptr<QEvent> key(event.clone());
            QCoreApplication::sendEvent(modal, key.get());
        }
        return true;
    }
    case QEvent::FocusIn:
        if (!modal->isMinimized())
            bringForward(*modal, Input::Activation);
        return false;
    default:
        return false;
    }
}

} // namespace toolkit::modality
