// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platformstart.h"

#include "runtimefolder.h"
#include "startup.h"
#include "xscreenfacts.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace dormivista {

Host thisHost()
{
    return Host::Linux;
}

SessionBus findSessionBus()
{
    return SessionBus::find();
}

void prepareTheSession(const std::string &)
{
    handToQt({.runtimeFolder = soundRuntimeFolderForQt()});
}

bool takesTheSystemsFaces()
{
    return true;
}

void cleanUpTheSession()
{
    removeRuntimeFolder();
}

// Only xcb's figures can be had before Qt: a Wayland compositor answers no one but the
// platform that connects to it.
std::optional<ScreenFacts> askTheDisplay(const std::string &platform, const std::string &display,
                                         bool *reached)
{
    if (!platform.empty() && platform != "xcb") {
        return std::nullopt;
    }
    return askTheXServer(display, reached);
}

// The descriptors are opened as the program will open them, the lowest free numbers first, so
// that whatever the process inherited counts as it will then.
std::optional<DescriptorRoom> descriptorRoom(int wanted)
{
    struct rlimit limit
    {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    std::vector<int> opened;
    bool counted = true;
    while (int(opened.size()) < wanted) {
        const int descriptor = opened.empty() ? ::open("/dev/null", O_RDONLY | O_CLOEXEC)
                                              : ::fcntl(opened.front(), F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) {
            counted = errno == EMFILE || errno == ENFILE;
            break;
        }
        opened.push_back(descriptor);
    }
    for (const int descriptor : opened) {
        ::close(descriptor);
    }
    if (!counted) {
        return std::nullopt;
    }
    return DescriptorRoom{int(opened.size()), (long long)limit.rlim_cur};
}

std::optional<long long> tooLowAddressSpaceLimit(std::size_t bytes)
{
    void *reserved =
        ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved != MAP_FAILED) {
        ::munmap(reserved, bytes);
        return std::nullopt;
    }
    struct rlimit limit
    {};
    if (errno != ENOMEM || ::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return (long long)(limit.rlim_cur / 1024);
}

} // namespace dormivista
