#include "timer.h"
#include "dispatch.h"

#include <QLoggingCategory>

#include <chrono>

namespace toolkit {

namespace {
// QT_LOGGING_RULES="orrery.ticks.debug=true" reports every tick with its monotonic time,
// for the benchmark; off, it costs one check per tick.
Q_LOGGING_CATEGORY(lcTicks, "orrery.ticks", QtWarningMsg)

void logTick(const QObject *timer)
{
    if (lcTicks().isDebugEnabled()) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        qCDebug(lcTicks, "%s %lld", qPrintable(timer->objectName()), static_cast<long long>(ns.count()));
    }
}
} // namespace

Timer::Timer(QObject *parent, int intervalMs, std::function<void()> handler)
    : QObject(parent), m_handler(std::move(handler))
{
    // Coarse timers (within 5 %, at most 2 ms on the 50 ms orbit tick) wake on round
    // boundaries, so the 50, 100 and 250 ms timers of all windows wake the program together:
    // one wakeup and one frame where precise timers started at different moments make three.
    m_timer.setTimerType(Qt::CoarseTimer);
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
    else if (!m_inTick && !m_held)
        m_timer.start();
}

void Timer::hold()
{
    m_held = true;
    m_timer.stop();
}

void Timer::release()
{
    m_held = false;
    if (m_enabled && !m_inTick)
        m_timer.start();
}

// Qt delivers no tick of a timer while that timer's previous tick runs; a timer stopped and
// started meanwhile would be a new one to Qt, so setEnabled() restarts it only after the tick.
void Timer::tick()
{
    m_inTick = true;
    logTick(this);
    dispatch(m_handler);
    m_inTick = false;
    if (m_enabled && !m_held && !m_timer.isActive())
        m_timer.start();
}

} // namespace toolkit
