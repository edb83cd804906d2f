# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows build. Cross-built on Linux (scripts/windows-build), its test programs and
# benchmarks run under Wine: CTest starts each through tests/windows/wine.sh, in the build's own
# Wine prefix and on a private X server, with the DLLs of Qt and of mingw's runtime found where
# they were built.

# Windows 10's API (per-monitor scale, the high-resolution waitable timer) for every file, so
# that each sees the same declarations and the precompiled Qt headers serve them all.
add_compile_definitions(WINVER=0x0A00 _WIN32_WINNT=0x0A00)

# The runtime DLLs of mingw's GCC beside the program: C++'s library, GCC's unwinder and the POSIX
# threads Qt's threads use.
set(DORMIVISTA_MINGW_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "mingw's ${dll} is not where ${CMAKE_CXX_COMPILER} says")
    endif()
    list(APPEND DORMIVISTA_MINGW_RUNTIME ${path})
endforeach()
set(DORMIVISTA_MINGW_RUNTIME ${DORMIVISTA_MINGW_RUNTIME}
    CACHE INTERNAL "The mingw runtime DLLs the program needs beside it")

if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
    set(dll_dirs "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
    foreach(dll ${DORMIVISTA_MINGW_RUNTIME})
        get_filename_component(dir ${dll} DIRECTORY)
        list(APPEND dll_dirs ${dir})
    endforeach()
    list(REMOVE_DUPLICATES dll_dirs)
    list(JOIN dll_dirs ":" dll_dirs)
    set(DORMIVISTA_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix
        CACHE INTERNAL "The Wine prefix the tests of the Windows build run in")
    set(CMAKE_CROSSCOMPILING_EMULATOR env "DORMIVISTA_WINE_PREFIX=${DORMIVISTA_WINE_PREFIX}"
        "DORMIVISTA_WINE_DLL_DIRS=${dll_dirs}" bash ${PROJECT_SOURCE_DIR}/tests/windows/wine.sh)
endif()
