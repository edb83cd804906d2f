// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "launchnotice.h"

#include <QGuiApplication>
#include <QWidget>

#include "xcbhelpers.h"

#include <algorithm>
#include <cstring>

namespace dormivista {

namespace {

xcb_window_t rootWindow(xcb_connection_t *connection)
{
    return xcb::screenOf(connection, 0)->root;
}

// The startup notification protocol: the message with its terminating zero, in pieces of 20
// bytes, the first of type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, sent to the
// root window by a window of the sender's.
void sendStartupMessage(xcb_connection_t *connection, const QByteArray &message)
{
    const xcb_window_t root = rootWindow(connection);
    const xcb_window_t sender = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb::Atoms &atoms = xcb::applicationAtoms();
    const xcb_atom_t begin = atoms[xcb::Atom::NetStartupInfoBegin];
    const xcb_atom_t more = atoms[xcb::Atom::NetStartupInfo];
    const QByteArray text = message + '\0';
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, text.constData() + at,
                    std::size_t(std::min<qsizetype>(20, text.size() - at)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_destroy_window(connection, sender);
    xcb_flush(connection);
}

void activateOnX11(xcb_connection_t *connection, QWidget *window, const QByteArray &startupId)
{
    const auto id = xcb_window_t(window->winId());
    const xcb::Atoms &atoms = xcb::applicationAtoms();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms[xcb::Atom::NetStartupId],
                        atoms[xcb::Atom::Utf8String], 8, std::uint32_t(startupId.size()),
                        startupId.constData());
    // The EWMH's request to activate a window, from an application, at the launcher's time.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atoms[xcb::Atom::NetActiveWindow];
    event.data.data32[0] = 1;
    event.data.data32[1] = LaunchNotice::timeOf(startupId);
    xcb_send_event(connection, 0, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

} // namespace

void LaunchNotice::end() const
{
    if (startupId.isEmpty()) {
        return;
    }
    if (xcb_connection_t *connection = xcb::applicationConnection()) {
        sendStartupMessage(connection, removeMessage(startupId));
    }
}

void LaunchNotice::activate(QWidget *window) const
{
    if (!activationToken.isEmpty() &&
        QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"))) {
        // Qt's Wayland platform activates the next window with the token it finds here.
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    }
    window->activateWindow();
    if (!startupId.isEmpty()) {
        if (xcb_connection_t *connection = xcb::applicationConnection()) {
            activateOnX11(connection, window, startupId);
        }
    }
}

} // namespace dormivista
