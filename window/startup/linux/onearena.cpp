// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platformstart.h"

#include <malloc.h>

namespace dormivista {

// Without this every thread that allocates gets an arena of its own, 64 MB of address space
// each, and which of them gets one decides whether a limit of 250 MB is enough.
void keepOneMemoryArena()
{
    mallopt(M_ARENA_MAX, 1);
}

} // namespace dormivista
