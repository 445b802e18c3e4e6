#include "modality.h"
#include "ending.h"
#include "window.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <list>
#include <memory>

namespace toolkit::modality {

namespace {

// A showing lasts until its loop has returned; it has ended once its window is hidden (an
// inner showing may still keep its loop on the stack).
struct Showing {
    QPointer<Window> window; // null once destroyed: the showing cannot answer for a new window
    QEventLoop *loop = nullptr;
    bool ended = false;
};
// Per process, as the event loops that the showings run nest in the one application; the list
// empties itself as each loop returns, so each test leaves it as it found it.
std::list<Showing> g_showings; // innermost last

// The rule: with MODAL in front, every other window is blocked.
bool blockedBy(const Window *modal, const QWidget *window)
{
    return modal && window != modal;
}

Showing *find(const Window &window, bool runningOnly)
{
    for (auto it = g_showings.rbegin(); it != g_showings.rend(); ++it) {
        if (it->window == &window && !(runningOnly && it->ended))
            return &*it;
    }
    return nullptr;
}

// How a blocked window got the input.
enum class Input {
    Press,      // a mouse press: the compositor may be giving it the keyboard just now
    Key,        // a key: it has the keyboard
    Show,       // the window, already up, is shown modally again
    Activation, // the desktop gave it the keyboard; on Sway merely the pointer passing over it
};

// Brings the modal window to the front, restored, with the keyboard, once Qt has dealt with
// the input that asked for it. Where the platform cannot raise it otherwise (wayland.h), a
// press or a key maps it afresh; an activation alone does not, so that the pointer passing over
// the main window on Sway does not make the modal one blink (keys that reach the main window
// meanwhile act in the modal one).
void bringForward(Window &window, Input input, const QWidget *inputWindow = nullptr)
{
    // Not before the key has acted: a window restored and at once hidden by the key (Escape)
    // could be mapped again by a window manager that restores it late (xfwm4).
    QMetaObject::invokeMethod(&window, [w = QPointer<Window>(&window), input, from = QPointer<const QWidget>(inputWindow)] {
        if (w && w == front() && w->isVisible())
            w->comeForward(from, input != Input::Activation);
    }, Qt::QueuedConnection);
}

} // namespace

Window *front()
{
    for (auto it = g_showings.rbegin(); it != g_showings.rend(); ++it) {
        if (!it->ended && it->window)
            return it->window;
    }
    return nullptr;
}

bool isShowing(const Window &window)
{
    return find(window, false) != nullptr;
}

bool isBlocked(const QWidget *window)
{
    return blockedBy(front(), window);
}

// Whether a window is blocked is read from the showings alone, whatever order they end in,
// as Qt's own modality reads its modal windows: no window keeps a flag of its own that a
// caller could set otherwise. The windows hear of each change, compared with what blocked
// them BEFORE (the front window then, or null). (Qt's own modality would also
// hint the window manager, and several window managers then refuse to minimise a modal window
// that has a task-bar entry of its own.)
void applyBlocks(const Window *before)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<Window *>(w);
        if (window && blockedBy(before, window) != isBlocked(window))
            window->blockChanged();
    }
}

void run(Window &window)
{
    if (find(window, true)) {
        bringForward(window, Input::Show);
        return;
    }
    const Window *before = front();
    g_showings.push_back(Showing{&window, nullptr, false});
    const auto entry = std::prev(g_showings.end());
    applyBlocks(before);
    window.show();
    QEventLoop loop;
    if (!entry->ended) { // unless the show itself ended it
        entry->loop = &loop;
        loop.exec(QEventLoop::DialogExec);
    }
    g_showings.erase(entry);
    if (isEnding())
        throw ProgramEnd{};
}

// The blocked windows take input again as soon as the modal window is hidden.
void hidden(Window &window)
{
    Showing *showing = find(window, true);
    if (!showing)
        return;
    const Window *before = front();
    showing->ended = true;
    applyBlocks(before);
    if (showing->loop)
        showing->loop->quit(); // the showing ends once control is back in its loop
}

// A blocked window's input: a press or a key brings the modal window forward, and so does
// the desktop's activating the blocked window (a task bar, Alt+Tab, a restore) unless the
// user has minimised the modal window. The key then acts in the modal window: no key is lost.
bool intercept(Window &window, QEvent &event)
{
    Window *modal = front();
    if (!modal || modal == &window)
        return false;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        bringForward(*modal, Input::Press, &window);
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (event.type() == QEvent::KeyPress)
            bringForward(*modal, Input::Key, &window);
        const std::unique_ptr<QEvent> key(event.clone());
        QCoreApplication::sendEvent(modal, key.get());
        return true;
    }
    case QEvent::FocusIn:
        if (!modal->presence().minimised)
            bringForward(*modal, Input::Activation, &window);
        return false;
    default:
        return false;
    }
}

} // namespace toolkit::modality
