// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the program was built without libxcb, or against a Qt without its xcb platform, no
// window manager can be asked, so nothing is said of it.

#include "stacking.h"

namespace dormivista {

WindowManagerFacts windowManagerFacts()
{
    return {};
}

} // namespace dormivista
