#include "window.h"
#include "x11hints.h"
#include "dispatch.h"
#include "element.h"
#include "panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace toolkit {

namespace {
constexpr QColor FrameColour(0x5a, 0x5a, 0x5e);
// How long a shown window's timers wait for its first frame, should it never come (a window
// manager that keeps it unmapped, say).
constexpr qint64 FirstFrameWaitMs = 500;
}

// The client area paints the window's background and the elements painted with it, and takes
// the presses no element takes.
class ClientArea : public QWidget
{
public:
    explicit ClientArea(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    QColor colour = Qt::black;
    QPixmap picture;
    std::function<void()> mouseDown;
    bool painted = false; // it covers the window: its first paint is the window's first frame

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted = true;
        QPainter painter(this);
        // Rectangle by rectangle: a tick dirties a few small ones far apart.
        const QRegion &dirty = event->region();
        for (const QRect &rect : dirty)
            paintUnscaled(painter, picture, colour, rect); // the skins cover everything: the colour rarely shows
        for (QObject *child : children()) {
            const auto *element = qobject_cast<const Element *>(child);
            if (element && element->isPaintedByClientArea() && element->isVisible()
                && dirty.intersects(element->geometry())) {
                painter.save();
                painter.translate(element->pos());
                painter.setFont(element->font()); // as a painter on the element itself would
                element->paint(painter);
                painter.restore();
            }
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (mouseDown)
            dispatch(mouseDown);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }
};

Window::Window(const QString &title, QSize clientSize, Frame frame, TaskBar taskBar)
    : QWidget(nullptr,
              Qt::FramelessWindowHint | (taskBar == TaskBar::Entry ? Qt::Window : Qt::Tool)),
      m_client(new ClientArea(this)), m_frame(frame), m_taskBar(taskBar)
{
    setWindowTitle(title);
    const int border = frame == Frame::Single ? 1 : 0;
    setFixedSize(clientSize + QSize(2 * border, 2 * border));
    m_client->setGeometry(QRect(QPoint(border, border), clientSize));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QWidget *Window::client() const
{
    return m_client;
}

void Window::setBackground(const QColor &colour, const QPixmap &picture)
{
    m_client->colour = colour;
    m_client->picture = picture;
    m_client->update();
}

void Window::setMouseDownHandler(std::function<void()> handler)
{
    m_client->mouseDown = std::move(handler);
}

void Window::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_load)
        m_load();
}

void Window::show()
{
    ensureLoaded();
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
    }
    if (!m_sinceFirstShow.isValid())
        m_sinceFirstShow.start();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (m_taskBar == TaskBar::NoEntry)
        x11::skipTaskBar(this);
    QWidget::show();
    raise();
    activateWindow();
}

void Window::showModal()
{
    QPointer<Window> self(this);
    setWindowModality(Qt::ApplicationModal);
    applyPendingMoves(); // the caller's moves show while it waits
    show();
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    if (self)
        m_modalLoop = nullptr;
    if (isEnding())
        throw ProgramEnd{};
}

void Window::hide()
{
    QWidget::hide();
    if (m_modalLoop)
        m_modalLoop->quit();
}

void Window::minimize()
{
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void Window::beginDrag()
{
    QWindow *handle = windowHandle();
    // Qt asks the window manager for a move that ends when the left button is released,
    // so a move begun with another button would outlast its release and swallow the next
    // click. That one follows the pointer instead.
    const Qt::MouseButtons held = QGuiApplication::mouseButtons();
    if (handle && (held == Qt::NoButton || held == Qt::LeftButton) && handle->startSystemMove()) {
        // The window manager now owns the pointer, and the release may never reach
        // us: end the press here so that the next click lands where it is aimed.
        const QPointF global = QCursor::pos();
        QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonRelease, handle->mapFromGlobal(global),
                                                            global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        return;
    }
    // Without a window-manager move, the window follows the pointer until the button is released.
    m_dragging = true;
    m_dragOffset = QCursor::pos() - pos();
    qApp->installEventFilter(this);
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (m_dragging) {
        if (event->type() == QEvent::MouseMove) {
            move(QCursor::pos() - m_dragOffset); // the same source as the offset, or the window runs off
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
            m_dragging = false;
            qApp->removeEventFilter(this);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Window::awaitsFirstFrame() const
{
    return !m_client->painted && isVisible() && m_sinceFirstShow.isValid() && m_sinceFirstShow.elapsed() < FirstFrameWaitMs;
}

void Window::paintEvent(QPaintEvent *)
{
    if (m_frame == Frame::None)
        return;
    QPainter painter(this);
    painter.setPen(FrameColour);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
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
