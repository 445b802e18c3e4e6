#include "window.h"
#include "accessibility.h"
#include "dispatch.h"
#include "focusmark.h"
#include "panel.h"
#include "platform.h"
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

// Whether the window shows on the screen. Minimised it does not, even where the window manager
// keeps it mapped, and so exposed, for its overviews (mutter does).
bool onScreen(const QWindow *w)
{
    return w && w->isVisible() && w->isExposed() && !(w->windowStates() & Qt::WindowMinimized);
}
} // namespace

Window::Window(const QString &title, QSize clientSize, Frame frame, TaskBar taskBar, Window *owner)
    : QWidget(nullptr, Qt::FramelessWindowHint | (taskBar == TaskBar::Entry ? Qt::Window : Qt::Dialog)),
      Container(this), m_border(frame == Frame::Single ? 1 : 0), m_taskBar(taskBar), m_ownerWindow(owner)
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
    if (!m_firstFrameShown)
        timer->hold();
    timer->setSeen(onScreen(windowHandle()));
    m_timers.push_back(timer);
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

// The native window exists from the first showing on, or from its first dialog's; every mouse
// event of the window passes the window's filter first, whichever element it is for.
void Window::createNativeWindow()
{
    if (windowHandle())
        return;
    create();
    windowHandle()->installEventFilter(this);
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
        endModal();
        return;
    }
    ensureLoaded();
    createNativeWindow();
    if (!isVisible()) {
        m_focus = m_focusStart;
        if (m_mark)
            m_mark->hide();
    }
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
    QWidget::setVisible(true);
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
    if (self)
        m_modalLoop = nullptr;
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

void Window::minimize()
{
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

// The window's own native events: see createNativeWindow().
bool Window::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pressed(*static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        m_drag.track(*static_cast<QMouseEvent *>(event));
        break;
    case QEvent::Expose:
    case QEvent::WindowStateChange:
        onScreenChanged();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Window::pressed(const QMouseEvent &press)
{
    if (m_mark)
        m_mark->hide();
    m_drag.pressed(press);
    handToModal();
}

// Exposes and minimising take the window on and off the screen. Back on it, it paints what
// changed meanwhile; its first frame is painted as this expose is handled, before any of its
// timers can tick.
void Window::onScreenChanged()
{
    const bool shown = onScreen(windowHandle());
    if (shown && std::exchange(m_stale, false))
        update();
    if (shown && !std::exchange(m_firstFrameShown, true)) {
        for (Timer *timer : m_timers)
            timer->release();
    }
    for (Timer *timer : m_timers)
        timer->setSeen(shown);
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
    if (!element || !element->clickHandler() || !element->isVisible())
        return;
    if (element->clientGeometry().contains(event->position().toPoint() - clientRect().topLeft()))
        runInputHandler(element->clickHandler());
}

void Window::routePress(Element *element, Qt::MouseButton button, bool twice)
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

// Ctrl+Q ends the program from any window that takes input, as the close glyphs do. Other
// keys act without modifiers (but the keypad's) and once however long they are held; Tab
// reaches focusNextPrevChild() first.
void Window::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Quit)) {
        runInputHandler([] { endProgram(0); });
        return;
    }
    const bool plain = !event->isAutoRepeat() && !(event->modifiers() & ~Qt::KeypadModifier);
    const auto found = m_keys.find(Qt::Key(event->key()));
    const bool activates = m_focus && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                                       || event->key() == Qt::Key_Enter);
    if (!plain || (found == m_keys.end() && !activates)) {
        QWidget::keyPressEvent(event);
        return;
    }
    showFocusMark();
    if (found != m_keys.end())
        runInputHandler(found->second);
    else
        activate(m_focus);
}

// Tab and Shift+Tab, held or not.
bool Window::focusNextPrevChild(bool next)
{
    const auto count = std::ptrdiff_t(m_focusOrder.size());
    if (count == 0)
        return false;
    // Without a focus yet, Tab comes to the first and Shift+Tab to the last.
    const std::ptrdiff_t at = std::find(m_focusOrder.begin(), m_focusOrder.end(), m_focus) - m_focusOrder.begin();
    const std::ptrdiff_t to = at == count ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    m_focus = m_focusOrder[size_t(to)];
    announceFocus();
    showFocusMark();
    return true;
}

void Window::setFocusOrder(std::vector<Element *> order, Element *start)
{
    m_focusOrder = std::move(order);
    m_focusStart = start;
    m_focus = start;
}

// Assistive tools follow the focus element while the window is active, and go to it when the
// window becomes active.
void Window::announceFocus()
{
    if (m_focus && isActiveWindow() && assistiveToolsListen()) {
        QAccessibleEvent focus(m_focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void Window::showFocusMark()
{
    if (!m_focus)
        return;
    if (!m_mark)
        m_mark = new FocusMark(this);
    m_mark->surround(*m_focus, QRect(QPoint(), clientRect().size()));
    m_mark->show();
}

void Window::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        announceFocus();
    QWidget::changeEvent(event);
}

void Window::activate(Element *element)
{
    if (element->clickHandler())
        runInputHandler(element->clickHandler());
    else if (element->doubleClickHandler())
        runInputHandler(element->doubleClickHandler());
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
