// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ticksource.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <vector>

namespace ticktest {

using Clock = dormivista::TickSource::Clock;

// Real time is involved: lower bounds are exact, since a timer never fires early, and a wait
// for ticks that must come gives up only after a time no busy machine comes near, so that it
// fails on a source that froze and never on a slow one.
constexpr auto kSlack = std::chrono::seconds(5);

// Records the moment of every tick, and when the source then means the next one to come.
struct Recorder
{
    explicit Recorder(dormivista::TickSource &source)
    {
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        QObject::connect(&source, &dormivista::TickSource::tick, &source, [this, &source] {
            times.push_back(Clock::now());
            dues.push_back(source.nextTick());
            missed.push_back(source.missedTicks());
            if (times.size() >= m_awaited) {
                m_loop.quit();
            }
        });
    }
    // Runs the event loop until the count of ticks reaches n or the time is up. Unlike
    // QTest::qWaitFor, which naps between its checks, this sees every tick when it comes.
    bool waitFor(std::size_t n, std::chrono::milliseconds timeout)
    {
        if (times.size() < n) {
            m_awaited = n;
            m_deadline.start(timeout);
            m_loop.exec();
        }
        return times.size() >= n;
    }
    std::vector<Clock::time_point> times;
    std::vector<Clock::time_point> dues;
    std::vector<std::uint64_t> missed; // the source's count of missed periods after each tick

private:
    QEventLoop m_loop;
    QTimer m_deadline; // restarted by every wait, so that none ends a later one
    std::size_t m_awaited = 0;
};

} // namespace ticktest
