// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>

class QSocketNotifier;
class QTimer;
struct itimerspec;

namespace dormivista {

// The source of one timer's messages, delivered on the thread that owns it. It follows the
// timer rules of the element model: a change of Enabled or Interval restarts it with a full
// period, an unchanged value does nothing, and it ticks only while enabled with a positive
// interval.
//
// The ticks keep the ideal grid origin() + k × interval, so lateness of one tick never shifts
// the next. On Linux a periodic kernel timer on the monotonic clock carries the grid; elsewhere
// a precise Qt timer, re-armed for the next grid point after every tick, stands in with
// whole-millisecond waits. Should the kernel refuse a setting, the source goes over to the Qt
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
        Automatic, // the kernel timer where there is one, else the Qt timer
        Kernel,    // the kernel timer; falls back to the Qt timer where there is none
        Qt,        // the Qt timer
    };
    using Clock = std::chrono::steady_clock;
    // The call that sets the kernel timer, with timerfd_settime's contract.
    using KernelTimerSetter = int (*)(int fd, int flags, const itimerspec *value, itimerspec *old);

    explicit TickSource(QObject *parent = nullptr);
    explicit TickSource(Backend backend, QObject *parent = nullptr);
    ~TickSource() override;

    void apply(bool enabled, int intervalMs);
    bool isActive() const { return m_enabled && m_interval > 0; }

    bool enabled() const { return m_enabled; }
    int interval() const { return m_interval; }
    // The backend in use: Kernel or Qt, never Automatic.
    Backend backend() const { return m_backend; }
    // The moment of the last restart; the first tick is due one interval later.
    Clock::time_point origin() const { return m_origin; }
    // Periods that elapsed without a tick of their own since the last restart.
    std::uint64_t missedTicks() const { return m_missed; }
    // When the next tick is due; meaningless while inactive.
    Clock::time_point nextTick() const { return m_next; }

    // For tests: replaces the call that sets the kernel timer in every source, so that its
    // failure can be made to happen; nullptr restores timerfd_settime.
    static void setKernelTimerSetter(KernelTimerSetter setter);

signals:
    void tick();

private:
    enum class Repeat
    {
        Once,
        Periodic
    };
    std::chrono::nanoseconds period() const;
    void arm(Clock::time_point expiry, Repeat repeat);
    void disarm();
    void wake();
    void useQtTimer();
    void leaveKernelTimer(int error);

    Backend m_backend = Backend::Qt;
    bool m_enabled = false;
    int m_interval = 0;
    Clock::time_point m_origin;
    Clock::time_point m_next;
    std::uint64_t m_missed = 0;
    std::int64_t m_lastIndex = 0; // the grid point of the last tick, counted from the origin
    bool m_onGrid = false;        // the kernel timer is armed periodically on the grid
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace dormivista
