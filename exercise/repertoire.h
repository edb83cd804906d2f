// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the stimulus ticks can show, known before the first of them: every state in which a tick
// leaves a label visible with a caption. A view draws each of them once, before the start, and
// then only composes what it drew.

#include "elements.h"

#include <span>
#include <utility>
#include <vector>

namespace dormivista {

// The labels of the model, each once.
inline constexpr Label Elements::*kLabels[] = {
    &Elements::cycleCounter,      &Elements::phraseCounter, &Elements::upperPhrase,
    &Elements::lowerPhrase,       &Elements::bigLabel,      &Elements::cornerBottomLeft,
    &Elements::cornerBottomRight, &Elements::cornerTopLeft, &Elements::cornerTopRight,
};

class Repertoire
{
public:
    // Everything an exercise at the given logical dpi shows, from its start for as long as it
    // runs. The ticks are the exercise's own: a tick is a function of the model alone (the
    // clock only rolls the flash, which nothing reads back), so once the model comes back to a
    // state it was in, every later tick repeats one seen already and nothing new can follow.
    explicit Repertoire(int dpi = kDesignDpi);

    // Every state in which the label shows: visible, with a caption. Each state once, in the
    // order the ticks first show them; empty for a label that never shows.
    std::span<const Label> shown(Label Elements::*label) const;

    // The ticks played until the model came back to a state it had been in.
    int ticks() const { return m_ticks; }

private:
    std::vector<std::pair<Label Elements::*, std::vector<Label>>> m_shown;
    int m_ticks = 0;
};

} // namespace dormivista
