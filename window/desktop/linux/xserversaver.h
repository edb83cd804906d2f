// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

struct xcb_connection_t;

namespace dormivista {

// The X server's own screen saver, on the application's connection to the server. Built
// without libxcb (or with a Qt that has no X11 platform) there is no server to reach; built
// without libxcb-screensaver, it cannot be suspended, only its idle time reset.
class XServerSaver
{
public:
    // Takes the application's connection to the X server; false where it is on none.
    bool open();
    // MIT-SCREEN-SAVER's Suspend, where the server has it (1.1 or later); false where not.
    bool suspend();
    // Ends the suspension.
    void resume();
    // Resets the saver's idle time (the core ForceScreenSaver(Reset)) and gives the saver's
    // timeout in milliseconds, 0 where it has none.
    int resetIdle();
    // Where xscreensaver runs (a top-level window with its version on it), sends it the request
    // `xscreensaver-command -deactivate` sends: the screen is unblanked where it was blanked,
    // and its idle time starts anew, since xscreensaver 6 ignores the server's own saver. False
    // where no xscreensaver runs.
    bool deactivateXScreenSaver();

private:
    xcb_connection_t *m_x = nullptr;
};

} // namespace dormivista
