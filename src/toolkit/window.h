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
    // Shows the window and returns once it is hidden, the other windows blocked meanwhile
    // (modality.h). Already showing modally, the window only comes to the front, and the call
    // returns at once.
    void showModal();
    void minimize();
    // Where the window stands for the user. One state, written at each change of the native
    // window's state and at each minimise or restore the window asks for, from which the
    // elements, the timers and modality read.
    struct Presence {
        // Shown, exposed and not minimised as the platform says: the window paints, its
        // timers tick live. Off the screen it paints nothing and its timers batch their ticks
        // (timer.h). A minimise the platform has not confirmed leaves it on the screen: a
        // compositor may refuse one (sway), and the window then stays in view.
        bool onScreen = false;
        // Minimised by the user or the program: as the platform says, or as the window last
        // asked (a Wayland compositor never tells a client), until it is restored, active
        // again or shown afresh.
        bool minimised = false;
        bool minimiseAsked = false; // the part of it that the platform does not tell
    };
    const Presence &presence() const { return m_presence; }
    void restore();
    // In front, restored, with the keyboard, for input that INPUT_WINDOW took (null: no window
    // in particular, any of the program's with the keyboard will do).
    // REMAP_IF_REFUSED: where the platform refuses to raise a shown window (some Wayland
    // compositors), it is mapped afresh (wayland.h).
    void comeForward(const QWidget *inputWindow, bool remapIfRefused);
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
    // Runs the control's action (Element::action), as the keyboard or an assistive tool asks.
    void activate(Element *element);

    void invalidate(const QRect &rect) override;
    bool showsOnScreen() const override { return m_presence.onScreen; }
    void changedOffScreen() override { m_stale = true; }
    Window *hostWindow() override { return this; }
    QPoint clientOffset() const override { return {}; }
    // What a close by the window manager does: end the program, or hide the window.
    void setEndsProgramOnClose(bool ends) { m_endsProgramOnClose = ends; }
    // Whether the window is blocked has changed (modality.h, which answers it).
    void blockChanged();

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
    void ensureLoaded();
    void endGestures();
    void createNativeWindow();
    void map();
    void remap();
    enum class Asked { Nothing, Minimise, Restore };
    void notePresence(Asked asked = Asked::Nothing);
    void noteState(const QEvent &event);
    void followGestures(const QEvent &event);
    void routePress(Element *element, Qt::MouseButton button, bool twice);

    int m_border; // px: the frame's width
    QColor m_colour = Qt::black;
    QPixmap m_picture;
    TaskBar m_taskBar;
    bool m_loaded = false;
    bool m_placed = false;
    bool m_firstFrameShown = false;
    bool m_stale = false; // changed while off the screen
    bool m_endsProgramOnClose = false;
    Presence m_presence; // written by notePresence() alone
    std::function<void()> m_load;
    std::function<void()> m_mouseDown;
    std::vector<Element *> m_readingOrder;
    std::vector<Timer *> m_timers;
    QPointer<Element> m_leftPressed; // the element a left press went to, for its click
    QAccessible::Role m_role = QAccessible::Window;
    QPointer<Window> m_ownerWindow; // the window it is a dialog of, or nothing
    WindowDrag m_drag{this};
    Keyboard m_keyboard{this, this};
};

} // namespace toolkit
