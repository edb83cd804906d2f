// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screencheck.h"
#include "sessionbus.h"

#include <optional>
#include <string>

namespace dormivista {

// The system the program runs on, as far as the start's decisions differ by it: which Qt
// platforms show the window, which one Qt takes by default, how a failure is said.
enum class Host
{
    Linux,   // X11, or a Wayland session through XWayland
    Windows, // Win32
};

// The steps of the start that each platform takes its own way; start-up.cpp calls them in the
// order docs/startup.md gives, the same on every platform. Defined in linux/ and windows/.

// The system this build runs on.
Host thisHost();

// Whether the session has a bus that answers: on Linux asked of the bus within a bound
// (SessionBus::find, while the process has one thread); Windows has no session bus.
SessionBus findSessionBus();

// Makes the session sound for Qt before the application is made, given the platforms asked
// for (-platform or QT_QPA_PLATFORM, empty where none was): on Linux a runtime folder Qt
// accepts (linux/runtimefolder.h); on Windows, where nobody asked for a platform, Windows' own
// with the FreeType font engine, which draws the built-in faces as on Linux and takes the face
// registered last where two have the same name (Windows' own engine picks by name alone).
// cleanUpTheSession() undoes what it did, at any end the program takes itself, and is safe to
// call more than once.
void prepareTheSession(const std::string &platformsAsked);
void cleanUpTheSession();

// Whether the window's fonts take the system's own face of a family where the system has one:
// on Linux, where it is Debian's DejaVu, the same face set up by fontconfig; not on Windows,
// where a face of the name may be of any version, so the built-in faces are always registered.
bool takesTheSystemsFaces();

// The figures of the screen the window opens on, asked of the window system itself before Qt
// starts, on the platform Qt will take (the first of `platform`, empty for Qt's default) and
// the display given (X11's; Windows has one desktop). Nothing where the platform is not the
// system's own, or the figures cannot be had; `reached` is set false where the display
// refused the connection (libxcb has said why), and left alone otherwise.
std::optional<ScreenFacts> askTheDisplay(const std::string &platform, const std::string &display,
                                         bool *reached);

// Keeps the C library to one memory arena for all threads where it would give each thread one
// (glibc); nothing where the C library shares its heap anyway (Windows).
void keepOneMemoryArena();

} // namespace dormivista
