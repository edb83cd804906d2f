// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xserversaver.h"

#include "xcbhelpers.h"

namespace dormivista {

// Works the X server's own saver, and a running xscreensaver, over the connection that open()
// borrows from the application and keeps in m_x. The other methods use m_x without checking it, so
// they may be called only after open() has returned true. The server's saver is handled by plain
// core requests, while xscreensaver is reached by finding its window and sending that window a
// client message.
bool XServerSaver::open()
{
    m_x = xcb::applicationConnection();
    return m_x != nullptr;
}

int XServerSaver::resetIdle()
{
    // Needs no flush: waiting for the reply below sends everything queued before it.
    xcb_force_screen_saver(m_x, XCB_SCREEN_SAVER_RESET);
    const xcb::Reply<xcb_get_screen_saver_reply_t> saver(
        xcb_get_screen_saver_reply(m_x, xcb_get_screen_saver(m_x), nullptr));
    // The server counts in seconds, so 600 becomes 600000. A failed reply gives 0 as well, the
    // same as a saver without a timeout.
    return saver ? saver->timeout * 1000 : 0;
}

namespace {

// xscreensaver's window: a child of a root window that carries its version.
xcb_window_t xscreensaverWindow(xcb_connection_t *x, xcb_atom_t version)
{
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(x)); roots.rem;
         xcb_screen_next(&roots)) {
        const xcb::Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(x, xcb_query_tree(x, roots.data->root), nullptr));
        // A root that cannot be queried is passed over, so the other screens are still searched.
        if (!tree) {
            continue;
        }
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i) {
            if (xcb::readProperty(x, children[i], version, XCB_ATOM_STRING, 64)) {
                return children[i];
            }
        }
    }
    return XCB_WINDOW_NONE;
}

} // namespace

bool XServerSaver::deactivateXScreenSaver()
{
    const xcb::Atoms &atoms = xcb::applicationAtoms();
    const xcb_window_t window = xscreensaverWindow(m_x, atoms[xcb::Atom::ScreenSaverVersion]);
    if (window == XCB_WINDOW_NONE) {
        return false;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms[xcb::Atom::ScreenSaver];
    message.data.data32[0] = atoms[xcb::Atom::Deactivate];
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    xcb_send_event(m_x, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(m_x);
    return true;
}

} // namespace dormivista
