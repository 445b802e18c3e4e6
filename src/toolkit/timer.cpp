#include "timer.h"
#include "dispatch.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <vector>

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

constexpr int BatchMs = 1000; // the longest a due tick waits while nobody watches

qint64 steadyClock()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Schedule {
    std::vector<Timer *> timers; // in creation order, which also orders ticks due together
    bool watched = true;
    qint64 (*clock)() = steadyClock;
    QTimer batch; // the one wakeup while nobody watches
};

// Made with the first timer, after the application; kept to the end, as the timers' own.
Schedule &schedule()
{
    static Schedule *s = [] {
        auto *s = new Schedule;
        s->batch.setTimerType(Qt::VeryCoarseTimer); // on whole seconds, shared with the system's
        s->batch.setInterval(BatchMs);
        QObject::connect(&s->batch, &QTimer::timeout, [] { Timer::runDueTicks(Timer::now()); });
        return s;
    }();
    return *s;
}

} // namespace

Timer::Timer(QObject *parent, int intervalMs, std::function<void()> handler)
    : QObject(parent), m_handler(std::move(handler)), m_interval(intervalMs), m_due(now() + intervalMs)
{
    // Coarse timers (within 5 %, at most 2 ms on the 50 ms orbit tick) wake on round
    // boundaries, so the 50, 100 and 250 ms timers of all windows wake the program together:
    // one wakeup and one frame where precise timers started at different moments make three.
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Timer::tick);
    schedule().timers.push_back(this);
    startLive();
}

Timer::~Timer()
{
    std::vector<Timer *> &timers = schedule().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void Timer::startLive()
{
    if (canTick() && schedule().watched)
        m_timer.start();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        m_timer.stop();
        return;
    }
    m_due = now() + m_interval;
    startLive();
}

void Timer::hold()
{
    m_held = true;
    m_timer.stop();
}

void Timer::release()
{
    m_held = false;
    m_due = now() + m_interval;
    startLive();
}

// Qt delivers no tick of a timer while that timer's previous tick runs; a timer stopped and
// started meanwhile would be a new one to Qt, so setEnabled() restarts it only after the tick.
void Timer::tick()
{
    m_due = (schedule().watched ? now() : m_due) + m_interval;
    m_inTick = true;
    logTick(this);
    dispatch(m_handler);
    m_inTick = false;
    if (!m_timer.isActive())
        startLive();
}

void Timer::runDueTicks(qint64 until)
{
    const std::vector<Timer *> &timers = schedule().timers;
    for (;;) {
        // By index and afresh each time: a tick may enable, disable or make timers.
        Timer *next = nullptr;
        for (Timer *t : timers) {
            if (t->canTick() && t->m_due <= until && (!next || t->m_due < next->m_due))
                next = t;
        }
        if (!next || isEnding())
            return;
        next->tick();
    }
}

void Timer::setWatched(bool watched)
{
    Schedule &s = schedule();
    if (watched == s.watched)
        return;
    s.watched = watched;
    if (watched) {
        s.batch.stop();
        runDueTicks(now()); // what fell due since the last batch shows in the first frame
        for (Timer *t : s.timers)
            t->startLive();
    } else {
        for (Timer *t : s.timers)
            t->m_timer.stop();
        s.batch.start();
    }
}

bool Timer::isWatched()
{
    return schedule().watched;
}

qint64 Timer::now()
{
    return schedule().clock();
}

void Timer::setClock(qint64 (*clock)())
{
    schedule().clock = clock ? clock : steadyClock;
}

} // namespace toolkit
