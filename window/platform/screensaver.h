// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

class QDBusPendingCallWatcher;
struct xcb_connection_t;

namespace dormivista {

// Keeps the screen saver off from hold() to release(), as a video player does while it plays.
//
// Where the desktop offers the freedesktop screen-saver interface on the session bus
// (org.freedesktop.ScreenSaver: KDE, GNOME, Xfce and others), the hold is its Inhibit and the
// release its UnInhibit; the desktop then also keeps its own locker and power saving away.
// Where it does not, and the window is on an X server, the server's own screen saver is held:
// by the MIT-SCREEN-SAVER extension's Suspend where the server has it (1.1 or later), and
// otherwise by resetting the saver's idle time well within its timeout.
//
// The session bus is used only where the session names one (DBUS_SESSION_BUS_ADDRESS, which
// the program's start-up always sets). The question to the desktop is asked without waiting;
// release() waits for its answer if it has not come yet, and takes the hold back before it
// returns, so that a program that exits right after it leaves nothing held. A process that
// ends without release() loses its hold too: the desktop drops the inhibitions of a client
// that leaves the bus, and the X server the suspension of a client whose connection closes.
class ScreenSaverInhibitor : public QObject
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

    explicit ScreenSaverInhibitor(QObject *parent = nullptr,
                                  XServerHold xServerHold = XServerHold::SuspendWhereAvailable);
    ~ScreenSaverInhibitor() override;

    // Holds the screen saver off; a second hold() before release() does nothing.
    void hold();
    // Gives the hold back; without a hold it does nothing.
    void release();

    Route route() const { return m_route; }

    // How long the desktop may take to answer, in milliseconds.
    static constexpr int kDesktopTimeoutMs = 2000;
    // The idle time is reset at this fraction of the saver's timeout, and at least this often.
    static constexpr int kResetsPerTimeout = 3;
    static constexpr int kLongestResetMs = 30000;

private:
    void desktopAnswered();
    void holdXServer();
    void resetXServerSaver();

    XServerHold m_xServerHold;
    Route m_route = Route::None;
    bool m_holding = false;
    QDBusPendingCallWatcher *m_asking = nullptr;
    std::uint32_t m_cookie = 0;
    xcb_connection_t *m_x = nullptr;
    QTimer m_reset;
};

} // namespace dormivista
