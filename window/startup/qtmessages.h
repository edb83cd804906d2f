// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace dormivista {

// What Qt said while its platform failed to start, read from the texts Qt 6 writes; Qt offers
// no other way to learn it, since the failure ends in its fatal message.
struct PlatformMessages
{
    // "Could not find the Qt platform plugin …": there is no platform of the name.
    bool noSuchPlatform = false;
    // The list after "Available platform plugins are: ", without its full stop.
    QString available;
    // The first line of Qt's own words for the cause, besides its general messages.
    QString cause;
};

PlatformMessages readPlatformMessages(const QStringList &messages);

// Qt's note when the session has no runtime folder ("QStandardPaths: XDG_RUNTIME_DIR not
// set…"): it makes one of its own, and the program keeps nothing there.
bool isRuntimeFolderNote(QtMsgType type, const QString &text);

// Qt's words where one of its own allocations failed and it went on without what it could not
// have ("QImage: out of memory, returning null image", a resource it could not unpack, a
// painter begun on an image whose pixels it could not allocate): a picture or a font missing,
// which the window cannot be drawn without.
bool isOutOfMemoryNote(const QString &text);

} // namespace dormivista
