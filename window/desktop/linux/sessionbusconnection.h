// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sessionbus.h"

#include <QDBusConnection>

#include <optional>

namespace dormivista {

// Qt's own connection to the session bus, for a bus that answered the probe. The first call
// makes it, and makes Qt's accessibility bridge, which asks the bus on the window's thread
// whether a screen reader's bus is there, within SessionBus::kAnswerBoundMs together. A bus
// that answered the probe and then stops (stopped a few milliseconds after the start, or one
// that answers the first connection only) would keep Qt waiting on this thread for libdbus's
// 25 s or more: where the bound passes, a watching thread shuts the connection's socket, so
// that Qt's connection fails at once (for the bridge, for every later call and for the
// program's end), the line SessionBus::silentLine is said, and SessionBus::answers() is false
// from then on for every room. Nothing where the bus does not answer. Needs the application
// object; call it from the window's thread, before the first window is shown.
std::optional<QDBusConnection> qtSessionBus(const SessionBus &bus);

} // namespace dormivista
