// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The exercise logic: the stimulus tick and the control handlers, written against the element
// model alone. Handlers never draw; they only set element properties and program-wide values.

#include "elements.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace dormivista {

inline constexpr int kCycleLength = 82; // ticks in one pass through the phrases
inline constexpr int kFlashDraw = 50;   // the draw, out of 0 to 199, that shows the flash

inline constexpr std::string_view kNormalCaption = " Норма ";
inline constexpr std::string_view kExtraCaption = " Экстра ";

// The phrases, in the order the tick picks them.
extern const std::array<std::string_view, 41> kPhrases;

// Milliseconds since midnight, UTC.
using Clock = std::function<std::uint32_t()>;
std::uint32_t utcMillisecondOfDay();

// The flash draw, 0 to 199, for a generator reseeded from the given millisecond of the day.
constexpr std::uint32_t flashDraw(std::uint32_t millisecondOfDay)
{
    const std::uint32_t seed = millisecondOfDay * 134775813u + 1u; // wraps mod 2^32
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * 200u) >> 32);
}

// The exercise owns the element model and is the only code that changes it: the window reads
// the model and shows it, and every change comes from one of the handlers below.
class Exercise
{
public:
    // The program keeps the ten-minute time limit; tests give a shorter one.
    explicit Exercise(int dpi = kDesignDpi, Clock clock = utcMillisecondOfDay,
                      int timeLimitMs = kTimeLimit);

    const Elements &elements() const { return m_elements; }

    // The stimulus tick, run by the tick timer.
    void tick();
    // The start button: starts both timers, hides the control panel, shows the first flicker
    // picture.
    void start();
    // The mode button: flips between the normal and the extra mode.
    void switchMode();
    // The time limit, run by its timer: asks for the program to end with exit code 0.
    void endAtTimeLimit();

private:
    void pulse();

    Elements m_elements;
    Clock m_clock;
};

} // namespace dormivista
