#pragma once
// The six clock fields in an array, written and read as "hrs min sec / day month year".
// It logs every write, since a reset to the text a field already holds is otherwise invisible.
#include "clock.h"

#include <QStringList>

#include <array>

class ArrayClock : public calendar::ClockFields
{
public:
    explicit ArrayClock(const QString &shown)
    {
        const QStringList parts = shown.split(u' ', Qt::SkipEmptyParts);
        Q_ASSERT(parts.size() == 7 && parts[3] == u"/");
        std::size_t i = 0;
        for (const QString &part : parts) {
            if (part != u"/")
                m_texts[i++] = part.toStdString();
        }
    }

    std::string text(calendar::Field field) const override { return m_texts[std::size_t(field)]; }
    void setText(calendar::Field field, const std::string &text) override
    {
        static const char *const names[] = {"hrs", "min", "sec", "day", "month", "year"};
        m_writes << QString::fromLatin1(names[int(field)]) + u'=' + QString::fromStdString(text);
        m_texts[std::size_t(field)] = text;
    }

    QString shown() const
    {
        QStringList parts;
        for (const std::string &t : m_texts)
            parts << QString::fromStdString(t);
        parts.insert(3, QStringLiteral("/"));
        return parts.join(u' ');
    }
    QStringList writes() const { return m_writes; }
    void clearWrites() { m_writes.clear(); }

private:
    std::array<std::string, 6> m_texts;
    QStringList m_writes;
};
