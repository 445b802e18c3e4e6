#pragma once
// A millisecond timer whose ticks never overlap: while a tick is still running (inside a modal
// show, say) the timer delivers no further tick.
//
// While nobody can see what it drives (its window off the screen), the timer stops waking the
// program: once a second at most it runs every tick that fell due meanwhile, and the rest at
// once when it is seen again. Every tick still runs; only when it runs moves, while nobody can
// see it.
#include <QObject>
#include <QTimer>

#include <functional>

namespace toolkit {

class Timer : public QObject
{
    Q_OBJECT
public:
    // Created enabled, as every timer of the program is. SEEN says whether anybody can see
    // what the ticks change (live ticks, or ticks batched as above); none: always.
    Timer(QObject *parent, int intervalMs, std::function<void()> handler, std::function<bool()> seen = {});

    bool isEnabled() const { return m_enabled; }
    // Enabling an enabled timer changes nothing; a newly enabled one ticks one interval later.
    void setEnabled(bool enabled);
    // A held timer keeps its enabled state but does not tick until released (its window
    // holds its timers until its first frame).
    void hold();
    void release();
    // What SEEN says has changed.
    void seenChanged();

private:
    friend class TimerProbe; // the tests' view of the schedule (tests/support)

    void wake();
    void tick();
    void restart();
    bool canTick() const { return m_enabled && !m_held && !m_inTick; }
    bool seen() const { return !m_seen || m_seen(); }

    QTimer m_timer;
    std::function<void()> m_handler;
    std::function<bool()> m_seen;
    int m_interval; // ms
    qint64 m_due;   // ms of the steady clock: when the next tick falls due
    bool m_enabled = true;
    bool m_held = false;
    bool m_owing = false; // seen again: the ticks that fell due unseen run at the next wakeup
    // A tick may run a nested event loop (a modal showing): while it runs, a re-enabled timer
    // waits for it to return.
    bool m_inTick = false;
};

} // namespace toolkit
