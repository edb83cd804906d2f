// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A session bus that answers some connections and then stops, as a bus daemon stopped a few
// milliseconds after a program's start does to that program: listens on a unix socket, hands
// the first ANSWERED connections on to the bus at BUS_SOCKET, and takes every later one and
// stays silent on it. Given WORDs, a connection handed on stops as well from the first bytes
// its client sends that hold every word (the bus stops when asked that: a method's name and its
// argument, say); with --delay, those bytes are handed on MS milliseconds late instead, the
// whole stand-in waiting meanwhile (a bus slow to pass that question on). Prints "listening"
// once it listens, "delaying" when it starts to wait; runs until it is ended.
// Usage: stallbus LISTEN_SOCKET BUS_SOCKET ANSWERED [--delay MS] [WORD...]

#include <sys/socket.h>
#include <sys/un.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

sockaddr_un addressOf(const char *path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    return address;
}

// A client's connection and, while it is handed on, the bus's.
struct Pair
{
    int client;
    int bus; // -1 where the connection is held silent
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fputs("usage: stallbus LISTEN_SOCKET BUS_SOCKET ANSWERED [--delay MS] [WORD...]\n",
                   stderr);
        return 2;
    }
    const sockaddr_un listenAt = addressOf(argv[1]);
    const sockaddr_un busAt = addressOf(argv[2]);
    const int answered = std::atoi(argv[3]);
    int firstWord = 4;
    int delayMs = -1; // stops rather than waits
    if (argc > 5 && std::strcmp(argv[4], "--delay") == 0) {
        delayMs = std::atoi(argv[5]);
        firstWord = 6;
    }
    const std::vector<std::string> words(argv + std::min(firstWord, argc), argv + argc);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::unlink(argv[1]);
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&listenAt), sizeof listenAt) != 0 ||
        ::listen(listener, 16) != 0) {
        std::perror("stallbus");
        return 1;
    }
    std::puts("listening");
    std::fflush(stdout);
    std::vector<Pair> pairs;
    int accepted = 0;
    for (;;) {
        std::vector<pollfd> watched{{listener, POLLIN, 0}};
        for (const Pair &pair : pairs) {
            if (pair.bus >= 0) {
                watched.push_back({pair.client, POLLIN, 0});
                watched.push_back({pair.bus, POLLIN, 0});
            }
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            continue;
        }
        // A connection accepted below has no entries in this round's list.
        const std::size_t polled = pairs.size();
        if (watched[0].revents & POLLIN) {
            const int client = ::accept(listener, nullptr, nullptr);
            int bus = -1;
            if (client >= 0 && ++accepted <= answered) {
                bus = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (::connect(bus, reinterpret_cast<const sockaddr *>(&busAt), sizeof busAt) != 0) {
                    std::perror("stallbus: the bus");
                    return 1;
                }
            }
            if (client >= 0) {
                pairs.push_back({client, bus});
            }
            std::printf("connection %d %s\n", accepted, bus >= 0 ? "handed on" : "held silent");
            std::fflush(stdout);
        }
        std::size_t at = 1;
        for (std::size_t index = 0; index < polled; ++index) {
            Pair &pair = pairs[index];
            if (pair.bus < 0) {
                continue;
            }
            const pollfd &fromClient = watched[at++];
            const pollfd &fromBus = watched[at++];
            char bytes[65536];
            if (fromClient.revents & (POLLIN | POLLHUP)) {
                const ssize_t got = ::read(pair.client, bytes, sizeof bytes);
                if (got <= 0) {
                    ::close(pair.bus);
                    pair.bus = -1;
                    continue;
                }
                const std::string sent(bytes, std::size_t(got));
                if (!words.empty() &&
                    std::all_of(words.begin(), words.end(), [&](const std::string &word) {
                        return sent.find(word) != std::string::npos;
                    })) {
                    if (delayMs >= 0) {
                        std::printf("delaying \"%s\" %d ms\n", words.front().c_str(), delayMs);
                        std::fflush(stdout);
                        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                    } else {
                        std::printf("stopped at \"%s\"\n", words.front().c_str());
                        std::fflush(stdout);
                        ::close(pair.bus);
                        pair.bus = -1;
                        continue;
                    }
                }
                [[maybe_unused]] const ssize_t written = ::write(pair.bus, bytes, std::size_t(got));
            }
            if (fromBus.revents & (POLLIN | POLLHUP)) {
                const ssize_t got = ::read(pair.bus, bytes, sizeof bytes);
                if (got > 0) {
                    [[maybe_unused]] const ssize_t sent =
                        ::write(pair.client, bytes, std::size_t(got));
                }
            }
        }
    }
}
