// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <cstdint>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QDeadlineTimer;

namespace dormivista {

// The desktop's screen-saver service on the session bus, org.freedesktop.ScreenSaver: its
// Inhibit, asked without waiting, and its UnInhibit. Built without D-Bus, there is none to ask.
class DesktopScreenSaver : public QObject
{
    Q_OBJECT
public:
    explicit DesktopScreenSaver(QObject *parent);

    // Asks the desktop to hold the saver, waiting `timeoutMs` at most for the answer; false
    // where there is no bus to ask.
    bool ask(int timeoutMs);
    // Gives the inhibition back: waits until `deadline` at most for an answer still to come and
    // for the desktop to take the release.
    void giveBack(const QDeadlineTimer &deadline);
    // Gives an inhibition the desktop holds back without waiting.
    void giveBackNow();

signals:
    // The desktop answered that it holds the saver.
    void held();
    // The desktop has no such service, or it failed.
    void refused();
    // The service left the bus while it held the saver, and the inhibition with it.
    void left();

private:
    void answered();
    void serviceLeft();

    QDBusPendingCallWatcher *m_asking = nullptr;
    QDBusServiceWatcher *m_watch = nullptr;
    std::uint32_t m_cookie = 0;
    bool m_holds = false;
};

} // namespace dormivista
