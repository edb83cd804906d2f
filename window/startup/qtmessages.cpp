// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "qtmessages.h"

namespace dormivista {

PlatformMessages readPlatformMessages(const QStringList &messages)
{
    static const QLatin1StringView noSuch("Could not find the Qt platform plugin");
    static const QLatin1StringView cannotLoad("Could not load the Qt platform plugin");
    static const QLatin1StringView noneInitialised("no Qt platform plugin could be");
    static const QLatin1StringView availableLead("Available platform plugins are: ");
    PlatformMessages read;
    for (const QString &message : messages) {
        read.noSuchPlatform = read.noSuchPlatform || message.contains(noSuch);
        if (const qsizetype at = message.indexOf(availableLead);
            at >= 0 && read.available.isEmpty()) {
            // Trimming comes first so that a line end after the list does not hide its full stop:
            // "xcb, wayland.\n" gives "xcb, wayland".
            read.available = message.mid(at + availableLead.size()).trimmed();
            if (read.available.endsWith(QLatin1Char('.'))) {
                read.available.chop(1);
            }
        }
        // Messages with one of the three general phrases say only that starting failed. The first
        // other message that is not empty is taken as the cause, and later ones do not replace it.
        if (read.cause.isEmpty() && !message.isEmpty() && !message.contains(cannotLoad) &&
            !message.contains(noneInitialised) && !message.contains(noSuch)) {
            read.cause = message.section(QLatin1Char('\n'), 0, 0);
        }
    }
    return read;
}

bool isRuntimeFolderNote(QtMsgType type, const QString &text)
{
    // Only the start is compared, since the text goes on with the folder Qt chose.
    return type == QtWarningMsg &&
           text.startsWith(QLatin1StringView("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

// A QImage whose pixels could not be allocated is a null image, and Qt says so only when a
// painter is begun on it (QInternal::Image is device type 3); the program never paints on an
// image it made empty.
bool isOutOfMemoryNote(const QString &text)
{
    return text.contains(QLatin1StringView("out of memory"), Qt::CaseInsensitive) ||
           text.contains(QLatin1StringView("not enough memory"), Qt::CaseInsensitive) ||
           text.startsWith(
               QLatin1StringView("QPainter::begin: Paint device returned engine == 0, type: 3"));
}

} // namespace dormivista
