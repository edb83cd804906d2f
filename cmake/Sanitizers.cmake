# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# DORMIVISTA_SANITIZE builds everything with AddressSanitizer and UBSan, as GCC and Clang
# offer them; no recovery, so the first report ends the process.
option(DORMIVISTA_SANITIZE "Build everything with AddressSanitizer and UBSan" OFF)
add_feature_info(sanitizers DORMIVISTA_SANITIZE
    "AddressSanitizer and UBSan in every target (DORMIVISTA_SANITIZE)")
if(DORMIVISTA_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "DORMIVISTA_SANITIZE needs GCC or Clang")
    endif()
    # GCC's "undefined" leaves out float-to-integer overflow; the scaling code could meet it.
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
