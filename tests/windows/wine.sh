#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a program of the Windows build under Wine, as CTest's emulator for the cross-built tests:
#   wine.sh PROGRAM.exe [ARGUMENTS...]
# in the build's own Wine prefix (made once, on first use, by whichever test comes first), with
# Qt's and mingw's DLLs found where they are built, on a private X server of its own that ends
# with it. The program's exit status is this script's. DORMIVISTA_WINE_PREFIX and
# DORMIVISTA_WINE_DLL_DIRS are set by the build (tests/windows/CMakeLists.txt); DISPLAY, when the
# caller sets DORMIVISTA_WINE_DISPLAY, is taken as it is instead of a private server.
set -uo pipefail
prefix=${DORMIVISTA_WINE_PREFIX:?the build sets the Wine prefix}
wine=/usr/lib/wine/wine64
if [[ ! -x $wine ]]; then
    echo "wine.sh: Wine is missing: install the Debian package wine64" >&2
    exit 1
fi
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
# Wine offers to install its .NET and HTML engines into a new prefix; the tests need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The folders of the DLLs, on Wine's drive Z:, which is the host's root.
dll_dirs=${DORMIVISTA_WINE_DLL_DIRS:?the build sets the DLLs\' folders}
dll_dirs=Z:${dll_dirs//:/;Z:}
export WINEPATH=${dll_dirs//\//\\}
unset WAYLAND_DISPLAY

server=
cleanup() {
    [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
}
trap cleanup EXIT
if [[ -n ${DORMIVISTA_WINE_DISPLAY:-} ]]; then
    export DISPLAY=$DORMIVISTA_WINE_DISPLAY
else
    # Xvfb picks a free display itself and writes its number to the descriptor it is given.
    named=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$named" >/dev/null 2>&1 &
    server=$!
    display=
    # Wall time in microseconds; the separator of EPOCHREALTIME follows the locale.
    deadline=$((${EPOCHREALTIME//[!0-9]/} + 30000000))
    while [[ -z $display ]] && kill -0 "$server" 2>/dev/null &&
        ((${EPOCHREALTIME//[!0-9]/} < deadline)); do
        display=$(tr -d '\n' <"$named")
        [[ -z $display ]] && sleep 0.05
    done
    rm -f "$named"
    if [[ -z $display ]]; then
        echo "wine.sh: the private X server did not start (Debian package xvfb)" >&2
        exit 1
    fi
    export DISPLAY=:$display
fi

# The prefix is made once; tests that start together wait for the first to make it.
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [[ ! -f $prefix/.dormivista-ready ]]; then
        rm -rf "$prefix"
        "$wine" wineboot --init >/dev/null 2>&1
        touch "$prefix/.dormivista-ready"
    fi
) 9>"$prefix.lock"

# A Qt Test program under Wine writes nothing to a standard output that is not a console (its
# log stays in the C library's buffer), but writes a log file: where the caller named no output
# of its own, the log goes to a file that is shown once the program has ended.
program=$1
shift
log=
if grep -q 'Qt6Test.dll' "$program" 2>/dev/null && [[ " $* " != *" -o "* ]]; then
    log=$(mktemp --suffix=.txt)
    set -- -o "Z:${log//\//\\},txt" "$@"
fi
# Wine's desktop process stays connected to the private server until the server ends, and says
# so as it goes: that line is not the program's.
"$wine" "$program" "$@" 2> >(grep -v '^X connection to :[0-9]* broken' >&2)
status=$?
if [[ -n $log ]]; then
    cat "$log"
    rm -f "$log"
fi
exit "$status"
