// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "xcbhelpers.h"
#include "xscreenfacts.h"

#include <QList>

namespace dormivista {

// The monitors of the X screen, as Qt takes them for its screens (RandR 1.5): defined in
// randr.cpp, or, in a build without xcb-randr, in norandr.cpp, which lists none (the whole X
// screen is then the monitor).
QList<Monitor> monitorsOf(xcb_connection_t *connection, xcb_window_t root);

} // namespace dormivista
