// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "taskbarprogress.h"

#include <algorithm>

namespace dormivista {

double timeLimitShare(std::chrono::nanoseconds elapsed, std::chrono::milliseconds timeLimit)
{
    const std::chrono::duration<double> part = elapsed;
    const std::chrono::duration<double> whole = timeLimit;
    return std::clamp(part / whole, 0.0, 1.0);
}

TaskbarProgress::TaskbarProgress(QObject *parent) : QObject(parent)
{
    // Re-armed after each message, so that two are never less than the interval apart, however
    // late one of them went out.
    m_next.setSingleShot(true);
    m_next.setTimerType(Qt::PreciseTimer);
    m_next.setInterval(kInterval);
    m_next.callOnTimeout(this, &TaskbarProgress::update);
}

void TaskbarProgress::start(std::chrono::milliseconds timeLimit)
{
    m_timeLimit = timeLimit;
    m_sinceStart.start();
    m_running = true;
    update();
}

void TaskbarProgress::finish()
{
    if (!m_running) {
        return;
    }
    m_running = false;
    m_next.stop();
    update();
}

double TaskbarProgress::share() const
{
    return m_sinceStart.isValid()
               ? timeLimitShare(std::chrono::nanoseconds(m_sinceStart.nsecsElapsed()), m_timeLimit)
               : 0.0;
}

void TaskbarProgress::update()
{
    show();
    if (m_running) {
        m_next.start();
    }
}

} // namespace dormivista
