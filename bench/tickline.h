#pragma once
// A line of the program's tick report (toolkit/ticklog.h), read back from its standard error.
#include "ticklog.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

struct TickLine {
    QByteArray timer; // its object name
    qint64 ns = 0;    // monotonic

    // A line as Qt's default message handler prints it ("orrery.ticks: Timer1 123"), or
    // nothing for any other line.
    static std::optional<TickLine> parse(QByteArrayView line)
    {
        const QList<QByteArray> words = line.trimmed().toByteArray().split(' ');
        if (words.size() != 3 || words[0] != QByteArray(toolkit::ticklog::Category) + ':')
            return std::nullopt;
        bool ok = false;
        const qint64 ns = words[2].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return TickLine{words[1], ns};
    }
};
