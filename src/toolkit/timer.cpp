#include "timer.h"
#include "dispatch.h"
#include "ticklog.h"

#include <chrono>

namespace toolkit {

namespace {
constexpr int UnseenWakeMs = 1000; // the longest a due tick waits while nobody sees it

qint64 now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Timer::Timer(QObject *parent, int intervalMs, std::function<void()> handler, std::function<bool()> seen)
    : QObject(parent), m_handler(std::move(handler)), m_seen(std::move(seen)), m_interval(intervalMs),
      m_due(now() + intervalMs)
{
    connect(&m_timer, &QTimer::timeout, this, &Timer::wake);
    restart();
}

// Seen, coarse timers (within 5 %, at most 2 ms on the 50 ms orbit tick) wake on round
// boundaries, so the 50, 100 and 250 ms timers of all windows wake the program together: one
// wakeup and one frame where precise timers started at different moments make three. Unseen,
// very coarse timers wake on whole seconds, all of them at once.
void Timer::restart()
{
    if (!canTick()) {
        m_timer.stop();
        return;
    }
    const bool seen = this->seen();
    const bool live = seen && !m_owing;
    const Qt::TimerType type = live ? Qt::CoarseTimer : seen ? Qt::PreciseTimer : Qt::VeryCoarseTimer;
    const int interval = live ? m_interval : seen ? 0 : UnseenWakeMs;
    if (m_timer.isActive() && m_timer.timerType() == type && m_timer.interval() == interval)
        return; // a running live timer goes on as it is: a restart would shift its wakeups
    m_timer.setTimerType(type);
    m_timer.start(interval);
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        m_due = now() + m_interval;
    restart();
}

void Timer::hold()
{
    m_held = true;
    restart();
}

void Timer::release()
{
    m_held = false;
    m_due = now() + m_interval;
    restart();
}

void Timer::seenChanged()
{
    m_owing = seen(); // seen again: what fell due meanwhile shows in the first frame
    restart();
}

// Live, each wakeup is one tick. Otherwise every tick that fell due runs, one interval apart
// in the timer's own time.
void Timer::wake()
{
    if (seen() && !m_owing) {
        m_due = now() + m_interval;
        tick();
    } else {
        const qint64 until = now();
        while (canTick() && m_due <= until && !isEnding()) {
            m_due += m_interval;
            tick();
        }
        m_owing = false;
    }
    restart();
}

// Qt delivers no tick of a timer while that timer's previous tick runs; a timer stopped and
// started meanwhile would be a new one to Qt, so setEnabled() restarts it only after the tick.
void Timer::tick()
{
    m_inTick = true;
    ticklog::write(this);
    dispatch(m_handler);
    m_inTick = false;
}

} // namespace toolkit
