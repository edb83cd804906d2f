// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sessionbus.h"

#include "say.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <dbus/dbus.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace dormivista {

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

bool isSocket(const std::string &path)
{
    struct stat status
    {};
    return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Whether libdbus, given the address list, could autolaunch a bus: run dbus-launch, which
// leaves a bus daemon running after the program and writes into ~/.dbus.
bool namesAutolaunch(const std::string &addresses)
{
    DBusAddressEntry **entries = nullptr;
    int count = 0;
    if (!dbus_parse_address(addresses.c_str(), &entries, &count, nullptr)) {
        return false;
    }
    const bool autolaunch = std::any_of(entries, entries + count, [](DBusAddressEntry *entry) {
        return std::strcmp(dbus_address_entry_get_method(entry), "autolaunch") == 0;
    });
    dbus_address_entries_free(entries);
    return autolaunch;
}

// The address libdbus would take for the session's bus, without its autolaunch: a list that
// names autolaunch counts as none.
std::string sessionAddress()
{
    const std::string named = environment("DBUS_SESSION_BUS_ADDRESS");
    if (!named.empty()) {
        return namesAutolaunch(named) ? std::string() : named;
    }
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && isSocket(runtime + "/bus")) {
        return "unix:path=" + runtime + "/bus";
    }
    return {};
}

// In the child: connects, is greeted and asks for a name, then writes what came of it.
[[noreturn]] void askInChild(const std::string &address, int verdict)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_connection_open_private(address.c_str(), &error);
    const char answer = connection && dbus_bus_register(connection, &error) ? 'a' : 'n';
    // Nothing of the parent's is flushed or destroyed here.
    [[maybe_unused]] const ssize_t written = ::write(verdict, &answer, 1);
    ::_exit(0);
}

// What the probe learnt; nothing where it could not be made (no pipe, no process), with the
// system's reason in `why`.
std::optional<SessionBus::State> ask(const std::string &address, int *why)
{
    int verdict[2];
    if (::pipe2(verdict, O_CLOEXEC) != 0) {
        *why = errno;
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        *why = errno;
        ::close(verdict[0]);
        ::close(verdict[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(verdict[0]);
        askInChild(address, verdict[1]);
    }
    ::close(verdict[1]);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(SessionBus::kAnswerBoundMs);
    char answer = 0;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd wait{verdict[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready > 0 && ::read(verdict[0], &answer, 1) != 1) {
            answer = 'n'; // the child ended without a word
        }
        break;
    }
    ::close(verdict[0]);
    if (answer == 0) {
        ::kill(child, SIGKILL);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    switch (answer) {
    case 'a':
        return SessionBus::State::Answers;
    case 0:
        return SessionBus::State::Silent;
    default:
        return SessionBus::State::None;
    }
}

} // namespace

SessionBus SessionBus::find()
{
    const std::string address = sessionAddress();
    State state = State::None;
    if (!address.empty()) {
        int why = 0;
        if (const std::optional<State> learnt = ask(address, &why)) {
            state = *learnt;
        } else {
            // Unasked, the bus may be a silent one: Qt is kept off it as off a silent one.
            say(unaskedLine(address, std::strerror(why)));
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
            return SessionBus(State::None);
        }
    }
    switch (state) {
    case State::Answers:
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        break;
    case State::Silent:
        say(silentLine(address));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        break;
    case State::None:
        // A named bus that refused the connection is left named: libdbus fails at once again.
        // An address list that names autolaunch is not left to libdbus.
        if (address.empty() || environment("DBUS_SESSION_BUS_ADDRESS").empty()) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        }
        break;
    }
    return SessionBus(state);
}

} // namespace dormivista
