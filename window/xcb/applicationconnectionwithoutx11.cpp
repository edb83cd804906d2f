// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xcbhelpers.h"

namespace dormivista::xcb {

// Qt built without its xcb platform never runs the application on X11.
xcb_connection_t *applicationConnection()
{
    return nullptr;
}

} // namespace dormivista::xcb
