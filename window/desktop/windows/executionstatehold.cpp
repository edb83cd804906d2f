// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "executionstatehold.h"

#include <windows.h>

#include <utility>

namespace dormivista {

ScreenSaverHold *makeScreenSaverHold(SessionBus, QObject *parent)
{
    return new ExecutionStateHold(
        [](std::uint32_t flags) { return std::uint32_t(SetThreadExecutionState(flags)); }, parent);
}

ExecutionStateHold::ExecutionStateHold(SetState setState, QObject *parent)
    : ScreenSaverHold(parent), m_setState(std::move(setState))
{}

ExecutionStateHold::~ExecutionStateHold()
{
    release();
}

// A failed call leaves the display to the system's timers, as where nothing was held; there is
// nothing else to try.
void ExecutionStateHold::hold()
{
    if (m_holding) {
        return;
    }
    m_holding = true;
    m_setState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
}

void ExecutionStateHold::release()
{
    if (!m_holding) {
        return;
    }
    m_holding = false;
    m_setState(ES_CONTINUOUS);
}

} // namespace dormivista
