// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Preloaded into the program by limits.sh: pthread_create starts the first
// DORMIVISTA_TEST_THREADS threads (0 when unset) and refuses every later one with EAGAIN, as
// the C library does where the address space or the process count is used up.

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
std::atomic<int> g_started{0};

} // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes,
                              void *(*routine)(void *), void *argument)
{
    const char *allowed = std::getenv("DORMIVISTA_TEST_THREADS");
    if (g_started.fetch_add(1) >= (allowed ? std::atoi(allowed) : 0)) {
        return EAGAIN;
    }
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return create(thread, attributes, routine, argument);
}
