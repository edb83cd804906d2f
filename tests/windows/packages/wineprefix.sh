# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash
# A Wine prefix of the test's own on a private X server, with nothing of the build on Wine's
# search path, so that a Windows download is run as a user's machine would run it. Sourced by
# the download checks after checks.sh and xsession.sh; holds under set -e and set -u.
#
#   start_wine FOLDER                Xvfb, and a new Wine prefix in FOLDER/prefix (wineboot);
#                                    sets WINEPREFIX, DISPLAY, WINE_USER_DIR (the user's
#                                    profile folder as a Linux path) and WINE_WINDOWS_USER_DIR
#                                    (the same as C:\users\NAME); returns 1 when either fails
#   stop_wine                        ends every process of the prefix and the X server
#   wine ARGUMENTS...                Wine 64 in the prefix
#   program_window PID PATH...       holds once a window titled Dormivista is shown whose
#                                    process runs one of the program files PATH (the Linux or
#                                    the Windows path, as the program was started); gives up
#                                    (WAIT_NEVER) once the process PID that started it has ended,
#                                    where one is given, or once Qt's box says the start failed

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all WINEARCH=win64
# Wine offers to install its .NET and HTML engines into a new prefix; no download needs them.
export WINEDLLOVERRIDES=mscoree,mshtml=
# The build's DLLs and Qt's plugins stay out of reach: the download brings its own.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH

wine() { "$WINE" "$@"; }

start_wine() {
    if [[ ! -x $WINE ]]; then
        echo "FAIL: Wine is missing: install the Debian package wine64" >&2
        return 1
    fi
    start_x "$1" || return 1
    export DISPLAY=$X_DISPLAY
    export WINEPREFIX=$1/prefix
    rm -rf "$WINEPREFIX"
    # A new prefix takes some seconds, longer on a busy machine.
    if ! timeout 180 "$WINE" wineboot --init >"$1/wineboot.log" 2>&1; then
        echo "FAIL: wineboot did not make the prefix:" >&2
        cat "$1/wineboot.log" >&2
        return 1
    fi
    WINE_USER_DIR=$WINEPREFIX/drive_c/users/$(id -un)
    WINE_WINDOWS_USER_DIR="C:\\users\\$(id -un)"
    [[ -d $WINE_USER_DIR ]] || { echo "FAIL: no profile folder $WINE_USER_DIR" >&2; return 1; }
}

stop_wine() {
    [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] && timeout 30 "$WINESERVER" -k 2>/dev/null
    stop_x
}

program_window() { # program_window PID PATH...
    local starter=$1 window title pid first path
    shift
    for window in $(xdotool search --onlyvisible --name '^Dormivista$' 2>/dev/null); do
        # xdotool matches names regardless of case. Qt's box for a start that fails (its
        # platform plugin missing) is titled with the program file's name: the wait is over.
        title=$(xdotool getwindowname "$window" 2>/dev/null) || continue
        [[ $title == dormivista ]] && return "$WAIT_NEVER"
        [[ $title == Dormivista ]] || continue
        pid=$(xdotool getwindowpid "$window" 2>/dev/null) || continue
        # A Wine process's command line starts with the program file as it was started.
        first=$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | head -1) || continue
        for path in "$@"; do
            [[ ${first,,} == "${path,,}" ]] && return 0
        done
    done
    [[ -n $starter ]] && ! kill -0 "$starter" 2>/dev/null && return "$WAIT_NEVER"
    return 1
}
