// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace dormivista {

// Where memory runs out, the program ends with one line and exit code 1, never a crash: an
// allocation of the program's or of Qt's that fails (operator new, which then calls the new
// handler; Qt's containers, which throw std::bad_alloc that nobody catches, so std::terminate
// runs), and Qt's own words that it went on without memory (qtmessages.h), which start-up passes
// to outOfMemory(). A little memory is kept back from the start and given back first, so that
// the line can still be said. Any other end by std::terminate stays the runtime's own.
//
// Call watchForMemory() first thing, before anything allocates much.
void watchForMemory();
[[noreturn]] void outOfMemory();

} // namespace dormivista
