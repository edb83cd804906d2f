// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "waitabletimer.h"

#include "translation.h"

#include <QWinEventNotifier>
#include <QtDebug>

#include <algorithm>

#include <windows.h>

#include <mmsystem.h>

namespace dormivista {

namespace {

// From synchapi.h of Windows 10 1803 and later; mingw-w64's headers do not have it yet.
constexpr DWORD kCreateWaitableTimerHighResolution = 0x00000002;

using Ticks100ns = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

class WindowsTimers final : public WaitableTimerSystem
{
public:
    void *createTimer(TimerResolution resolution) override
    {
        const DWORD flags =
            CREATE_WAITABLE_TIMER_MANUAL_RESET |
            (resolution == TimerResolution::High ? kCreateWaitableTimerHighResolution : 0);
        return CreateWaitableTimerExW(nullptr, nullptr, flags, TIMER_MODIFY_STATE | SYNCHRONIZE);
    }
    bool setTimer(void *timer, std::int64_t due) override
    {
        LARGE_INTEGER when;
        when.QuadPart = due;
        return SetWaitableTimer(timer, &when, 0, nullptr, nullptr, FALSE);
    }
    bool beginFinePeriod() override { return timeBeginPeriod(1) == TIMERR_NOERROR; }
    void endFinePeriod() override { timeEndPeriod(1); }
};

// A manual-reset waitable timer, armed once for every tick with a due time relative to the
// moment of setting. Windows' absolute due times run on the wall clock, which may be set while
// the exercise runs; a relative one is worked out anew from the steady-clock grid each time, so
// the time spent between reading the clock and setting makes that one wake later by as much,
// and no rounding adds up from tick to tick.
//
// A timer without high resolution steps by the system's timer step, 15.6 ms by default; for as
// long as it is armed it asks for a step of a millisecond (timeBeginPeriod), and gives it back
// when it stops or goes.
class WaitableTimer final : public WakeTimer
{
public:
    WaitableTimer(HANDLE timer, TimerResolution resolution, QObject *owner, WakeFunction wake,
                  WaitableTimerSystem &system)
        : m_system(system), m_owner(owner), m_wake(std::move(wake))
    {
        take(timer, resolution);
    }
    ~WaitableTimer() override
    {
        drop();
        giveBackFinePeriod();
    }

    bool keepsPeriod() const override { return false; }
    bool arm(Clock::time_point due, std::chrono::nanoseconds) override
    {
        if (set(due)) {
            return true;
        }
        // Some versions of Windows 10 make a high-resolution timer but refuse to set it.
        if (m_resolution == TimerResolution::High) {
            if (HANDLE timer = m_system.createTimer(TimerResolution::Default)) {
                drop();
                take(timer, TimerResolution::Default);
                return set(due);
            }
        }
        return false;
    }
    // Setting a due time clears the signal of a wake that had come but was not taken, which
    // cancelling alone would leave, and which would wake the notifier again and again.
    bool disarm() override
    {
        giveBackFinePeriod();
        if (!m_system.setTimer(m_timer, -Ticks100ns(std::chrono::hours(1)).count()) ||
            !CancelWaitableTimer(m_timer)) {
            m_error = GetLastError();
            return false;
        }
        return true;
    }
    // The timer stays signalled until it is set again, which the source does on every wake it
    // takes; one set again or stopped after the wake was queued is no longer signalled.
    bool takeWake() override { return WaitForSingleObject(m_timer, 0) == WAIT_OBJECT_0; }
    QString refusal() const override
    {
        return translate("TickSource", "The waitable timer of Windows cannot be set (%1); the "
                                       "ticks go on with the Qt timer")
            .arg(qt_error_string(int(m_error)));
    }

private:
    void take(HANDLE timer, TimerResolution resolution)
    {
        m_timer = timer;
        m_resolution = resolution;
        m_notifier = new QWinEventNotifier(timer, m_owner);
        QObject::connect(m_notifier, &QWinEventNotifier::activated, m_owner, m_wake);
    }
    // The notifier may be the one delivering the current wake, so it goes once control is back
    // in the event loop; disabled, it no longer waits on the handle.
    void drop()
    {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        CloseHandle(m_timer);
    }
    bool set(Clock::time_point due)
    {
        askFinePeriod();
        const auto left = std::chrono::ceil<Ticks100ns>(due - Clock::now());
        if (m_system.setTimer(m_timer, -std::max<std::int64_t>(left.count(), 1))) {
            return true;
        }
        m_error = GetLastError();
        return false;
    }
    void askFinePeriod()
    {
        if (m_resolution == TimerResolution::High || m_finePeriod || m_coarse) {
            return;
        }
        m_finePeriod = m_system.beginFinePeriod();
        m_coarse = !m_finePeriod;
        if (m_coarse && m_system.firstCoarseTicks()) {
            qWarning("%s", qPrintable(translate("TickSource",
                                                "Windows gives neither a high-resolution timer nor "
                                                "a timer step of 1 ms; the ticks may come up to "
                                                "16 ms late")));
        }
    }
    void giveBackFinePeriod()
    {
        if (m_finePeriod) {
            m_system.endFinePeriod();
            m_finePeriod = false;
        }
    }

    WaitableTimerSystem &m_system;
    QObject *m_owner;
    WakeFunction m_wake;
    HANDLE m_timer = nullptr;
    TimerResolution m_resolution = TimerResolution::High;
    QWinEventNotifier *m_notifier = nullptr;
    bool m_finePeriod = false; // timeBeginPeriod(1) is in force for this timer
    bool m_coarse = false;     // the system refused it; asked no more
    DWORD m_error = 0;
};

} // namespace

WaitableTimerSystem &windowsTimers()
{
    static WindowsTimers system;
    return system;
}

std::unique_ptr<WakeTimer> makeWaitableTimer(QObject *owner, WakeFunction wake,
                                             WaitableTimerSystem &system)
{
    TimerResolution resolution = TimerResolution::High;
    HANDLE timer = system.createTimer(resolution);
    if (!timer) {
        resolution = TimerResolution::Default;
        timer = system.createTimer(resolution);
    }
    if (!timer) {
        return nullptr;
    }
    return std::make_unique<WaitableTimer>(timer, resolution, owner, std::move(wake), system);
}

std::unique_ptr<WakeTimer> makeSystemTimer(QObject *owner, WakeFunction wake)
{
    return makeWaitableTimer(owner, std::move(wake), windowsTimers());
}

} // namespace dormivista
