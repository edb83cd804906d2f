// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <string_view>

namespace dormivista {

// Says one line on stderr as the program says all it has to say there: after the program's
// name, in the terminal's encoding, flushed at once.
void say(const QString &line);
void say(std::string_view utf8Line);

} // namespace dormivista
