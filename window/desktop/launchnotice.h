// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

class QWidget;

namespace dormivista {

// What a launcher (a desktop's menu, a dock, gtk-launch) gave this start so that it can show
// a busy cursor until the start is complete: DESKTOP_STARTUP_ID for X11's startup
// notification, XDG_ACTIVATION_TOKEN for Wayland's activation. A window the program shows
// completes its own notification (Qt does that on X11); a start that shows none ends it with
// end().
struct LaunchNotice
{
    QByteArray startupId;
    QByteArray activationToken;

    // As the launcher set them. Read it before the application is made: Qt's xcb platform
    // takes DESKTOP_STARTUP_ID out of the environment when it connects.
    static LaunchNotice fromEnvironment();

    // Ends the launcher's notification of this start: on X11 the startup notification's
    // "remove" message for the startup id; nothing elsewhere or without one.
    void end() const;

    // Brings the window to the front, active, in the launcher's name: on X11 the window names
    // the startup id (_NET_STARTUP_ID) and asks to be activated with the id's time, or with the
    // X server's where the id gives none (as "…_TIME0"); on Wayland
    // Qt activates it with the token.
    void activate(QWidget *window) const;

    // The longest startup id or activation token that is taken from another program; the
    // launchers' are a few dozen bytes, and one of megabytes would not fit an X request.
    static constexpr qsizetype kLongestTaken = 4096;

    // The startup notification's "remove" message for the id, its value quoted where it must be.
    static QByteArray removeMessage(const QByteArray &startupId);
    // The time in a startup id ("…_TIME<n>"), 0 where it gives none.
    static quint32 timeOf(const QByteArray &startupId);
};

} // namespace dormivista
