// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "waketimer.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace dormivista {

// The source of one timer's messages, delivered on the thread that owns it. It follows the
// timer rules of the element model: a change of Enabled or Interval restarts it with a full
// period, an unchanged value does nothing, and it ticks only while enabled with a positive
// interval.
//
// The ticks keep the ideal grid origin() + k × interval, so lateness of one tick never shifts
// the next. The system's timer wakes the source where there is one (waketimer.h); elsewhere a
// precise Qt timer, armed for the next grid point after every tick, stands in with
// whole-millisecond waits. Should the system refuse a setting, the source goes over to the Qt
// timer for good, on the same grid, and logs a warning once. Each wake gives exactly one tick:
// periods that passed while the thread was busy are counted in missedTicks() and dropped, never
// delivered in a burst. A tick that came more than half an interval late pushes the next one to
// half an interval after it, so two ticks never come closer than that.
class TickSource : public QObject
{
    Q_OBJECT
public:
    enum class Backend
    {
        Automatic, // the system's timer where there is one, else the Qt timer
        System,    // the system's timer; falls back to the Qt timer where there is none
        Qt,        // the Qt timer
    };
    using Clock = WakeTimer::Clock;
    // Makes the timer that wakes the source, or nullptr for the Qt timer.
    using TimerMaker = std::function<std::unique_ptr<WakeTimer>(QObject *owner, WakeFunction)>;

    explicit TickSource(QObject *parent = nullptr);
    explicit TickSource(Backend backend, QObject *parent = nullptr);
    // Woken by the timer that makeTimer makes: for tests, with a system that fails on purpose.
    explicit TickSource(const TimerMaker &makeTimer, QObject *parent = nullptr);
    ~TickSource() override;

    void apply(bool enabled, int intervalMs);
    bool isActive() const { return m_enabled && m_interval > 0; }

    bool enabled() const { return m_enabled; }
    int interval() const { return m_interval; }
    // The backend in use: System or Qt, never Automatic.
    Backend backend() const { return m_backend; }
    // The moment of the last restart; the first tick is due one interval later.
    Clock::time_point origin() const { return m_origin; }
    // Periods that elapsed without a tick of their own since the last restart.
    std::uint64_t missedTicks() const { return m_missed; }
    // When the next tick is due; meaningless while inactive.
    Clock::time_point nextTick() const { return m_next; }

signals:
    void tick();

private:
    enum class Repeat
    {
        Once,
        Periodic
    };
    std::chrono::nanoseconds period() const;
    void arm(Clock::time_point due, Repeat repeat);
    void disarm();
    void wake();
    void leaveSystemTimer();

    Backend m_backend = Backend::Qt;
    bool m_enabled = false;
    int m_interval = 0;
    Clock::time_point m_origin;
    Clock::time_point m_next;
    std::uint64_t m_missed = 0;
    std::int64_t m_lastIndex = 0; // the grid point of the last tick, counted from the origin
    bool m_onGrid = false;        // the timer wakes on the grid by itself, with no arming
    std::unique_ptr<WakeTimer> m_timer;
};

} // namespace dormivista
