#include "timer.h"
#include "dispatch.h"

namespace toolkit {

Timer::Timer(QObject *parent, int intervalMs, std::function<void()> handler)
    : QObject(parent), m_handler(std::move(handler))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Timer::tick);
    m_timer.start();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        m_timer.stop();
    else if (!m_inTick)
        m_timer.start();
}

void Timer::tick()
{
    if (m_inTick) {
        m_timer.stop(); // no busy waking while the running tick waits in a nested loop
        return;
    }
    m_inTick = true;
    dispatch(m_handler);
    m_inTick = false;
    if (m_enabled && !m_timer.isActive())
        m_timer.start();
}

} // namespace toolkit
