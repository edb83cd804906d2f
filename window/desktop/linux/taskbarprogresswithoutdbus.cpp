// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built without D-Bus: the launcher entry's signal cannot be sent, so nothing is shown on the
// taskbar.

#include "taskbarprogress.h"

namespace dormivista {

TaskbarProgress *makeTaskbarProgress(SessionBus, QWidget *)
{
    return nullptr;
}

} // namespace dormivista
