// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xcbhelpers.h"

#include <QGuiApplication>

namespace dormivista::xcb {

// Reaches the connection through Qt's native X11 interface, testing qGuiApp first because
// nativeInterface cannot be called on a null application.
xcb_connection_t *applicationConnection()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace dormivista::xcb
