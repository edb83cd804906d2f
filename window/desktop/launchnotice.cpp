// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "launchnotice.h"

#include <algorithm>
#include <string_view>

namespace dormivista {

// Reads the launcher's two variables into a notice and handles the startup id as plain bytes,
// without a display connection.
LaunchNotice LaunchNotice::fromEnvironment()
{
    return {qgetenv("DESKTOP_STARTUP_ID"), qgetenv("XDG_ACTIVATION_TOKEN")};
}

QByteArray LaunchNotice::removeMessage(const QByteArray &startupId)
{
    // An unquoted value ends at the first white space of any kind.
    static constexpr std::string_view kQuoted = " \t\n\v\f\r\"\\";
    QByteArray value = startupId;
    if (std::any_of(value.cbegin(), value.cend(),
                    [](char c) { return kQuoted.find(c) != std::string_view::npos; })) {
        // Backslashes are doubled first; done second, this would also double the ones put before
        // the quotes.
        value.replace('\\', "\\\\").replace('"', "\\\"");
        value = '"' + value + '"';
    }
    return "remove: ID=" + value;
}

quint32 LaunchNotice::timeOf(const QByteArray &startupId)
{
    // The last "_TIME" counts, since the text before it may hold one too: "a_TIME5_TIME42" gives
    // 42, "a_TIME" gives 0.
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) {
        return 0;
    }
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

} // namespace dormivista
