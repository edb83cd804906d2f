// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built without the X11 platform: there is no X server's saver to hold.

#include "xserversaver.h"

namespace dormivista {

bool XServerSaver::open()
{
    return false;
}

int XServerSaver::resetIdle()
{
    return 0;
}

bool XServerSaver::deactivateXScreenSaver()
{
    return false;
}

} // namespace dormivista
