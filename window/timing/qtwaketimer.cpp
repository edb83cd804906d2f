// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "waketimer.h"

#include <QTimer>

#include <algorithm>

namespace dormivista {

namespace {

// A single-shot precise Qt timer, armed again by the source after every wake. Restarting or
// stopping a QTimer drops a timeout it had not delivered yet, so no wake is ever stale.
class QtWakeTimer final : public WakeTimer
{
public:
    QtWakeTimer(QObject *owner, WakeFunction wake) : m_timer(new QTimer(owner))
    {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, owner, std::move(wake));
    }
    ~QtWakeTimer() override { delete m_timer; }

    bool keepsPeriod() const override { return false; }
    // Armed from the grid every time, so the rounding to whole milliseconds never adds up.
    bool arm(Clock::time_point due, std::chrono::nanoseconds) override
    {
        m_due = due;
        start();
        return true;
    }
    bool disarm() override
    {
        m_timer->stop();
        return true;
    }
    // Qt's timer on Windows counts whole milliseconds of the system's tick count, so it may
    // wake up to a millisecond before the due time: such a wake waits out the rest.
    bool takeWake() override
    {
        if (Clock::now() < m_due) {
            start();
            return false;
        }
        return true;
    }
    QString refusal() const override { return {}; }

private:
    void start()
    {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_due - Clock::now());
        m_timer->start(std::max(wait, std::chrono::milliseconds(0)));
    }

    QTimer *m_timer;
    Clock::time_point m_due;
};

} // namespace

std::unique_ptr<WakeTimer> makeQtTimer(QObject *owner, WakeFunction wake)
{
    return std::make_unique<QtWakeTimer>(owner, std::move(wake));
}

} // namespace dormivista
