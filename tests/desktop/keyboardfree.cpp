// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Exits with 0 where no client holds the keyboard of $DISPLAY's first screen grabbed, 1 where
// one does, 2 where it cannot tell: it grabs the keyboard itself and lets it go at once. A key
// pressed while a screen saver still holds the keyboard goes to the saver, not to a window.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("keyboardfree: cannot open the display\n", stderr);
        xcb_disconnect(connection);
        return 2;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_grab_keyboard_reply_t *grab =
        xcb_grab_keyboard_reply(connection,
                                xcb_grab_keyboard(connection, 0, screen->root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    if (!grab) {
        xcb_disconnect(connection);
        return 2;
    }
    const bool free = grab->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(grab);
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_disconnect(connection);
    return free ? 0 : 1;
}
