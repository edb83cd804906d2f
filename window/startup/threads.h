// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace dormivista {

// The threads the program runs besides its own are Qt's: one that reads the X server's
// events, one for the session bus, and the global pool's (QThreadPool::globalInstance()), among
// which Qt's raster engine and image conversions share a large fill or copy and wait until it
// is done, by default one thread a core, each with a descriptor for its event loop's wakeup.
// A wait for a thread that could not be started lasts for ever, and a window whose event
// thread did not start cannot be ended.
//
// Called in main() before the application is made: keeps the pool to one thread, started now and
// kept for the whole run, so that the program's threads and descriptors do not depend on the
// machine's cores; keeps the C library to one memory arena for all threads, so that the address
// space the program needs does not grow with its threads either; and makes sure the three threads
// can start, before anything waits for one. Where they cannot (too little address space, too many
// processes) it says so in one line on stderr and returns false, with nothing left waiting.
bool reserveThreads();

} // namespace dormivista
