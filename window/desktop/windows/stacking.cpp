// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows keeps a window with WS_EX_TOPMOST (Qt's Qt::WindowStaysOnTopHint) above every window
// without it, whatever shell runs: there is no window manager to ask, and nothing to say.

#include "stacking.h"

namespace dormivista {

WindowManagerFacts windowManagerFacts()
{
    return {};
}

} // namespace dormivista
