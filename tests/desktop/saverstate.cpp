// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints "on" or "off": the state of the X server's screen saver on the first screen of
// $DISPLAY, as the MIT-SCREEN-SAVER extension tells it. Exits with 1 where it cannot tell.
#include <xcb/screensaver.h>

#include <cstdio>
#include <cstdlib>

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("saverstate: cannot open the display\n", stderr);
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_screensaver_query_info_reply_t *info = xcb_screensaver_query_info_reply(
        connection, xcb_screensaver_query_info(connection, screen->root), nullptr);
    if (!info) {
        std::fputs("saverstate: the server has no MIT-SCREEN-SAVER\n", stderr);
        xcb_disconnect(connection);
        return 1;
    }
    std::puts(info->state == XCB_SCREENSAVER_STATE_ON ? "on" : "off");
    std::free(info);
    xcb_disconnect(connection);
    return 0;
}
