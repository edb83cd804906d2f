// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowframe.h"

#include "xcbhelpers.h"

#include <QScreen>
#include <QWindow>

#include <cstdint>
#include <vector>

namespace dormivista {

namespace {

// The X screen the window is on: the one the display string names (":0.1" is the second), which
// Qt opens its windows on, found by the window's root.
const xcb_screen_t *screenOfWindow(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb::Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry) {
        return nullptr;
    }
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0;
         xcb_screen_next(&it)) {
        if (it.data->root == geometry->root) {
            return it.data;
        }
    }
    return nullptr;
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
    xcb_connection_t *connection = xcb::applicationConnection();
    if (!connection) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t> extents = xcb::items32(xcb::readProperty(
        connection, xcb_window_t(window->winId()),
        xcb::applicationAtoms()[xcb::Atom::NetFrameExtents], XCB_ATOM_CARDINAL, 16));
    if (extents.size() == 4 && extents[0] + extents[1] <= std::uint32_t(client.width()) &&
        extents[2] + extents[3] <= std::uint32_t(client.height())) {
        return QSize(client.width() + int(extents[0] + extents[1]),
                     client.height() + int(extents[2] + extents[3]));
    }
    return std::nullopt;
}

// Qt's logical figures round the screen's size (1024 at 1.5 is 683, and back 1025); the X
// screen's size the server gives exactly.
std::optional<QRect> exactDeviceVirtualScreen(const QWindow *window, const QScreen *primary)
{
    xcb_connection_t *connection = xcb::applicationConnection();
    if (!connection || !window->handle() || primary->virtualSiblings().size() != 1) {
        return std::nullopt;
    }
    if (const xcb_screen_t *screen = screenOfWindow(connection, xcb_window_t(window->winId()))) {
        return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    }
    return std::nullopt;
}

// Qt places a window by logical pixels, which reach only every second device pixel at a ratio
// of 2; the window is moved once more by the device pixels themselves. Qt has just asked for
// the frame's place (QWindow::setFramePosition), which gives the window the gravity that puts
// the frame's corner where it is asked to go (ICCCM's win_gravity NorthWest); this request
// follows on Qt's own connection, so the window manager sees it after Qt's. Qt then learns the
// place from the window manager's ConfigureNotify as from any move.
bool placeFrameExactly(const QWindow *window, QPoint deviceCorner)
{
    xcb_connection_t *connection = xcb::applicationConnection();
    if (!connection || !window->handle()) {
        return false;
    }
    const std::uint32_t values[] = {std::uint32_t(std::int32_t(deviceCorner.x())),
                                    std::uint32_t(std::int32_t(deviceCorner.y()))};
    xcb_configure_window(connection, xcb_window_t(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection);
    return true;
}

std::optional<QRect> exactDeviceWorkArea(const QWindow *)
{
    return std::nullopt;
}

} // namespace dormivista
