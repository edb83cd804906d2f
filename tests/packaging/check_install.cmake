# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build tree into a staging folder, as a package build would, and checks that
# exactly the expected files land there and that each icon has the size its folder names.
#   -DBINARY_DIR=<build tree> -DSTAGE=<staging folder> -DEXPECTED=<file listing the paths>

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${STAGE})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix /usr
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
file(STRINGS ${EXPECTED} expected)
list(SORT found)
list(SORT expected)
set(missing ${expected})
list(REMOVE_ITEM missing ${found})
set(unexpected ${found})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
    list(JOIN missing "\n  " missing)
    list(JOIN unexpected "\n  " unexpected)
    message(FATAL_ERROR "installed files differ from the expected ones\n"
        "missing:\n  ${missing}\nunexpected:\n  ${unexpected}")
endif()

foreach(path IN LISTS found)
    if(NOT path MATCHES "/icons/hicolor/([0-9]+)x([0-9]+)/apps/[^/]+\\.png$")
        continue()
    endif()
    set(want "${CMAKE_MATCH_1}x${CMAKE_MATCH_2}")
    # A PNG starts with its 8-byte signature, then the IHDR chunk: width and height as
    # big-endian 32-bit numbers at offsets 16 and 20.
    file(READ ${STAGE}/${path} head LIMIT 24 HEX)
    string(SUBSTRING "${head}" 0 16 signature)
    string(SUBSTRING "${head}" 32 8 width)
    string(SUBSTRING "${head}" 40 8 height)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        message(FATAL_ERROR "${path} is not a PNG file")
    endif()
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT "${width}x${height}" STREQUAL want)
        message(FATAL_ERROR "${path} is ${width}x${height}, not ${want}")
    endif()
endforeach()
list(LENGTH found count)
message(STATUS "${count} files installed, as expected")
