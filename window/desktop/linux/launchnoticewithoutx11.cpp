// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The launcher's notification where the program was built without libxcb, or against a Qt
// without its xcb platform: there is no X11 notification to end, and Wayland's token is still
// handed to Qt.

#include "launchnotice.h"

#include <QGuiApplication>
#include <QWidget>

namespace dormivista {

void LaunchNotice::end() const {}

void LaunchNotice::activate(QWidget *window) const
{
    if (!activationToken.isEmpty() &&
        QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"))) {
        // Qt's Wayland platform activates the next window with the token it finds here.
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    }
    window->activateWindow();
}

} // namespace dormivista
