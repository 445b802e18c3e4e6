#pragma once
// A top-level window without title bar: a fixed client area with a background
// colour and picture, an optional one-pixel frame, centred at its first showing.
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <QEventLoop>

#include <functional>
#include <vector>

class QMouseEvent;
class QPainter;

namespace toolkit {

class ClientArea;

class Window : public QWidget
{
    Q_OBJECT
public:
    enum class Frame { None, Single };
    enum class TaskBar { Entry, NoEntry };

    // A window without a task-bar entry is a dialog of its owner to the window manager; a modal
    // window stays above its owner, which it blocks, on every desktop.
    Window(const QString &title, QSize clientSize, Frame frame, TaskBar taskBar, Window *owner = nullptr);

    // Elements are children of the client area and use its coordinates.
    QWidget *client() const;
    void setBackground(const QColor &colour, const QPixmap &picture);

    // The window's load event runs once, before the window is first shown.
    void setLoadHandler(std::function<void()> handler) { m_load = std::move(handler); }
    // A press of any button on the bare client area.
    void setMouseDownHandler(std::function<void()> handler);

    void show();      // runs the load event on first use; centred at the first showing
    void showModal(); // returns once the window is hidden; the other windows take no input meanwhile
    void hide();      // kept, with its state
    void minimize();
    // From a press handler: the window follows the pointer until the pressed button is released.
    // The platform's own move where it has one, else the window follows the pointer itself.
    void beginDrag();
    bool isModalShowing() const { return m_modalLoop != nullptr; }
    // The window whose modal showing began last and still runs; null if none.
    static Window *modal();
    // Shown, and its first frame not yet painted (for a short while at most): the window's
    // timers wait meanwhile, as timer messages wait for paint messages on the forms' home platform.
    bool awaitsFirstFrame() const;
    // What a close by the window manager does: end the program, or hide the window.
    void setEndsProgramOnClose(bool ends) { m_endsProgramOnClose = ends; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureLoaded();
    void endModal();
    void watchInput();
    bool beginPlatformMove();
    void followDrag(const QMouseEvent *mouse);

    ClientArea *m_client;
    Frame m_frame;
    TaskBar m_taskBar;
    bool m_loaded = false;
    bool m_placed = false;
    QElapsedTimer m_sinceFirstShow;
    bool m_endsProgramOnClose = false;
    std::function<void()> m_load;
    QPointer<QEventLoop> m_modalLoop;
    std::vector<QPointer<QWidget>> m_blocked; // the windows its modal showing disabled
    QPointer<Window> m_owner;
    // The latest press on the window: a drag begun by its handler starts from there, so that
    // pointer motion before the handler runs still moves the window.
    QPointF m_pressGlobal;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    enum class Drag { None, Armed, Platform, Following } m_drag = Drag::None;
    QPoint m_dragOrigin; // where the window stood when the drag began
};

} // namespace toolkit
