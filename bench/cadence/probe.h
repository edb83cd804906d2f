// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The observer inside the measured process. It sees the window only from outside: every event
// passes through the application's notify(), where it notes when a timer's wake is handled,
// when the window paints and when the outermost event that painted is over, i.e. when the
// frame has been handed to the window system.

#include "stats.h"

#include <QApplication>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dormivista {
class TickSource;
}

namespace cadence {

using Clock = std::chrono::steady_clock;

struct Tick
{
    Clock::time_point onset;      // the wake's event handed to the tick source
    Clock::time_point handlerEnd; // the wake's event returned
    Clock::time_point done;       // the frame it caused was flushed, or handlerEnd
    std::int64_t paintedArea = 0; // device-independent pixels repainted for it
};

class ProbeApplication : public QApplication
{
public:
    ProbeApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Ticks of the tick timer; the wake of the time limit is noted apart.
    const std::vector<Tick> &ticks() const { return m_ticks; }
    std::optional<Clock::time_point> timeLimitWake() const { return m_timeLimitWake; }
    std::optional<Clock::time_point> firstFrame() const { return m_firstFrame; }
    void reserve(std::size_t ticks) { m_ticks.reserve(ticks); }

private:
    void watch(dormivista::TickSource *source);

    std::vector<Tick> m_ticks;
    std::vector<dormivista::TickSource *> m_watched;
    std::optional<Clock::time_point> m_timeLimitWake;
    std::optional<Clock::time_point> m_firstFrame;
    std::optional<std::size_t> m_unflushed;
    std::int64_t m_paintedArea = 0;
    int m_depth = 0;
    bool m_painted = false;
    bool m_ticked = false;
};

} // namespace cadence
