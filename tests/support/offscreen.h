#pragma once
// Helpers shared by the tests that build real windows on the offscreen platform.
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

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

// Gathers the regions a widget paints while it is alive.
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// What the window shows now: the platform's copy, which partial repaints built up.
inline QImage onScreen(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What a full repaint of the window's present state draws.
inline QImage repaintedInFull(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The window's outer rectangle stands in the middle of the primary screen: equal gaps on
// either side, up to the odd pixel.
inline bool isCentred(const QWidget *window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = window->frameGeometry();
    const int left = frame.left() - screen.left(), right = screen.right() - frame.right();
    const int top = frame.top() - screen.top(), bottom = screen.bottom() - frame.bottom();
    return std::abs(left - right) <= 1 && std::abs(top - bottom) <= 1;
}
