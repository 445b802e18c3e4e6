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

// Counts the moves each widget makes.
class MoveCounter : public QObject
{
public:
    MoveCounter() { qApp->installEventFilter(this); }
    QHash<const QObject *, int> counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            ++counts[watched];
        return false;
    }
};
