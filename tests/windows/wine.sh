#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a program of the Windows build under Wine, as CTest's emulator for the cross-built tests:
#   wine.sh PROGRAM.exe [ARGUMENTS...]
# in the build's own Wine prefix (made once, on first use, by whichever test comes first), with
# Qt's and mingw's DLLs found where they are built, on a private X server of its own that ends
# with it. The program's exit status is this script's. DORMIVISTA_WINE_PREFIX and
# DORMIVISTA_WINE_DLL_DIRS are set by the build (cmake/Windows.cmake); DISPLAY, when the
# caller sets DORMIVISTA_WINE_DISPLAY, is taken as it is instead of a private server, and then
# this script's process becomes Wine's (but for a Qt Test program, whose log it shows), so that
# its id is the program's, which Wine gives the window as _NET_WM_PID. For the tests of the real
# program (exe_test.sh):
#   DORMIVISTA_WINE_PREFIX_FROM  the build's prefix: DORMIVISTA_WINE_PREFIX, when not made yet,
#                                is laid from it (made first where need be) instead of by
#                                wineboot, so that a test has a wineserver, and so a session,
#                                of its own in a fraction of a second
#   DORMIVISTA_WINE_CLOCK        a file: Wine runs on libfaketime's clock as the file gives it,
#                                in FAKETIME's words ("+0 x1" the true time, "+0 x20" from then
#                                on twenty times as fast), read anew every second by the program
#                                and every process of Wine's it starts, the wineserver among
#                                them: so in a prefix of the caller's own, no wineserver running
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
# Wine keeps the host's Qt settings (QT_*) away from Windows programs, and hands them on when
# named WINEQT_*: the tests' own settings (the platform, the scale) reach the program that way.
while IFS='=' read -r name _; do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done < <(env)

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

# A prefix is made once; tests that start together wait for the first to make it.
make_prefix() { # make_prefix PREFIX [FROM]
    mkdir -p "$(dirname "$1")"
    (
        flock 9
        [[ -f $1/.dormivista-ready ]] && exit 0
        rm -rf "$1" "$1.new"
        if [[ -n ${2:-} ]]; then
            make_prefix "$2" || exit 1
            # The programs and libraries Wine installed, 630 MB that nothing writes, are hard
            # links; every other file (the registry, the stamps, the user's folders) a copy of its
            # own, since Wine and programs write some of them in place.
            cp -al "$2" "$1.new" &&
                find "$1.new" -type f ! -iname '*.dll' ! -iname '*.exe' ! -iname '*.drv' \
                    ! -iname '*.sys' ! -iname '*.ocx' ! -iname '*.acm' ! -iname '*.cpl' \
                    ! -iname '*.tlb' ! -iname '*.ax' ! -iname '*.ds' ! -iname '*.com' \
                    -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' \
                    sh {} + &&
                mv "$1.new" "$1" || exit 1
        else
            WINEPREFIX=$1 "$wine" wineboot --init >/dev/null 2>&1
            touch "$1/.dormivista-ready"
        fi
    ) 9>"$1.lock"
}
if ! make_prefix "$prefix" "${DORMIVISTA_WINE_PREFIX_FROM:-}"; then
    echo "wine.sh: the Wine prefix $prefix could not be made" >&2
    exit 1
fi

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
if [[ -n ${DORMIVISTA_WINE_CLOCK:-} ]]; then
    # Wine's processes have threads: libfaketime's thread-safe build.
    faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1
    if [[ ! -r $faketime ]]; then
        echo "wine.sh: libfaketime is missing: install the Debian package faketime" >&2
        exit 1
    fi
    # Wine starts its services on the true clock: it waits for them within bounds that a
    # faster clock would make too short on a busy machine. A change of speed starts from the
    # time reached (FAKETIME_XRESET) instead of jumping. Files keep their true times: Wine
    # updates a prefix, rewriting its files, where the stamp it keeps differs from wine.inf's.
    unset FAKETIME
    export LD_PRELOAD=$faketime${LD_PRELOAD:+:$LD_PRELOAD} FAKETIME_XRESET=1 NO_FAKE_STAT=1 \
        FAKETIME_TIMESTAMP_FILE=$DORMIVISTA_WINE_CLOCK FAKETIME_CACHE_DURATION=1
fi
# With the caller's display and no log to show, this process becomes Wine's, so that its id is
# the program's.
[[ -z $server && -z $log ]] && exec "$wine" "$program" "$@"
# Wine's desktop process stays connected to the private server until the server ends, and says
# so as it goes: that line is not the program's.
"$wine" "$program" "$@" 2> >(grep -v '^X connection to :[0-9]* broken' >&2)
status=$?
if [[ -n $log ]]; then
    cat "$log"
    rm -f "$log"
fi
exit "$status"
