#pragma once
// A top-level window without title bar: a fixed client area with a background colour and
// picture and the elements over them, an optional one-pixel frame, centred at its first
// showing. The window paints its elements and routes the mouse to them itself.
#include "element.h"
#include "keyboard.h"
#include "windowdrag.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QKeyEvent;
class QMouseEvent;

namespace toolkit {

class Timer;

class Window : public QWidget, public Container
{
    Q_OBJECT
public:
    enum class Frame { None, Single };
    enum class TaskBar { Entry, NoEntry };

    // A window with an owner is its transient to the window manager (on Wayland its child): it
    // stays above its owner and goes with it when that is minimised. Without a task-bar entry
    // it is also a dialog.
    Window(const QString &title, QSize clientSize, Frame frame, TaskBar taskBar, Window *owner = nullptr);
    ~Window() override;

    // The client area: elements use its coordinates.
    QRect clientRect() const;
    void setBackground(const QColor &colour, const QPixmap &picture);

    // The window's load event runs once, before the window is first shown.
    void setLoadHandler(std::function<void()> handler) { m_load = std::move(handler); }
    // A press of any button on the bare client area.
    void setMouseDownHandler(std::function<void()> handler) { m_mouseDown = std::move(handler); }

    // Shown, the window runs its load event on first use, stands centred at its first showing
    // and comes to the front, not minimised; hidden, it keeps its state, and a modal showing
    // of it ends.
    void setVisible(bool visible) override;
    // Returns once the window is hidden; the other windows are blocked meanwhile (modality.h).
    void showModal();
    void minimize();
    // Minimised, as Qt knows it or as the window last asked to be: a Wayland compositor never
    // tells a client that it has minimised or restored a window. Active again, or shown
    // afresh, the window is restored.
    bool isMinimised() const { return isMinimized() || m_minimiseAsked; }
    void restore();
    // From a press handler: the window follows the pointer until the pressed button is released.
    void beginDrag() { m_drag.begin(); }
    // A timer of the window's, enabled; it ticks from the window's first frame on, so that
    // nothing it does comes before the window is on screen.
    Timer *addTimer(int intervalMs, std::function<void()> handler);
    // What assistive tools call the window (its title names it).
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }
    QAccessible::Role accessibleRole() const { return m_role; }
    // The elements that assistive tools list after the focus order's, in this order; the
    // rest follow in declaration order.
    void setReadingOrder(std::vector<Element *> order) { m_readingOrder = std::move(order); }
    const std::vector<Element *> &readingOrder() const { return m_readingOrder; }
    // The focus order, the window's keys and the focus mark.
    Keyboard &keyboard() { return m_keyboard; }
    const Keyboard &keyboard() const { return m_keyboard; }
    // What a control does when the keyboard or an assistive tool acts on it: its click, or
    // its double-click if it takes no click.
    void activate(Element *element);

    void invalidate(const QRect &rect) override;
    // On the screen as x11::showsOnScreen() says, known at each change of the window's state
    // rather than asked at every repaint request.
    bool showsOnScreen() const override { return m_onScreen; }
    void changedOffScreen() override { m_stale = true; }
    Window *hostWindow() override { return this; }
    QPoint clientOffset() const override { return {}; }
    // What a close by the window manager does: end the program, or hide the window.
    void setEndsProgramOnClose(bool ends) { m_endsProgramOnClose = ends; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Keyboard;
    void ensureLoaded();
    void endGestures();
    void createNativeWindow();
    void onScreenChanged();
    void routePress(Element *element, Qt::MouseButton button, bool twice);
    void runInputHandler(const std::function<void()> &handler);

    int m_border; // px: the frame's width
    QColor m_colour = Qt::black;
    QPixmap m_picture;
    TaskBar m_taskBar;
    bool m_loaded = false;
    bool m_placed = false;
    bool m_firstFrameShown = false;
    bool m_stale = false; // changed while off the screen
    bool m_onScreen = false;
    bool m_endsProgramOnClose = false;
    bool m_minimiseAsked = false;
    std::function<void()> m_load;
    std::function<void()> m_mouseDown;
    std::vector<Element *> m_readingOrder;
    std::vector<Timer *> m_timers;
    QPointer<Element> m_leftPressed; // the element a left press went to, for its click
    QAccessible::Role m_role = QAccessible::Window;
    QPointer<Window> m_ownerWindow; // the window it is a dialog of, or nothing
    WindowDrag m_drag{this};
    Keyboard m_keyboard{this};
};

} // namespace toolkit
