// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "desktopscreensaver.h"
#include "screensaver.h"
#include "sessionbus.h"
#include "xserversaver.h"

#include <QTimer>

namespace dormivista {

// The screen saver held on Linux.
//
// Where the desktop offers the freedesktop screen-saver interface on the session bus
// (org.freedesktop.ScreenSaver: KDE, GNOME, Xfce and others), the hold is its Inhibit and the
// release its UnInhibit; the desktop then also keeps its own locker and power saving away.
// Where it does not, and the window is on an X server, the server's own screen saver is held:
// by the MIT-SCREEN-SAVER extension's Suspend where the server has it (1.1 or later), and
// otherwise by resetting the saver's idle time well within its timeout.
//
// The session bus is used only where it answered at start. The question to the desktop is
// asked without waiting. release() gives the hold back within kReleaseBoundMs: it waits that
// long at most for an answer still to come and for the desktop to take the release, with the
// event loop running but for input, so that a program that exits right after it leaves
// nothing held where the desktop is alive, and a slow or stopped desktop keeps it no longer.
// A process that ends without the release loses its hold too: the desktop drops the
// inhibitions of a client that leaves the bus, and the X server the suspension of a client
// whose connection closes. Where the desktop's service leaves the bus while it holds the
// saver, the X server's saver is held instead.
class ScreenSaverInhibitor : public ScreenSaverHold
{
    Q_OBJECT
public:
    enum class Route
    {
        None,           // nothing held
        Asking,         // waiting for the desktop's answer
        Desktop,        // org.freedesktop.ScreenSaver's Inhibit
        XServerSuspend, // MIT-SCREEN-SAVER's Suspend
        XServerReset,   // the core ForceScreenSaver(Reset), repeated
    };

    // How the X server's saver is held: the program always suspends it where the server can;
    // the reset alone is for trying that way on a server that has the extension.
    enum class XServerHold
    {
        SuspendWhereAvailable,
        ResetOnly,
    };

    explicit ScreenSaverInhibitor(SessionBus bus, QObject *parent = nullptr,
                                  XServerHold xServerHold = XServerHold::SuspendWhereAvailable);
    ~ScreenSaverInhibitor() override;

    void hold() override;
    void release() override;

    Route route() const { return m_route; }

    // How long the desktop may take to answer the hold, in milliseconds.
    static constexpr int kDesktopTimeoutMs = 2000;
    // How long the release may wait for the desktop, in milliseconds.
    static constexpr int kReleaseBoundMs = 1000;
    // The idle time is reset at this fraction of the saver's timeout, and at least this often,
    // so that a shorter timeout set meanwhile is followed within a second.
    static constexpr int kResetsPerTimeout = 3;
    static constexpr int kLongestResetMs = 1000;

private:
    void desktopHeld();
    void desktopGone();
    void holdXServer();
    void resetXServerSaver();

    SessionBus m_bus;
    XServerHold m_xServerHold;
    Route m_route = Route::None;
    bool m_holding = false;
    DesktopScreenSaver *m_desktop;
    XServerSaver m_x;
    QTimer m_reset;
};

} // namespace dormivista
