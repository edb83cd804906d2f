// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ticksource.h"

#include <QtDebug>

#include <algorithm>

namespace dormivista {

TickSource::TickSource(QObject *parent) : TickSource(Backend::Automatic, parent) {}

TickSource::TickSource(Backend backend, QObject *parent)
    : TickSource(
          [backend](QObject *owner, WakeFunction wake) {
              return backend == Backend::Qt ? nullptr : makeSystemTimer(owner, std::move(wake));
          },
          parent)
{}

TickSource::TickSource(const TimerMaker &makeTimer, QObject *parent) : QObject(parent)
{
    m_timer = makeTimer(this, [this] { wake(); });
    if (m_timer) {
        m_backend = Backend::System;
    } else {
        m_timer = makeQtTimer(this, [this] { wake(); });
    }
}

TickSource::~TickSource() = default;

// The system's timer is dropped, and with it whatever it still had pending, so nothing of it
// can follow the Qt timer's ticks.
void TickSource::leaveSystemTimer()
{
    qWarning("%s", qPrintable(m_timer->refusal()));
    m_backend = Backend::Qt;
    m_timer = makeQtTimer(this, [this] { wake(); });
}

void TickSource::apply(bool enabled, int intervalMs)
{
    if (enabled == m_enabled && intervalMs == m_interval) {
        return;
    }
    m_enabled = enabled;
    m_interval = intervalMs;
    m_missed = 0;
    m_lastIndex = 0;
    m_origin = Clock::now();
    if (isActive()) {
        arm(m_origin + period(), Repeat::Periodic);
    } else {
        disarm();
    }
}

std::chrono::nanoseconds TickSource::period() const
{
    return std::chrono::milliseconds(m_interval);
}

// Arming drops a wake of the old setting that is still pending, so nothing of it can follow.
void TickSource::arm(Clock::time_point due, Repeat repeat)
{
    m_next = due;
    const auto every = repeat == Repeat::Periodic ? period() : std::chrono::nanoseconds(0);
    if (!m_timer->arm(due, every)) {
        leaveSystemTimer();
        m_timer->arm(due, every);
    }
    // Asked of the timer that was armed in the end, which may be the Qt timer that took over.
    m_onGrid = repeat == Repeat::Periodic && m_timer->keepsPeriod();
}

void TickSource::disarm()
{
    if (!m_timer->disarm()) {
        leaveSystemTimer();
    }
}

void TickSource::wake()
{
    if (!m_timer->takeWake() || !isActive()) {
        return;
    }
    const auto now = Clock::now();
    const auto P = period();
    // The tick stands for the latest grid point it is not early for; those before it that
    // had no tick are dropped.
    const std::int64_t index = std::max<std::int64_t>((now - m_origin) / P, m_lastIndex + 1);
    m_missed += std::uint64_t(std::max<std::int64_t>(0, index - m_lastIndex - 1));
    m_lastIndex = index;

    // A tick that came late must not be crowded by the next one: the next comes on the grid,
    // but never sooner than half a period after this one.
    const auto next = m_origin + (index + 1) * P;
    const auto earliest = now + P / 2;
    if (next < earliest) {
        arm(earliest, Repeat::Once);
    } else if (!m_onGrid) {
        arm(next, Repeat::Periodic);
    } else {
        m_next = next;
    }
    emit tick();
}

} // namespace dormivista
