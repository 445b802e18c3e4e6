#pragma once
// The tests' view of a toolkit timer's schedule, which the program itself has no use for.
#include "timer.h"

#include <chrono>

namespace toolkit {

class TimerProbe
{
public:
    static int interval(const Timer *timer) { return timer->m_interval; } // ms
    // Unseen, it wakes on whole seconds only, running what fell due.
    static bool isBatching(const Timer *timer)
    {
        return timer->m_timer.isActive() && timer->m_timer.timerType() == Qt::VeryCoarseTimer;
    }
    // How many ticks have fallen due and not run yet.
    static int owedTicks(const Timer *timer)
    {
        using namespace std::chrono;
        const qint64 now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        return now < timer->m_due ? 0 : int((now - timer->m_due) / timer->m_interval) + 1;
    }
};

} // namespace toolkit
