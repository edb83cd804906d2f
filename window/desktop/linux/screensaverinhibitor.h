// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "desktopscreensaver.h"
#include "screensaver.h"
#include "sessionbus.h"
#include "xserversaver.h"

#include <QTimer>

#include <array>
#include <cstdint>

namespace dormivista {

// The screen saver held on Linux, in every way the desktop listens.
//
// Each of the desktop's services on the session bus that answers is asked, all at once, and
// each that holds is given back at the end: org.freedesktop.ScreenSaver (KDE, Xfce,
// xscreensaver-systemd and others), org.gnome.SessionManager with the idle flag and the
// window's X11 id (GNOME, MATE, Cinnamon, Budgie), org.mate.ScreenSaver (mate-screensaver),
// and the desktop portal's Inhibit with the idle flag (sandboxed and Wayland sessions). All,
// not the first that answers: one desktop runs several of them, and any one may blank the
// screen by itself (on MATE the session manager's idle and mate-screensaver's own inhibitions
// are two things); a desktop that offers a service holds it for as long as the program asks.
//
// Where none of them holds the saver, and the window is on an X server, the server's own
// screen saver is held: by the MIT-SCREEN-SAVER extension's Suspend where the server has it
// (1.1 or later), and otherwise by resetting the saver's idle time well within its timeout.
// Where xscreensaver runs and org.freedesktop.ScreenSaver (its helper's) holds nothing, it is
// sent its own deactivate request well within its shortest timeout, as
// `xscreensaver-command -deactivate` sends it: xscreensaver 6 listens to nothing else.
//
// The session bus is used only where it answered at start. The questions to the desktop are
// asked without waiting. release() gives the holds back within kReleaseBoundMs: it waits that
// long at most, for all services together, for answers still to come and for the desktop to
// take the releases, with the event loop running but for input, so that a program that exits
// right after it leaves nothing held where the desktop is alive, and a slow or stopped desktop
// keeps it no longer. A process that ends without the release loses its holds too: the
// desktop drops the inhibitions of a client that leaves the bus, and the X server the
// suspension of a client whose connection closes. Where the last service that held the saver
// leaves the bus, the X server's saver is held instead.
class ScreenSaverInhibitor : public ScreenSaverHold
{
    Q_OBJECT
public:
    enum class Route
    {
        None,           // nothing held
        Asking,         // waiting for the desktop's answer
        Desktop,        // one of the desktop's services or more (holds() says which)
        XServerSuspend, // MIT-SCREEN-SAVER's Suspend
        XServerReset,   // the core ForceScreenSaver(Reset), repeated
    };

    // Each way the saver is held at the moment.
    enum class Hold
    {
        FreedesktopScreenSaver = 0x1,
        GnomeSession = 0x2,
        MateScreenSaver = 0x4,
        Portal = 0x8,
        XServerSuspend = 0x10,
        XServerReset = 0x20,
        XScreenSaver = 0x40, // xscreensaver's deactivate, repeated
    };
    Q_DECLARE_FLAGS(Holds, Hold)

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
    Holds holds() const;

    // How long the desktop may take to answer the hold, in milliseconds.
    static constexpr int kDesktopTimeoutMs = 2000;
    // How long the release may wait for the desktop, in milliseconds.
    static constexpr int kReleaseBoundMs = 1000;
    // The idle time is reset at this fraction of the saver's timeout, and at least this often,
    // so that a shorter timeout set meanwhile is followed within a second.
    static constexpr int kResetsPerTimeout = 3;
    static constexpr int kLongestResetMs = 1000;
    // xscreensaver's deactivate is sent this often: a sixth of its shortest timeout (a minute).
    static constexpr int kXScreenSaverDeactivateMs = 10000;

private:
    void desktopHeld();
    void desktopGone();
    void holdXServer();
    void resetXServerSaver();
    void deactivateXScreenSaver();
    std::uint32_t windowId() const;

    SessionBus m_bus;
    XServerHold m_xServerHold;
    Route m_route = Route::None;
    bool m_holding = false;
    std::array<DesktopScreenSaver *, 4> m_desktops;
    XServerSaver m_x;
    bool m_xOpen = false;
    bool m_xscreensaver = false;
    QTimer m_reset;
    QTimer m_deactivate;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ScreenSaverInhibitor::Holds)

} // namespace dormivista
