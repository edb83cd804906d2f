// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <optional>

namespace dormivista {

// The runtime folder. Qt looks into it once as it starts (for flatpak-info). Where
// XDG_RUNTIME_DIR is unset, missing, a file, a link, a folder of another user or one open to
// others,
// Qt 6 creates the folder named, or $TMPDIR/runtime-$USER, and nothing removes it. The
// program hands Qt a folder Qt accepts instead: Qt's own fallback where it exists already and
// is sound, otherwise a private one made with mkdtemp (mode 0700 by its contract), which the
// program removes at any end it can see: its return from main, exit(), the signals whose
// default action ends it (the handler removes the empty folder, then the signal ends the
// process as before, so the shell sees the same 128 + n), and its own one-line failures.
// Only an empty folder is removed (rmdir), and only the one made here.
//
// Call soundRuntimeFolderForQt() before the application is made, and hand Qt the folder it
// gives (XDG_RUNTIME_DIR, handToQt()); nothing where the session's own is sound or no folder
// could be made. removeRuntimeFolder() at any end the program takes itself (it is safe to
// call more than once).
std::optional<QByteArray> soundRuntimeFolderForQt();
void removeRuntimeFolder();

} // namespace dormivista
