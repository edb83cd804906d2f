// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clock.h"

#include "exercise.h"

namespace dormivista::support {

// Tries milliseconds upwards from 0, putting each to the exercise's draw.
std::uint32_t firstMillisecond(bool flash)
{
    std::uint32_t millisecond = 0;
    // Only a draw matching flash ends the loop, so that outcome must occur.
    while ((flashDraw(millisecond) == kFlashDraw) != flash) {
        ++millisecond;
    }
    return millisecond;
}

} // namespace dormivista::support
