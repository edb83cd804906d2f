// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xmonitors.h"

namespace dormivista {

// Built without xcb-randr: no monitor is listed, and the whole X screen stands for the one.
QList<Monitor> monitorsOf(xcb_connection_t *, xcb_window_t)
{
    return {};
}

} // namespace dormivista
