# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks that the newest changelog entry and the newest metainfo release are the project's
# version, so that a version bump cannot leave the package's history behind.
#   -DSOURCE_DIR=<source tree> -DVERSION=<project version>

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${SOURCE_DIR}/packaging/changelog head LIMIT_COUNT 1)
if(NOT head MATCHES "^dormivista \\(${VERSION}-[0-9A-Za-z.+~]+\\) ")
    message(FATAL_ERROR "packaging/changelog starts with \"${head}\": "
        "its newest entry is not for version ${VERSION}")
endif()

file(READ ${SOURCE_DIR}/packaging/dormivista.metainfo.xml.in metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]*)\"")
    message(FATAL_ERROR "the metainfo lists no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "the metainfo's newest release is ${CMAKE_MATCH_1}, not ${VERSION}")
endif()
