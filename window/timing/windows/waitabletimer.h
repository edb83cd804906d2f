// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "waketimer.h"

#include <cstdint>
#include <utility>

namespace dormivista {

enum class TimerResolution
{
    High,    // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION: wakes within a fraction of a millisecond
    Default, // the system's timer step, 15.6 ms unless someone asked for finer
};

// The calls into Windows that decide how fine the ticks are, behind one interface so that a test
// can make the system lack the high-resolution timer or the finer timer step and see which calls
// were made: Wine shows neither. Windows' own (windowsTimers()) is what the program uses.
class WaitableTimerSystem
{
public:
    WaitableTimerSystem() = default;
    WaitableTimerSystem(const WaitableTimerSystem &) = delete;
    WaitableTimerSystem &operator=(const WaitableTimerSystem &) = delete;
    virtual ~WaitableTimerSystem() = default;

    // A manual-reset waitable timer of that resolution (CreateWaitableTimerExW), or a null
    // handle where the system has none; the caller closes it.
    virtual void *createTimer(TimerResolution resolution) = 0;
    // SetWaitableTimer with no period, due in units of 100 ns: negative for a time from now.
    virtual bool setTimer(void *timer, std::int64_t due) = 0;
    // timeBeginPeriod(1): whether the system's timers step by a millisecond from now on.
    virtual bool beginFinePeriod() = 0;
    // timeEndPeriod(1), once for each beginFinePeriod() that succeeded.
    virtual void endFinePeriod() = 0;

    // True the first time only: the line on coarse ticks is said once a system, which for
    // Windows' own is once a process.
    bool firstCoarseTicks() { return !std::exchange(m_coarseTicksSaid, true); }

private:
    bool m_coarseTicksSaid = false;
};

// Windows itself.
WaitableTimerSystem &windowsTimers();

// A waitable timer of system, high-resolution where it has one; nullptr where it gives no
// timer at all.
std::unique_ptr<WakeTimer> makeWaitableTimer(QObject *owner, WakeFunction wake,
                                             WaitableTimerSystem &system);

} // namespace dormivista
