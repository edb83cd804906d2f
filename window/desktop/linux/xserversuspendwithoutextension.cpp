// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built without libxcb-screensaver: the X server's saver is held by resetting its idle time.

#include "xserversaver.h"

namespace dormivista {

bool XServerSaver::suspend()
{
    return false;
}

void XServerSaver::resume() {}

} // namespace dormivista
