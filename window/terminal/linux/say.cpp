// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "say.h"

#include <QByteArray>

#include <cstdio>

namespace dormivista {

// A terminal shows the line, or the shell that started the program has its stderr; there is
// nowhere else to say it.
void say(const QString &line, Ending)
{
    const QByteArray text = "dormivista: " + line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

void say(std::string_view utf8Line, Ending ending)
{
    say(QString::fromUtf8(utf8Line.data(), qsizetype(utf8Line.size())), ending);
}

bool answer(std::string_view utf8Text)
{
    return std::fwrite(utf8Text.data(), 1, utf8Text.size(), stdout) == utf8Text.size() &&
           std::fflush(stdout) == 0;
}

} // namespace dormivista
