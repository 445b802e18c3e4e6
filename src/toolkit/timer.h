#pragma once
// A millisecond timer whose ticks never overlap: while a tick is still running
// (inside a modal show, say) the timer delivers no further tick.
#include <QObject>
#include <QTimer>

#include <functional>

namespace toolkit {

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
    // A held timer keeps its enabled state but does not tick until released (its window
    // holds its timers until its first frame).
    void hold();
    void release();

private:
    void tick();

    QTimer m_timer;
    std::function<void()> m_handler;
    // A tick may run a nested event loop (a modal showing): while it runs, a re-enabled timer
    // waits for it to return.
    bool m_enabled = true;
    bool m_inTick = false;
    bool m_held = false;
};

} // namespace toolkit
