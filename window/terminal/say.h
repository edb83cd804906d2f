// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <string_view>

namespace dormivista {

// Whether the program ends after the line it says: on Windows, started with no console to say
// it on (from the Start menu), such a line is shown in a message box instead of being lost.
enum class Ending
{
    GoesOn,
    EndsTheProgram,
};

// Says one line on stderr as the program says all it has to say there: after the program's
// name, flushed at once. On Linux the line goes out in UTF-8, as Qt 6 writes on Unix whatever
// the locale; on Windows, where the program is a GUI program, on the console it was started
// from (in UTF-16, whatever the console's code page), or in UTF-8 where stderr leads to a pipe
// or a file (terminal.h).
void say(const QString &line, Ending ending = Ending::GoesOn);
void say(std::string_view utf8Line, Ending ending = Ending::GoesOn);

// Writes the answer to --help or --version on stdout the same way, whole and flushed; false
// where it could not be written.
bool answer(std::string_view utf8Text);

} // namespace dormivista
