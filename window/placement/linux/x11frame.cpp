// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowframe.h"

#include "xcbhelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstdint>
#include <vector>

namespace dormivista {

namespace {

xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

Centring centring()
{
    return Centring::VirtualScreen;
}

// The window manager reparents the window, moves it and announces the frame in a property of
// the window; Qt reads the frame anew after each of these.
bool mayBringTheFrame(const QByteArray &eventType, void *message)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    switch (static_cast<const xcb_generic_event_t *>(message)->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
        return true;
    default:
        return false;
    }
}

// Qt gives the frame's borders in logical pixels, each rounded; the window manager's own
// figures (_NET_FRAME_EXTENTS) are exact.
std::optional<QSize> exactDeviceFrameSize(const QWindow *window, QSize client)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t> extents = xcb::items32(xcb::readProperty(
        connection, xcb_window_t(window->winId()),
        xcb::existingAtom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 16));
    if (extents.size() == 4 && extents[0] + extents[1] <= std::uint32_t(client.width()) &&
        extents[2] + extents[3] <= std::uint32_t(client.height())) {
        return QSize(client.width() + int(extents[0] + extents[1]),
                     client.height() + int(extents[2] + extents[3]));
    }
    return std::nullopt;
}

// Qt's logical figures round the screen's size (1024 at 1.5 is 683, and back 1025); the X
// screen's size the server gives exactly.
std::optional<QRect> exactDeviceVirtualScreen(const QScreen *primary)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection) {
        return std::nullopt;
    }
    if (const xcb_screen_t *screen = xcb::screenOf(connection, 0);
        screen && primary->virtualSiblings().size() == 1) {
        return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    }
    return std::nullopt;
}

std::optional<QRect> exactDeviceWorkArea(const QWindow *)
{
    return std::nullopt;
}

} // namespace dormivista
