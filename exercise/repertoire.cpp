// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repertoire.h"

#include "exercise.h"

#include <algorithm>

namespace dormivista {

namespace {

// The model with what the clock decides taken out: the flash shows or not by the tick's own
// clock reading and is read by nothing.
Elements withoutClock(Elements model)
{
    model.flash.visible = false;
    return model;
}

} // namespace

Repertoire::Repertoire(int dpi)
{
    for (Label Elements::*label : kLabels) {
        m_shown.emplace_back(label, std::vector<Label>{});
    }
    const auto note = [this](const Elements &model) {
        for (auto &[member, states] : m_shown) {
            const Label &label = model.*member;
            if (label.visible && !label.caption.empty() &&
                std::find(states.begin(), states.end(), label) == states.end()) {
                states.push_back(label);
            }
        }
    };

    Exercise exercise(dpi, [] { return std::uint32_t(0); });
    note(exercise.elements());
    exercise.start();
    note(exercise.elements());
    std::vector<Elements> seen{withoutClock(exercise.elements())};
    for (;;) {
        exercise.tick();
        ++m_ticks;
        note(exercise.elements());
        Elements state = withoutClock(exercise.elements());
        if (std::find(seen.begin(), seen.end(), state) != seen.end()) {
            break;
        }
        seen.push_back(std::move(state));
    }
}

std::span<const Label> Repertoire::shown(Label Elements::*label) const
{
    const auto found = std::find_if(m_shown.begin(), m_shown.end(),
                                    [label](const auto &entry) { return entry.first == label; });
    if (found == m_shown.end()) {
        return {};
    }
    return found->second;
}

} // namespace dormivista
