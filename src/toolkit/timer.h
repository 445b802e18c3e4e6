#pragma once
// A millisecond timer whose ticks never overlap: while a tick is still running (inside a modal
// show, say) the timer delivers no further tick.
//
// While nobody can see the program (no window on screen), the timers stop waking it: one
// wakeup a second at most runs every tick that fell due meanwhile, in the order of their due
// times, and the rest run at once when a window shows again. Every tick still runs, in its
// order; only when it runs moves, while nobody can see it.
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
    ~Timer() override;

    int interval() const { return m_interval; }
    bool isEnabled() const { return m_enabled; }
    // Enabling an enabled timer changes nothing; a newly enabled one ticks one interval later.
    void setEnabled(bool enabled);
    // A held timer keeps its enabled state but does not tick until released (its window
    // holds its timers until its first frame).
    void hold();
    void release();
    // When the next tick falls due, in milliseconds of the steady clock (see now()).
    qint64 due() const { return m_due; }

    // Whether anybody can see the program: live ticks, or ticks batched as above. The windows
    // tell the timers.
    static void setWatched(bool watched);
    static bool isWatched();
    // Runs, in order, every tick that falls due up to UNTIL (ms of the steady clock).
    static void runDueTicks(qint64 until);
    // The steady clock of the due times; a test may put a clock of its own in its place.
    static qint64 now();
    static void setClock(qint64 (*clock)());

private:
    void tick();
    void startLive();
    bool canTick() const { return m_enabled && !m_held && !m_inTick; }

    QTimer m_timer; // live ticks
    std::function<void()> m_handler;
    int m_interval; // ms
    qint64 m_due;   // ms of the steady clock
    // A tick may run a nested event loop (a modal showing): while it runs, a re-enabled timer
    // waits for it to return.
    bool m_enabled = true;
    bool m_inTick = false;
    bool m_held = false;
};

} // namespace toolkit
