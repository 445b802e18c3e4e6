#pragma once
// Helpers shared by the tests that build real windows on the offscreen platform.
#include <QApplication>
#include <QEvent>
#include <QHash>

// The offscreen platform cannot raise windows and says so at every show: those lines go,
// every other message passes on.
inline void dropRaiseWarnings()
{
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (message != QLatin1String("This plugin does not support raise()"))
            next(type, context, message);
    });
}

// Counts the events of one type (moves, paints) each object gets.
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) { qApp->installEventFilter(this); }
    QHash<const QObject *, int> counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type)
            ++counts[watched];
        return false;
    }

private:
    QEvent::Type m_type;
};
