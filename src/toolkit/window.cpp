#include "window.h"
#include "background.h"
#include "changes.h"
#include "dispatch.h"
#include "modality.h"
#include "timer.h"
#include "wayland.h"
#include "x11.h"

#include <QApplication>
#include <QCloseEvent>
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
} // namespace

Window::Window(const QString &title, QSize clientSize, Frame frame, TaskBar taskBar, Window *owner)
    : QWidget(nullptr, Qt::FramelessWindowHint | (taskBar == TaskBar::Entry ? Qt::Window : Qt::Dialog)),
      Container(this), m_border(frame == Frame::Single ? 1 : 0), m_taskBar(taskBar), m_ownerWindow(owner)
{
    setWindowTitle(title);
    setFixedSize(clientSize + QSize(2 * m_border, 2 * m_border));
    setContentsMargins(m_border, m_border, m_border, m_border); // contentsRect() is the client area
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Window::~Window()
{
    if (QWindow *handle = windowHandle())
        handle->disconnect(this); // Qt destroys the native window later, once this is no Window
    modality::hidden(*this);
}

QRect Window::clientRect() const
{
    return contentsRect();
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
    if (m_presence.onScreen)
        update(rect.translated(m_border, m_border));
    else
        m_stale = true;
}

Timer *Window::addTimer(int intervalMs, std::function<void()> handler)
{
    auto *timer = new Timer(this, intervalMs, std::move(handler), [this] { return m_presence.onScreen; });
    if (!m_firstFrameShown)
        timer->hold();
    m_timers.push_back(timer);
    return timer;
}

void Window::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_load)
        dispatch(std::function<void()>(m_load)); // a copy: the handler may set another
}

// The native window exists from the first showing on, or from its first dialog's; every mouse
// event of the window passes the window's filter first, whichever element it is for.
void Window::createNativeWindow()
{
    if (windowHandle())
        return;
    create();
    windowHandle()->installEventFilter(this);
    // Shown, hidden, minimised or restored by the program itself, the window is on or off the
    // screen at once, before the platform's expose or state event.
    const auto note = [this] { notePresence(); };
    connect(windowHandle(), &QWindow::visibleChanged, this, note);
    connect(windowHandle(), &QWindow::windowStateChanged, this, note);
    // To the window manager a transient of its owner (a dialog stays above it, and goes with
    // it when it is minimised); on Wayland the owner is the toplevel's parent.
    if (m_ownerWindow) {
        m_ownerWindow->createNativeWindow();
        windowHandle()->setTransientParent(m_ownerWindow->windowHandle());
    }
}

void Window::setVisible(bool visible)
{
    if (!visible) {
        QWidget::setVisible(false);
        x11::keyboardAfterHide(this);
        endGestures();
        modality::hidden(*this);
        return;
    }
    ensureLoaded();
    if (isEnding())
        return;
    createNativeWindow();
    const bool fresh = !isVisible();
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
    }
    restore();
    if (fresh) {
        map();
        m_keyboard.shown();
    }
    raise();
    activateWindow();
}

// The one way onto the screen: what a fresh mapping needs from the window manager and the
// compositor is told before Qt maps the window, for they read it at the mapping, and what
// needs the mapped surface right after, before anything is drawn on it.
void Window::map()
{
    wayland::mapping(*this);
    x11::mapNormally(this);
    if (m_taskBar == TaskBar::NoEntry)
        x11::skipTaskBar(this);
    QWidget::setVisible(true);
    wayland::mapped(*this, m_ownerWindow && modality::front() == this);
}

// Mapped afresh where the platform cannot raise it otherwise (wayland.h): hidden and shown
// natively, its modal showing, keyboard and place in the program going on.
void Window::remap()
{
    QWidget::setVisible(false);
    endGestures();
    map();
}

void Window::showModal()
{
    modality::run(*this);
}

void Window::restore()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    notePresence(Asked::Restore);
}

// The one writer of the presence, from the native window's state (its filter, eventFilter(),
// sees a change before the widget does) and what the window asked. Minimised by the window
// manager counts as off the screen even where it keeps the window mapped, and so exposed, for
// its overviews (mutter does). Back on the screen, the window paints what changed meanwhile;
// its first frame is painted as the expose that brings it is handled, before any of its
// timers can tick.
void Window::notePresence(Asked asked)
{
    if (asked != Asked::Nothing)
        m_presence.minimiseAsked = asked == Asked::Minimise;
    const QWindow *w = windowHandle();
    const bool platformMinimised = w && (w->windowStates() & Qt::WindowMinimized);
    m_presence.minimised = platformMinimised || m_presence.minimiseAsked;
    const bool onScreen = w && w->isVisible() && w->isExposed() && !platformMinimised;
    if (onScreen == m_presence.onScreen)
        return;
    m_presence.onScreen = onScreen;
    if (onScreen && std::exchange(m_stale, false))
        update();
    if (onScreen && !std::exchange(m_firstFrameShown, true)) {
        for (Timer *timer : m_timers)
            timer->release();
    }
    for (Timer *timer : m_timers)
        timer->seenChanged();
}

// On Wayland only the compositor raises a window or gives it the keyboard: it is asked.
void Window::comeForward(const QWidget *inputWindow, bool remapIfRefused)
{
    restore();
    if (wayland::running()) {
        const QPointer<Window> self(this);
        std::function<void()> remap;
        if (remapIfRefused)
            remap = [self] {
                if (self)
                    self->remap();
            };
        wayland::bringForward(*this, inputWindow, std::move(remap),
                              [self] { return self && self->isVisible() && !modality::isBlocked(self); });
        return;
    }
    raise();
    activateWindow();
}

void Window::minimize()
{
    wayland::detach(*this);
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
    notePresence(Asked::Minimise);
}

// The window's own native events (see createNativeWindow()), in three steps whose order
// matters: modality first, so that no input of a blocked window reaches the window; then what
// the event tells the window of itself (restored, on or off the screen), before anything that
// reads it; then the gestures it follows.
bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (modality::intercept(*this, *event))
        return true;
    noteState(*event);
    followGestures(*event);
    return QWidget::eventFilter(watched, event);
}

void Window::noteState(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::FocusIn:
        notePresence(Asked::Restore); // active again: whatever the window asked is past
        break;
    case QEvent::Expose:
    case QEvent::WindowStateChange:
        notePresence();
        break;
    default:
        break;
    }
}

void Window::followGestures(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_keyboard.mousePressed();
        m_drag.pressed(static_cast<const QMouseEvent &>(event));
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        m_drag.track(static_cast<const QMouseEvent &>(event));
        break;
    default:
        break;
    }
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
        routePress(elementAt(at - clientRect().topLeft()), event->button(), event->type() == QEvent::MouseButtonDblClick);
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
    if (!element || !element->isVisible())
        return;
    const std::function<void()> click = element->clickHandler();
    if (click && element->clientGeometry().contains(event->position().toPoint() - clientRect().topLeft()))
        dispatch(click);
}

void Window::routePress(Element *element, Qt::MouseButton button, bool twice)
{
    if (button == Qt::LeftButton)
        m_leftPressed = element;
    const bool doubleClick = twice && button == Qt::LeftButton && element && element->doubleClickHandler();
    const std::function<void()> handler = doubleClick ? element->doubleClickHandler()
                                          : element   ? element->mouseDownHandler()
                                                      : m_mouseDown; // a copy: it may replace itself
    if (handler)
        dispatch(handler);
}

// The keyboard says what a key means; the window acts on it through its one path.
void Window::keyPressEvent(QKeyEvent *event)
{
    const Keyboard::Action action = m_keyboard.keyPressed(*event);
    switch (action.kind) {
    case Keyboard::Action::Kind::None:
        QWidget::keyPressEvent(event);
        break;
    case Keyboard::Action::Kind::EndProgram:
        dispatch([] { endProgram(0); });
        break;
    case Keyboard::Action::Kind::Activate:
        activate(action.control);
        break;
    case Keyboard::Action::Kind::RunHandler:
        dispatch(action.handler);
        break;
    }
}

void Window::keyReleaseEvent(QKeyEvent *event)
{
    m_keyboard.keyReleased(*event);
    QWidget::keyReleaseEvent(event);
}

// Tab and Shift+Tab, held or not.
bool Window::focusNextPrevChild(bool next)
{
    return m_keyboard.moveFocus(next);
}

// A blocked window keeps its focus to itself: the keys go to the modal window.
void Window::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !modality::isBlocked(this))
        m_keyboard.announceFocus();
    QWidget::changeEvent(event);
}

// Blocked, the window ends its gestures: their releases will not reach it.
void Window::blockChanged()
{
    if (modality::isBlocked(this))
        endGestures();
    tell(this, Change::Blocked);
}

// A press, and the drag it began, end with the window's showing or its taking input: their
// release may never come.
void Window::endGestures()
{
    m_leftPressed = nullptr;
    m_drag.end();
}

void Window::activate(Element *element)
{
    if (const std::function<void()> action = element->action())
        dispatch(action);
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
