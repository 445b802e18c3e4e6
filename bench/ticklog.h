#pragma once
// The tick report of the floors' timers, the same lines the program's timers write: with
// QT_LOGGING_RULES="orrery.ticks.debug=true", the timer's name and the monotonic time in
// nanoseconds, for the benchmark to read. Off, it costs one check per tick.
#include <QLoggingCategory>

#include <chrono>

namespace ticklog {

inline const QLoggingCategory &category()
{
    static const QLoggingCategory ticks("orrery.ticks", QtWarningMsg);
    return ticks;
}

inline void tick(const char *timer)
{
    if (category().isDebugEnabled()) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        qCDebug(category, "%s %lld", timer, static_cast<long long>(ns.count()));
    }
}

} // namespace ticklog
