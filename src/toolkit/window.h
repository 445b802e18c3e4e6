#pragma once
// A top-level window without title bar: a fixed client area with a background
// colour and picture, an optional one-pixel frame, centred at its first showing.
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

#include <QEventLoop>

class QPainter;

namespace toolkit {

class ClientArea;

class Window : public QWidget
{
    Q_OBJECT
public:
    enum class Frame { None, Single };
    enum class TaskBar { Entry, NoEntry };

    Window(const QString &title, QSize clientSize, Frame frame, TaskBar taskBar);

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
    void beginDrag(); // the window follows the mouse until the button is released
    bool isModalShowing() const { return m_modalLoop != nullptr; }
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

    ClientArea *m_client;
    Frame m_frame;
    TaskBar m_taskBar;
    bool m_loaded = false;
    bool m_placed = false;
    QElapsedTimer m_sinceFirstShow;
    bool m_endsProgramOnClose = false;
    std::function<void()> m_load;
    QPointer<QEventLoop> m_modalLoop;
    QPoint m_dragOffset; // pointer offset from the window's corner during a fallback drag
    bool m_dragging = false;
};

} // namespace toolkit
