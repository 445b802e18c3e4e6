#pragma once
// A millisecond timer whose ticks never overlap: while a tick is still running
// (inside a modal show, say) the timer delivers no further tick.
#include <QObject>
#include <QTimer>

#include <functional>

namespace toolkit {

class Window;

class Timer : public QObject
{
    Q_OBJECT
public:
    // Created enabled, as every timer of the program is.
    Timer(QObject *parent, int intervalMs, std::function<void()> handler);

    int interval() const { return m_timer.interval(); }
    bool isEnabled() const { return m_enabled; }
    // Enabling an enabled timer changes nothing; a newly enabled one ticks one interval later.
    void setEnabled(bool enabled);

private:
    void tick();

    QTimer m_timer;
    std::function<void()> m_handler;
    const Window *m_window; // whose first frame the ticks wait for; null if none
    // The QTimer pauses while a tick runs a nested event loop, so the flag is kept apart.
    bool m_enabled = true;
    bool m_inTick = false;
};

} // namespace toolkit
