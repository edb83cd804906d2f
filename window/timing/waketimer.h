// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace dormivista {

// The timer that wakes a tick source when its next tick is due: the system's own (a timerfd on
// Linux, a waitable timer on Windows) or a precise Qt timer. Due times are moments of the steady
// clock. It wakes by calling the function it was made with, on the thread of its owner, from a
// notifier or timer that is a child of the owner, so that whoever watches the owner's events sees
// the wake as the owner's.
class WakeTimer
{
public:
    using Clock = std::chrono::steady_clock;

    WakeTimer() = default;
    WakeTimer(const WakeTimer &) = delete;
    WakeTimer &operator=(const WakeTimer &) = delete;
    virtual ~WakeTimer() = default;

    // Whether a timer armed with a period keeps waking every period on its own; one that does
    // not wakes once and is armed again after every wake.
    virtual bool keepsPeriod() const = 0;
    // Wakes at due, then every period after it where the timer keeps a period and the period is
    // positive. A wake still pending from before is dropped. False when the system refused the
    // setting; refusal() then says so.
    virtual bool arm(Clock::time_point due, std::chrono::nanoseconds period) = 0;
    // No more wakes, a pending one included. False when the system refused.
    virtual bool disarm() = 0;
    // Asked first on every wake: false when the wake is stale, queued before the timer was armed
    // anew or stopped, and must be ignored.
    virtual bool takeWake() = 0;
    // The warning line, in the user's language, for the last setting the system refused.
    virtual QString refusal() const = 0;
};

using WakeFunction = std::function<void()>;

// The system's timer, or nullptr where this build or the system has none.
std::unique_ptr<WakeTimer> makeSystemTimer(QObject *owner, WakeFunction wake);
// The precise Qt timer, which every platform has and which never refuses a setting. It waits
// whole milliseconds, rounded up, so it wakes up to a millisecond after the due time.
std::unique_ptr<WakeTimer> makeQtTimer(QObject *owner, WakeFunction wake);

} // namespace dormivista
