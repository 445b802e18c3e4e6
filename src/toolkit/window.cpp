#include "window.h"
#include "accessibility.h"
#include "dispatch.h"
#include "panel.h"
#include "timer.h"
#include "x11.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace toolkit {

namespace {
constexpr QColor FrameColour(0x5a, 0x5a, 0x5e);

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether the window shows on the screen. Minimised it does not, even where the window manager
// keeps it mapped, and so exposed, for its overviews (mutter does).
bool onScreen(const QWindow *w)
{
    return w && w->isVisible() && w->isExposed() && !(w->windowStates() & Qt::WindowMinimized);
}
} // namespace

Window::Window(const QString &title, QSize clientSize, Frame frame, TaskBar taskBar, Window *owner)
    : QWidget(nullptr, Qt::FramelessWindowHint | (taskBar == TaskBar::Entry ? Qt::Window : Qt::Dialog)),
      Container(this), m_border(frame == Frame::Single ? 1 : 0), m_taskBar(taskBar), m_owner(owner)
{
    setWindowTitle(title);
    setFixedSize(clientSize + QSize(2 * m_border, 2 * m_border));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect Window::clientRect() const
{
    return rect().adjusted(m_border, m_border, -m_border, -m_border);
}

void Window::setBackground(const QColor &colour, const QPixmap &picture)
{
    m_colour = colour;
    m_picture = picture;
    update();
}

// A window off the screen (hidden, minimised) has nothing there to mend: it paints afresh
// when it comes back.
void Window::invalidate(const QRect &rect)
{
    if (onScreen(windowHandle()))
        update(rect.translated(m_border, m_border));
    else
        m_stale = true;
}

Timer *Window::addTimer(int intervalMs, std::function<void()> handler)
{
    auto *timer = new Timer(this, intervalMs, std::move(handler));
    if (!m_exposed) {
        timer->hold();
        m_heldTimers.push_back(timer);
    }
    return timer;
}

void Window::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_load)
        m_load();
}

// Every mouse event of the window passes here first, whichever element it is for.
void Window::watchInput()
{
    if (windowHandle())
        return;
    create();
    windowHandle()->installEventFilter(this);
    // To the window manager a transient of its owner (a dialog stays above it, and goes with
    // it when it is minimised); on Wayland the owner is the toplevel's parent.
    if (m_owner) {
        m_owner->create();
        windowHandle()->setTransientParent(m_owner->windowHandle());
    }
}

void Window::show()
{
    ensureLoaded();
    watchInput();
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
    }
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (m_taskBar == TaskBar::NoEntry)
        x11::skipTaskBar(this);
    QWidget::show();
    raise();
    activateWindow();
}

namespace {
std::vector<Window *> g_modal; // the running modal showings, innermost last
}

Window *Window::modal()
{
    return g_modal.empty() ? nullptr : g_modal.back();
}

// The other windows are disabled meanwhile: they take no input but keep running and painting.
// Qt's own modality would also hint the window manager, and several window managers then refuse
// to minimise a modal window that has a task-bar entry of its own.
void Window::showModal()
{
    QPointer<Window> self(this);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != this && w->isEnabled()) {
            w->setEnabled(false);
            m_blocked.emplace_back(w);
        }
    }
    setEnabled(true); // an outer modal showing may have disabled it while it was hidden
    g_modal.push_back(this);
    show();
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    if (self) {
        endModal(); // the program's end hides windows without hide()
        m_modalLoop = nullptr;
    }
    if (isEnding())
        throw ProgramEnd{};
}

// A press on a window that a modal one blocks brings that one to the front, with the keyboard,
// unless the user has minimised it. On X11 it is raised and activated. On Wayland a client can
// neither raise a window nor reliably give it the keyboard: sway raises any floating window
// that is clicked, whatever its parent, and turns an activation request into urgency alone;
// KWin and mutter give the keyboard to the clicked window and KWin grants activation only from
// the focused surface. Every compositor puts a newly mapped window on top, with the keyboard:
// the modal window is mapped afresh, once the compositor has dealt with the press, and it
// places the window anew.
void Window::handToModal()
{
    Window *front = modal();
    if (isEnabled() || !front || front == this || front->isMinimized())
        return;
    if (!onWayland()) {
        front->raise();
        front->activateWindow();
        return;
    }
    QMetaObject::invokeMethod(front, [front = QPointer<Window>(front)] {
        if (front && front == modal() && onScreen(front->windowHandle())) {
            front->QWidget::setVisible(false);
            front->QWidget::setVisible(true);
        }
    }, Qt::QueuedConnection);
}

// The blocked windows take input again as soon as the modal window is hidden.
void Window::endModal()
{
    g_modal.erase(std::remove(g_modal.begin(), g_modal.end(), this), g_modal.end());
    for (const QPointer<QWidget> &w : m_blocked) {
        if (w)
            w->setEnabled(true);
    }
    m_blocked.clear();
    if (m_modalLoop)
        m_modalLoop->quit(); // the showing ends once control is back in its loop
}

void Window::hide()
{
    QWidget::hide();
    endModal();
}

void Window::minimize()
{
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

// As on a title bar, the drag begins with the first motion while the button is held: a press
// and release together (a quick click) move nothing. A Wayland compositor starts its move from
// where the pointer is when asked, and refuses it once the button is up: it is asked at once.
// There a window cannot follow the pointer itself, and xdg-shell cannot cancel a move: only the
// buttons whose release ends a move on every compositor start one (mutter 43 ends it on a left
// or middle release alone, and a right-button move would glue the window to the pointer).
void Window::beginDrag()
{
    if (m_pressButton == Qt::NoButton || m_drag != Drag::None)
        return;
    // From where the window really stands: a window manager may have kept it from where it
    // was last asked to go (at a screen edge, say).
    m_dragOrigin = x11::position(this).value_or(pos());
    if (m_dragOrigin != pos())
        move(m_dragOrigin);
    if (!onWayland())
        m_drag = Drag::Armed;
    else if ((m_pressButton == Qt::LeftButton || m_pressButton == Qt::MiddleButton) && beginPlatformMove())
        m_drag = Drag::Platform;
}

// The platform's own move, where it has one and the button is still down. On X11 window
// managers end it on a left-button release only, and the release may already have happened
// when the request arrives: the button's real state is asked first. The window first goes where
// the pointer has taken it since the press, and the window manager's move starts from where the
// pointer is now: KWin puts the pointer on the point it is given, and a window manager that
// finds the button already up ends its move at once. On Wayland the move ends when every button
// is up, whichever began it.
bool Window::beginPlatformMove()
{
    QWindow *handle = windowHandle();
    bool moving = false;
    if (onWayland()) {
        moving = handle->startSystemMove();
    } else if (m_pressButton == Qt::LeftButton) {
        if (const std::optional<QPointF> pointer = x11::pointerHeldDown(this, m_pressButton)) {
            move(m_dragOrigin + (*pointer - m_pressGlobal).toPoint());
            x11::beginWindowManagerMove(this, *pointer, m_pressButton);
            moving = true;
        }
    }
    if (moving) {
        // The platform now owns the pointer, and the release may never reach us: end the
        // press here so that the next click lands where it is aimed.
        const QPointF local = handle->mapFromGlobal(m_pressGlobal);
        QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonRelease, local, m_pressGlobal,
                                                            m_pressButton, Qt::NoButton, Qt::NoModifier));
    }
    return moving;
}

void Window::followDrag(const QMouseEvent *mouse)
{
    const bool release = mouse->type() == QEvent::MouseButtonRelease;
    if (m_drag == Drag::Armed) {
        if (release) {
            m_drag = Drag::None;
            return;
        }
        if (!mouse->buttons().testFlag(m_pressButton))
            return;
        m_drag = beginPlatformMove() ? Drag::Platform : Drag::Following;
    }
    if (m_drag == Drag::Platform) {
        // Only a real release that reaches the window matters: the window manager had not yet
        // taken the pointer, and its move would begin now and outlive the button.
        if (!release || !mouse->spontaneous() || mouse->button() != m_pressButton)
            return;
        x11::cancelWindowManagerMove(this, m_pressButton);
    }
    // The pointer's offset from the press, as the events report it: the cursor may already
    // be further on.
    move(m_dragOrigin + (mouse->globalPosition() - m_pressGlobal).toPoint());
    if (release && (m_drag == Drag::Platform || mouse->buttons() == Qt::NoButton))
        m_drag = Drag::None;
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type(); // of the window's own handle: see watchInput()
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        const auto *press = static_cast<QMouseEvent *>(event);
        m_pressGlobal = press->globalPosition();
        m_pressButton = press->button();
        m_drag = Drag::None; // a new press: any earlier move has ended
        handToModal();
    } else if (type == QEvent::Expose || type == QEvent::WindowStateChange) {
        // The first frame is painted as this expose is handled, before any timer can tick.
        if (onScreen(windowHandle())) {
            if (std::exchange(m_stale, false))
                update();
            if (!m_exposed) {
                m_exposed = true;
                for (Timer *timer : std::exchange(m_heldTimers, {}))
                    timer->release();
            }
        }
        const QWindowList windows = QGuiApplication::topLevelWindows();
        Timer::setWatched(std::any_of(windows.begin(), windows.end(), onScreen));
    } else if ((type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) && m_drag != Drag::None) {
        followDrag(static_cast<QMouseEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

// The frame, the background and the elements, over the dirty region only: a tick dirties a
// few small rectangles far apart.
void Window::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_border) {
        painter.setPen(FrameColour);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setClipRect(clientRect());
    painter.translate(m_border, m_border);
    const QRegion dirty = event->region().translated(-m_border, -m_border) & QRect(QPoint(), clientRect().size());
    for (const QRect &rect : dirty)
        paintUnscaled(painter, m_picture, m_colour, rect); // the skins cover everything: the colour rarely shows
    paintElements(painter, dirty);
}

// A press of any button goes to the topmost element under the pointer that takes the mouse,
// or to the bare client area; the frame takes none. The second press of a double-click is the
// double-click; an element without a double-click handler takes it as an ordinary press, so
// quick clicks all count.
void Window::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (clientRect().contains(at))
        press(elementAt(at - clientRect().topLeft()), event->button(), event->type() == QEvent::MouseButtonDblClick);
}

void Window::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

// A click is a left press and release on the same element, the release inside it.
void Window::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    Element *element = std::exchange(m_leftPressed, nullptr);
    if (!element || !element->clickHandler() || !element->isVisible())
        return;
    const QPoint at = event->position().toPoint() - clientRect().topLeft() - element->container()->clientOffset();
    if (element->geometry().contains(at))
        runInputHandler(element->clickHandler());
}

void Window::press(Element *element, Qt::MouseButton button, bool twice)
{
    if (button == Qt::LeftButton)
        m_leftPressed = element;
    const bool doubleClick = twice && button == Qt::LeftButton && element && element->doubleClickHandler();
    const std::function<void()> &handler = doubleClick ? element->doubleClickHandler()
                                           : element   ? element->mouseDownHandler()
                                                       : m_mouseDown;
    if (handler)
        runInputHandler(handler);
}

// What the user's input changed reaches assistive tools at once, not with the next round of
// the changes the program makes on its own.
void Window::runInputHandler(const std::function<void()> &handler)
{
    dispatch(handler);
    announcePending();
}

void Window::keyPressEvent(QKeyEvent *event)
{
    const auto found = m_keys.find(Qt::Key(event->key()));
    if (found == m_keys.end() || event->isAutoRepeat() || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    runInputHandler(found->second);
}

// The focus element is where a screen reader's attention goes when the window becomes active.
void Window::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && m_focus && isActiveWindow() && assistiveToolsListen()) {
        QAccessibleEvent focus(m_focus.data(), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    QWidget::changeEvent(event);
}

void Window::click(Element *element, bool twice)
{
    const QPointF centre = QPointF(clientRect().topLeft() + element->container()->clientOffset()
                                   + element->geometry().center());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        if (type == QEvent::MouseButtonDblClick && !twice)
            break;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, centre, mapToGlobal(centre), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &event);
    }
}

// A close by the window manager's own means: the main window ends the program,
// any other window is dismissed as its own controls would.
void Window::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_endsProgramOnClose)
        endProgram(0);
    else
        hide();
}

} // namespace toolkit
