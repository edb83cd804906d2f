// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "say.h"

#include <QByteArray>

#include <cstdio>

namespace dormivista {

void say(const QString &line)
{
    // The line is put together first, so that prefix, text and newline go out in one write.
    const QByteArray text = "dormivista: " + line.toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

void say(std::string_view utf8Line)
{
    // A view need not end in a zero byte, so its length goes along.
    say(QString::fromUtf8(utf8Line.data(), qsizetype(utf8Line.size())));
}

} // namespace dormivista
