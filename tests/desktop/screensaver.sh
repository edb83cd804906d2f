#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The X server's screen saver held off while the exercise runs, and given back however the
# program ends. The session has no bus, so the program holds the server's saver itself: by
# MIT-SCREEN-SAVER's Suspend.
#
# The saver is set to come on after 2 s without input (`xset s 2 0`); whether it is on is the
# extension's own answer (saverstate, built beside this test), since what the server shows
# while it saves the screen depends on the server and on its clients. For each way to end, a
# program of its own: the saver comes on while the window waits for the start,
# goes off at the pointer's move to the start button, stays off for 5 s after the click (2.5
# times its timeout), and comes on again after the end with no input since.
#
# Usage: screensaver.sh PROGRAM SAVERSTATE OUTPUT_FOLDER
set -uo pipefail
program=$1
saverstate=$2
out=$3
# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
require_x_tools Xvfb xdotool xwininfo xset import || exit 1
load_layout || exit 1

pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    stop_x
}
trap cleanup EXIT

saver_on() { [[ $(DISPLAY=$X_DISPLAY "$saverstate") == on ]]; }
# Waits up to the given seconds for the saver to be on (or, with "off", off).
saver_is() { if saver_on; then [[ $1 == on ]]; else [[ $1 == off ]]; fi; }
wait_saver() { wait_until "$2" saver_is "$1"; } # wait_saver on|off SECONDS
# Fails when the saver comes on within the given seconds; counts the looks.
looks=0
stays_off() { # stays_off SECONDS
    local end=$(($(now_us) + $1 * 1000000))
    looks=0
    while (($(now_us) < end)); do
        saver_on && return 1
        looks=$((looks + 1))
        sleep 0.2
    done
}

# One run: the program, the start, the end by the given way, and the saver around them.
run() { # run SERVER_NOTE WAY EXPECTED_EXIT_CODE
    local note=$1 way=$2 expected=$3 window before after
    local what="$way ($note)"
    env --default-signal -u DBUS_SESSION_BUS_ADDRESS DISPLAY="$X_DISPLAY" XDG_RUNTIME_DIR="$out/runtime" \
        "$program" >"$out/program.out" 2>"$out/program.err" &
    pid=$!
    if ! window=$(find_window 60 "$pid"); then
        fail "$what: the window did not appear"
        kill "$pid" 2>/dev/null
        pid=
        return
    fi
    if wait_saver on 10; then
        pass "$what: before the start the saver comes on"
    else
        fail "$what: before the start the saver did not come on: the check cannot see it"
    fi
    # From a corner, so that the move is input even where the pointer was left on the button.
    DISPLAY=$X_DISPLAY xdotool mousemove --sync 0 0
    point_at "$window" "$BUTTON3_X" "$BUTTON3_Y"
    wait_saver off 5 || fail "$what: the pointer's move did not end the saver"
    before=$(DISPLAY=$X_DISPLAY import -silent -window "$window" rgb:- | md5sum)
    DISPLAY=$X_DISPLAY xdotool click 1
    if stays_off 5; then
        pass "$what: the saver stays off for 5 s of the exercise ($looks looks)"
    else
        fail "$what: the saver came on during the exercise, $((looks / 5)) s after the start"
    fi
    after=$(DISPLAY=$X_DISPLAY import -silent -window "$window" rgb:- | md5sum)
    [[ $before != "$after" ]] || fail "$what: the start click changed nothing in the window"
    case $way in
    Esc) DISPLAY=$X_DISPLAY xdotool key Escape ;;
    SIG*) kill -s "${way#SIG}" "$pid" ;;
    esac
    wait_exit "$pid" 20
    [[ $rc == running ]] && kill "$pid" 2>/dev/null
    pid=
    if [[ $rc == "$expected" ]]; then
        pass "$what: exit code $expected"
    else
        fail "$what: exit code $rc, not $expected"
    fi
    if wait_saver on 10; then
        pass "$what: after the end the saver comes on"
    else
        fail "$what: after the end the saver stayed off"
    fi
    if [[ -s $out/program.err ]]; then
        fail "$what: the program wrote to stderr:"
        cat "$out/program.err"
    fi
}

start_x "$out" || exit 1
DISPLAY=$X_DISPLAY xset s 2 0
DISPLAY=$X_DISPLAY "$saverstate" >/dev/null || exit 1
for row in "Esc 0" "SIGTERM 143" "SIGINT 130" "SIGHUP 129"; do
    # shellcheck disable=SC2086
    run "MIT-SCREEN-SAVER" $row
done
stop_x

echo "$failures failed"
((failures == 0))
