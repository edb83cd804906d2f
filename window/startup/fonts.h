// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace dormivista {

// Makes sure the faces the window's fonts resolve to exist: DejaVu Sans Bold Oblique for the
// phrase and big labels, DejaVu Sans Condensed and DejaVu Sans Condensed Bold for everything
// else. A face the system lacks is registered from the copy built into the program (where the
// build found one to take, assets/CMakeLists.txt), so the window looks the same on any system,
// with or without the DejaVu fonts; on Windows every face is registered, and the window's
// fonts resolve to the built-in ones whatever the system has (takesTheSystemsFaces(),
// platformstart.h). Call once the application object exists and before the window is made.
// Returns how many faces it registered.
int registerMissingFonts();

} // namespace dormivista
