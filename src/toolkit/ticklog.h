#pragma once
// The tick report, one definition for the toolkit's timers and the benchmark: with
// QT_LOGGING_RULES="orrery.ticks.debug=true" every tick writes one line, its timer's object
// name and the monotonic time in nanoseconds; off, it costs one check per tick. Header only,
// on QtCore alone, so that the benchmark's floors write the same lines without the toolkit.
#include <QLoggingCategory>
#include <QObject>

#include <chrono>

namespace toolkit::ticklog {

inline constexpr char Category[] = "orrery.ticks";
inline constexpr char EnableRule[] = "orrery.ticks.debug=true"; // for QT_LOGGING_RULES
inline constexpr char LineFormat[] = "%s %lld";                 // the timer's name, ns

inline const QLoggingCategory &category()
{
    static const QLoggingCategory ticks(Category, QtWarningMsg);
    return ticks;
}

// Reports a tick of TIMER, named by its object name.
inline void write(const QObject *timer)
{
    if (category().isDebugEnabled()) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        qCDebug(category, LineFormat, qPrintable(timer->objectName()), static_cast<long long>(ns.count()));
    }
}

} // namespace toolkit::ticklog
