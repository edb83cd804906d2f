# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package of a built tree into a folder of its own, and checks its name.
#   -DCPACK=<cpack> -DBINARY_DIR=<build tree> -DOUT=<output folder> -DDEB=<expected name>

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${BINARY_DIR}/CPackConfig.cmake -B ${OUT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed (${rc}):\n${out}")
endif()
file(GLOB debs RELATIVE ${OUT} ${OUT}/*.deb)
if(NOT debs STREQUAL DEB)
    message(FATAL_ERROR "cpack made \"${debs}\", not ${DEB}:\n${out}")
endif()
