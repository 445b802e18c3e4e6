#pragma once
// Steps that drive a window test from inside a modal show's nested event loop.
#include "toolkit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <deque>
#include <functional>

constexpr int StepLimitMs = 20000; // how long a step may wait before the test gives up

template <class W>
W *topLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<W *>(widget))
            return found;
    }
    return nullptr;
}

// Drives a test from inside whatever event loop runs, a modal show's included: each step
// waits until it is ready, then acts. A step that never gets ready is recorded, and every
// modal show is ended so that the call blocked in it returns and the test can fail; a call
// that stays blocked after the last step stops the whole test run.
class Steps
{
public:
    Steps() { QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); }); }

    Steps &then(const QString &what, std::function<bool()> ready, std::function<void()> act = {})
    {
        m_steps.push_back({what, std::move(ready), std::move(act)});
        return *this;
    }
    void start()
    {
        m_deadline.setRemainingTime(StepLimitMs);
        m_timer.start(5);
    }
    // Called once the blocked call has returned: stops polling; true if every step ran.
    bool finished()
    {
        m_timer.stop();
        return m_steps.empty() && m_failure.isEmpty();
    }
    QString failure() const
    {
        if (!m_failure.isEmpty() || m_steps.empty())
            return m_failure;
        return QStringLiteral("returned before: ") + m_steps.front().what;
    }

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    void poll()
    {
        if (m_steps.empty()) {
            if (m_deadline.hasExpired())
                qFatal("the call blocked in a modal show did not return after the last step");
            return;
        }
        if (!m_steps.front().ready()) {
            if (m_deadline.hasExpired())
                giveUp();
            return;
        }
        const Step step = m_steps.front();
        m_steps.pop_front();
        m_deadline.setRemainingTime(StepLimitMs);
        if (step.act)
            step.act();
    }

    void giveUp()
    {
        m_failure = QStringLiteral("never ready: ") + m_steps.front().what;
        m_steps.clear();
        m_timer.stop();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<toolkit::Window *>(widget);
            if (window && toolkit::modality::isShowing(*window)) {
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->hide();
            }
        }
    }

    QTimer m_timer;
    QDeadlineTimer m_deadline;
    std::deque<Step> m_steps;
    QString m_failure;
};
