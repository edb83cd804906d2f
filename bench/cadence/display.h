// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window system's end of the measurement: another X client that watches windows through
// the DAMAGE extension and stamps every notification on CLOCK_MONOTONIC as it arrives, and the
// floor, a plain X window of the benchmark's own that is filled on an absolute clock_nanosleep
// grid and watched the same way. Both open their own connection to the display in DISPLAY.

#include "stats.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace cadence {

// When the DAMAGE notifications of a watched window arrived, in nanoseconds of CLOCK_MONOTONIC,
// in the order they arrived.
class DisplayObserver
{
public:
    // Starts watching on a thread of its own; isOpen() is false without a display or without
    // the DAMAGE extension.
    DisplayObserver();
    ~DisplayObserver();
    DisplayObserver(const DisplayObserver &) = delete;
    DisplayObserver &operator=(const DisplayObserver &) = delete;

    bool isOpen() const { return m_damageEvent != 0; }
    // Reports every rectangle drawn into the window from now on. Safe from any thread.
    void watch(std::uint32_t window);
    // Stops watching and returns the notifications of the window.
    std::vector<std::int64_t> stop(std::uint32_t window);
    std::vector<std::int64_t> notifications(std::uint32_t window) const;

private:
    void run();

    xcb_connection_t *m_connection = nullptr;
    std::uint8_t m_damageEvent = 0;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::uint32_t, std::int64_t>> m_events;
    std::thread m_thread;
};

// An override-redirect window in the screen's top-left corner whose colour changes on every
// wake of an absolute periodic clock_nanosleep.
class FloorWindow
{
public:
    FloorWindow();
    ~FloorWindow();
    FloorWindow(const FloorWindow &) = delete;
    FloorWindow &operator=(const FloorWindow &) = delete;

    bool isOpen() const { return m_window != 0; }
    std::uint32_t window() const { return m_window; }
    // Fills the window with the next colour and hands the request to the server.
    void fill();

private:
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_gc = 0;
    std::uint32_t m_colours[2] = {};
    int m_next = 0;
};

std::int64_t monotonicNs();

} // namespace cadence
