// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platformstart.h"

namespace dormivista {

// A C library without glibc's arenas (M_ARENA_MAX) gives its threads no heap of their own to
// limit.
void keepOneMemoryArena() {}

} // namespace dormivista
