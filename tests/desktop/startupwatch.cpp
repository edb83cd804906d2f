// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Watches the X11 startup notification messages sent to the root window, as a launcher does,
// and prints each whole message on a line of its own as it comes; and the requests to activate
// a window (_NET_ACTIVE_WINDOW) sent to the root window for its window manager, each as
// "active: WINDOW source=N time=T". Ends when its display goes.
// Usage: startupwatch (prints "watching" once it watches)

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : 0;
    std::free(reply);
    return found;
}

} // namespace

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("startupwatch: cannot open the display\n", stderr);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    const xcb_atom_t activate = atom(connection, "_NET_ACTIVE_WINDOW");
    // A request sent for the window manager reaches every client that watches the root
    // window's substructure.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    std::puts("watching");
    std::fflush(stdout);
    // A message is gathered per sending window until its terminating zero.
    std::map<xcb_window_t, std::string> gathering;
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (message->format == 32 && message->type == activate) {
                std::printf("active: 0x%x source=%u time=%u\n", unsigned(message->window),
                            unsigned(message->data.data32[0]), unsigned(message->data.data32[1]));
                std::fflush(stdout);
            }
            if (message->format == 8 && (message->type == begin || message->type == more)) {
                std::string &text = gathering[message->window];
                if (message->type == begin) {
                    text.clear();
                }
                const char *data = reinterpret_cast<const char *>(message->data.data8);
                const std::size_t length = strnlen(data, 20);
                text.append(data, length);
                if (length < 20) {
                    std::printf("%s\n", text.c_str());
                    std::fflush(stdout);
                    gathering.erase(message->window);
                }
            }
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
