#pragma once
// The tick report, one definition for the toolkit's timers and the benchmark: with
// QT_LOGGING_RULES="orrery.ticks.debug=true" every tick writes one line, its timer's object
// name and the monotonic time in nanoseconds; off, it costs one check per tick. Header only,
// on QtCore alone, so that the benchmark's floors write the same lines without the toolkit.
#include <QByteArray>
#include <QByteArrayView>
#include <QLoggingCategory>
#include <QObject>

#include <chrono>
#include <optional>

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

struct Tick {
    QByteArray timer; // its object name
    qint64 ns = 0;    // monotonic
};

// A line of the report as Qt's default message handler prints it ("orrery.ticks: Timer1 123"),
// or nothing for any other line.
inline std::optional<Tick> parse(QByteArrayView line)
{
    const QList<QByteArray> words = line.trimmed().toByteArray().split(' ');
    if (words.size() != 3 || words[0] != QByteArray(Category) + ':')
        return std::nullopt;
    bool ok = false;
    const qint64 ns = words[2].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Tick{words[1], ns};
}

} // namespace toolkit::ticklog
