// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sessionbusconnection.h"

#include "say.h"

#include "busdriver.h"
#include "callwait.h"

#include <QAccessible>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>

#include <sys/socket.h>
#include <sys/stat.h>

#include <dirent.h>

#include <dbus/dbus-shared.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace dormivista {

namespace {

enum class Outcome
{
    Unasked,
    InTime, // connected, or failed at once (rooms see a connection that is not connected)
    Late,
};

Outcome g_outcome = Outcome::Unasked;
// The sockets the process held before Qt connected: any other is Qt's connection to the bus.
std::vector<int> g_socketsBefore;

std::vector<int> sockets()
{
    std::vector<int> found;
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder) {
        return found;
    }
    const int own = ::dirfd(folder);
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat status
        {};
        if (end != entry->d_name && *end == '\0' && fd != own && ::fstat(int(fd), &status) == 0 &&
            S_ISSOCK(status.st_mode)) {
            found.push_back(int(fd));
        }
    }
    ::closedir(folder);
    return found;
}

// Shuts the socket of Qt's connection: libdbus, waiting on it for the bus, sees its end at
// once, and Qt's connection is a failed one from then on.
void shutQtsSocket()
{
    for (const int fd : sockets()) {
        if (std::find(g_socketsBefore.begin(), g_socketsBefore.end(), fd) ==
            g_socketsBefore.end()) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
}

std::string busAddress()
{
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address ? address : "";
}

// Runs `step` on this thread; where it has not returned by the deadline, a thread of its own
// shuts Qt's socket to the bus (and any that Qt makes after), which ends a wait of libdbus's
// (not one of Qt's own, which a shut socket does not end). True where the step returned in time;
// nothing, and the step not run, where no thread could be started to watch it.
template <typename Step> std::optional<bool> withinBound(const QDeadlineTimer &bound, Step step)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
    bool late = false;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(std::max<qint64>(bound.remainingTime(), 0));
    std::thread watchdog;
    try {
        watchdog = std::thread([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (changed.wait_until(lock, deadline, [&] { return returned; })) {
                return;
            }
            late = true;
            while (!changed.wait_for(lock, std::chrono::milliseconds(50), [&] {
                shutQtsSocket();
                return returned;
            })) {
            }
        });
    } catch (const std::system_error &) {
        return std::nullopt;
    }
    step();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        returned = true;
    }
    changed.notify_one();
    watchdog.join();
    return !late;
}

// Whether the bus still answers on Qt's connection: asked, within what is left of the bound,
// whether a screen reader's bus is there, the question Qt's accessibility bridge asks next and
// waits for without end.
bool stillAnswers(const QDBusConnection &connection, const QDeadlineTimer &deadline)
{
    // The bus's own service is never looked up by Qt and never started.
    OrgFreedesktopDBusInterface driver(QStringLiteral(DBUS_SERVICE_DBUS),
                                       QStringLiteral(DBUS_PATH_DBUS), connection);
    driver.setTimeout(int(deadline.remainingTime()) + SessionBus::kAnswerBoundMs);
    QDBusPendingCallWatcher watcher(driver.NameHasOwner(QStringLiteral("org.a11y.Bus")));
    return waitForCall(&watcher, deadline);
}

// Qt's connection, made within the bound, over which the bus still answers when Qt's
// accessibility bridge is made (now, right after, so that the bridge's questions follow the
// answer); where the bus went silent, Qt's connection is a failed one before the bridge is made,
// and the bridge stays idle. False where the bus went silent.
bool connectWithinBound()
{
    const QDeadlineTimer deadline(SessionBus::kAnswerBoundMs, Qt::PreciseTimer);
    g_socketsBefore = sockets();
    // libdbus waits for the bus's greeting for 25 s, unless its socket is shut.
    const std::optional<bool> watched =
        withinBound(deadline, [] { QDBusConnection::sessionBus(); });
    if (!watched) {
        // No thread to watch with (the process limit): Qt, its bridge among it, is kept off the
        // bus as off a silent one.
        say(SessionBus::unaskedLine(busAddress(), std::strerror(EAGAIN)));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        return false;
    }
    bool inTime = *watched;
    const QDBusConnection connection = QDBusConnection::sessionBus();
    if (inTime && connection.isConnected() && !stillAnswers(connection, deadline)) {
        inTime = false;
        shutQtsSocket();
        // The connection fails on Qt's own thread once that has read the socket's end.
        const QDeadlineTimer settled(SessionBus::kAnswerBoundMs, Qt::PreciseTimer);
        while (connection.isConnected() && !settled.hasExpired()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (!inTime) {
        say(SessionBus::silentLine(busAddress()));
    }
    QAccessible::isActive();
    return inTime;
}

} // namespace

std::optional<QDBusConnection> qtSessionBus(const SessionBus &bus)
{
    if (!bus.answers()) {
        return std::nullopt;
    }
    if (g_outcome == Outcome::Unasked) {
        g_outcome = connectWithinBound() ? Outcome::InTime : Outcome::Late;
        if (g_outcome == Outcome::Late) {
            SessionBus::markQtConnectionLate();
        }
    }
    if (g_outcome == Outcome::Late) {
        return std::nullopt;
    }
    return QDBusConnection::sessionBus();
}

} // namespace dormivista
