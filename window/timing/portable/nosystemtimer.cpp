// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "waketimer.h"

namespace dormivista {

// This build wakes with the Qt timer only: where the platform has no timer of its own that the
// program knows, or where the portable timer was chosen at build time.
std::unique_ptr<WakeTimer> makeSystemTimer(QObject *, WakeFunction)
{
    return nullptr;
}

} // namespace dormivista
