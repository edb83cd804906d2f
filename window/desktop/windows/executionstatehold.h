// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screensaver.h"

#include <cstdint>
#include <functional>

namespace dormivista {

// The screen saver and the display's sleep held on Windows, by the thread's execution state:
// hold() sets ES_CONTINUOUS | ES_DISPLAY_REQUIRED, release() (and the end of the object, where
// the hold is still there) sets ES_CONTINUOUS alone, which gives the display back to the
// system's idle timers. Both calls return at once, so the release needs no bound. The state
// belongs to the thread that sets it: the window's.
class ExecutionStateHold : public ScreenSaverHold
{
    Q_OBJECT
public:
    // SetThreadExecutionState, or a test's stand-in that records the flags: it takes the new
    // state and gives the one before, 0 where it failed.
    using SetState = std::function<std::uint32_t(std::uint32_t flags)>;

    explicit ExecutionStateHold(SetState setState, QObject *parent = nullptr);
    ~ExecutionStateHold() override;

    void hold() override;
    void release() override;

private:
    SetState m_setState;
    bool m_holding = false;
};

} // namespace dormivista
