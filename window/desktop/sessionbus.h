// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <string>

namespace dormivista {

// Whether the session has a bus that answers, learnt once at start and handed to those who use
// the bus (one exercise a session, the desktop's screen-saver service, the taskbar's progress).
// A room that is given a bus that does not answer leaves the bus alone: QDBusConnection's
// session bus would wait for a silent one without end.
class SessionBus
{
public:
    enum class State
    {
        None,    // the session names no bus, or nothing listens where it names one
        Silent,  // a bus that took the connection and did not answer within the bound
        Answers, // a bus that greeted the program and gave it a name
    };

    SessionBus() = default;
    explicit SessionBus(State state) : m_state(state) {}

    State state() const { return m_state; }
    // False as well, for every room, once Qt's own connection to the bus did not come within
    // the bound (see markQtConnectionLate()).
    bool answers() const { return m_state == State::Answers && !s_qtConnectionLate; }

    // Linux only (start-up calls it there; Windows has no session bus, and its start-up hands
    // on SessionBus(), State::None).
    // Finds the session's bus (DBUS_SESSION_BUS_ADDRESS, else the bus of a systemd user
    // session, $XDG_RUNTIME_DIR/bus, as libdbus finds it) and asks it, within kAnswerBoundMs,
    // for a name, on a connection of its own in a child process that is ended when the bound
    // passes. Call it before the application is made, while the process has one thread.
    // Where the bus answers, libdbus (and so Qt) is pointed at it; where there is none or it
    // is silent, at the address "disabled:", which libdbus rejects at once: Qt's accessibility
    // bridge then neither starts a bus of its own nor waits for the silent one. An address
    // list that names autolaunch counts as none (nothing is started, nothing written), and a
    // bus that cannot be asked (the process limit reached) as a silent one. A silent bus or
    // one that cannot be asked is said in one line on stderr.
    static SessionBus find();

    // How long the bus may take to greet the program and give it a name.
    static constexpr int kAnswerBoundMs = 1000;

    // The line said where the bus at the address did not answer.
    static std::string silentLine(const std::string &address);
    // The line said where the bus at the address could not be asked (no process could be made
    // for the question), with the system's reason.
    static std::string unaskedLine(const std::string &address, const std::string &reason);

    // Where the bus answered the probe and then kept Qt's own connection waiting past the
    // bound (a bus stopped after it was found answering): from then on no room uses the bus.
    static void markQtConnectionLate() { s_qtConnectionLate = true; }

private:
    State m_state = State::None;
    static inline std::atomic<bool> s_qtConnectionLate{false};
};

} // namespace dormivista
