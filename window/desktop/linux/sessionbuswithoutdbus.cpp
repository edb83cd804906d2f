// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The session's bus where the program was built without libdbus: it cannot be asked within a
// bound, so it is taken as none.

#include "sessionbus.h"

#include <cstdlib>

namespace dormivista {

SessionBus SessionBus::find()
{
    // Without a way to ask the bus first, Qt is kept off it: a silent bus would hang it.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return SessionBus();
}

} // namespace dormivista
