// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Frames as the display received them, read from the arrival times of a window's DAMAGE
// notifications and set against the grid origin + k × period of the ticks that drew them.
//
// Notifications less than kPartGap apart belong to one part of a frame. The parts that arrive
// from grid point k up to grid point k + 1 belong to tick k: the first is its frame and its
// onset; each one after that is a piece of the same frame that came late, so the frame reached
// the display split. When the slot before held no part at all, the first part is that tick's
// late frame, and the tick's own frame is the next.

#include "stats.h"

#include <cstdint>
#include <vector>

namespace cadence {

inline constexpr Nanoseconds kPartGap{1000000};

struct FrameFigures
{
    std::vector<Nanoseconds> onset; // of every judged tick that had a frame of its own
    std::int64_t judged = 0;        // ticks 1 to lastTick
    std::int64_t withoutFrame = 0;
    std::int64_t split = 0;
    Nanoseconds longestGapFirstSecond{};  // between the parts that came in the first second
    std::vector<std::int64_t> firstTicks; // onset error of ticks 1 and 2 in ns, -1 if frameless
};

inline FrameFigures analyseFrames(const std::vector<std::int64_t> &arrivals, std::int64_t origin,
                                  Nanoseconds period, std::int64_t lastTick)
{
    FrameFigures figures;
    figures.judged = std::max<std::int64_t>(0, lastTick);
    std::vector<std::vector<std::int64_t>> arrivalsBySlot(std::size_t(figures.judged) + 1);
    std::int64_t previous = 0;
    std::int64_t previousPart = -1;
    for (const std::int64_t arrival : arrivals) {
        const bool newPart = previousPart < 0 || arrival - previous > kPartGap.count();
        previous = arrival;
        if (!newPart || arrival < origin) {
            if (newPart) {
                previousPart = arrival;
            }
            continue;
        }
        if (arrival - origin <= 1000000000LL) {
            if (previousPart >= origin) {
                figures.longestGapFirstSecond =
                    std::max(figures.longestGapFirstSecond, Nanoseconds(arrival - previousPart));
            }
        }
        previousPart = arrival;
        const std::int64_t slot = (arrival - origin) / period.count();
        if (slot >= 1 && slot <= figures.judged) {
            arrivalsBySlot[std::size_t(slot)].push_back(arrival);
        }
    }

    bool previousEmpty = false;
    for (std::int64_t k = 1; k <= figures.judged; ++k) {
        const std::vector<std::int64_t> &parts = arrivalsBySlot[std::size_t(k)];
        const std::size_t own = previousEmpty && parts.size() >= 2 ? 1 : 0;
        const std::int64_t grid = origin + k * period.count();
        std::int64_t error = -1;
        if (parts.size() > own) {
            error = parts[own] - grid;
            figures.onset.emplace_back(error);
            if (parts.size() > own + 1) {
                ++figures.split;
            }
        } else {
            ++figures.withoutFrame;
        }
        if (k <= 2) {
            figures.firstTicks.push_back(error);
        }
        previousEmpty = parts.empty();
    }
    return figures;
}

} // namespace cadence
