// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memorywatch.h"

#include "platformstart.h"
#include "say.h"
#include "startup.h"
#include "translation.h"

#include <cstddef>
#include <cstdlib>
#include <exception>
#include <new>

namespace dormivista {

namespace {

// Statics, since the C++ runtime's handlers can be given nothing else.
char *s_keptBack = nullptr;
// 256 KiB, enough for outOfMemory() to build and translate its line after the heap has given out.
constexpr std::size_t kKeptBack = 256 * 1024;
std::terminate_handler s_previousTerminate = nullptr;

// Rethrows the exception in flight to learn its type. Only std::bad_alloc goes to outOfMemory(),
// which never returns; any other falls through to the previous handler.
void terminated()
{
    if (const std::exception_ptr exception = std::current_exception()) {
        try {
            std::rethrow_exception(exception);
        } catch (const std::bad_alloc &) {
            outOfMemory();
        } catch (...) {
        }
    }
    if (s_previousTerminate) {
        s_previousTerminate();
    }
    std::abort();
}

} // namespace

void outOfMemory()
{
    // Freed before translate(), which needs heap for its string.
    delete[] s_keptBack;
    s_keptBack = nullptr;
    // With no handler set, a further failed allocation throws instead of entering this function
    // again.
    std::set_new_handler(nullptr);
    endStart(1, translate("Startup", "out of memory"));
}

void watchForMemory()
{
    s_keptBack = new char[kKeptBack];
    std::set_new_handler([] { outOfMemory(); });
    s_previousTerminate = std::set_terminate(terminated);
}

} // namespace dormivista
