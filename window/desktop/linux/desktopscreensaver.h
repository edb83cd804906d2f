// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QDeadlineTimer;

namespace dormivista {

// One of the desktop's services on the session bus that hold the screen saver or the session's
// idle off: its Inhibit, asked without waiting, and its release. Built without D-Bus, there is
// none to ask.
//
// The service's owner is asked first, of the bus itself, so that a service that does not run
// is never started for the program (the desktop portal is activatable), and the inhibition is
// then asked of that owner.
class DesktopScreenSaver : public QObject
{
    Q_OBJECT
public:
    enum class Service
    {
        FreedesktopScreenSaver, // org.freedesktop.ScreenSaver: KDE, xscreensaver-systemd, ...
        GnomeSession,           // org.gnome.SessionManager: GNOME, MATE, Cinnamon, Budgie
        MateScreenSaver,        // org.mate.ScreenSaver: mate-screensaver
        Portal,                 // org.freedesktop.portal.Desktop's Inhibit
    };

    DesktopScreenSaver(Service service, QObject *parent);

    Service service() const { return m_service; }

    // Asks the service to hold the saver for the window of that X11 id (0 for none), waiting
    // `timeoutMs` at most for each answer; false where there is no bus to ask.
    bool ask(std::uint32_t window, int timeoutMs);
    // Whether an answer is still to come.
    bool asking() const { return m_asking != nullptr; }
    // Whether the service holds the saver for the program.
    bool holds() const { return m_holds; }
    // Gives the inhibition back: waits until `deadline` at most for an answer still to come and
    // for the service to take the release.
    void giveBack(const QDeadlineTimer &deadline);
    // Gives an inhibition the service holds back without waiting.
    void giveBackNow();

signals:
    // The service answered that it holds the saver.
    void held();
    // The desktop has no such service, or it failed.
    void refused();
    // The service left the bus while it held the saver, and the inhibition with it.
    void left();

private:
    void ownerAnswered();
    void inhibitAnswered();
    void serviceLeft();
    void dropAsking();
    QDBusPendingCallWatcher *sendRelease(int timeoutMs);

    Service m_service;
    std::uint32_t m_window = 0;
    int m_timeoutMs = 0;
    QString m_owner;
    QDBusPendingCallWatcher *m_asking = nullptr;
    QDBusServiceWatcher *m_watch = nullptr;
    std::uint32_t m_cookie = 0;
    QString m_request;
    bool m_holds = false;
};

} // namespace dormivista
