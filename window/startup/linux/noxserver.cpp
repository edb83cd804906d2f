// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xscreenfacts.h"

namespace dormivista {

// Built without libxcb: the X server is not asked, and the scale Qt gives is judged once the
// application runs.
std::optional<XScreenFacts> askTheXServer(const std::string &, bool *)
{
    return std::nullopt;
}

} // namespace dormivista
