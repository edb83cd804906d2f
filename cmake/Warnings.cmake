# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every target of ours builds with the same warnings, in each compiler's own words; the build
# stays clean under them.
function(dormivista_warnings target)
    if(MSVC)
        # C4265: a class with virtual functions has a non-virtual destructor;
        # C4715: not every path returns a value.
        target_compile_options(${target} PRIVATE /W4 /permissive- /w14265 /we4715)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Werror=return-type)
    endif()
endfunction()

# Targets that use Qt never convert char* to QString silently.
function(dormivista_qt_strict target)
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
endfunction()
