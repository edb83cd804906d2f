#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# One exercise a session. Under a private Xvfb with openbox and a session bus of its own: the
# first program starts its exercise and is minimised; a second start exits 0 with one line on
# stderr and brings the first window back, active, its exercise still running, and, traced,
# creates, changes or removes nothing in the file system; a start while the first is stopped
# (SIGSTOP) gives up after its wait with 1 and one line; Esc then ends the first with 0, and a
# start after it runs. Without a session bus two starts both run.
# Usage: single_instance.sh PROGRAM OUTPUT_FOLDER
set -uo pipefail
program=$1
out=$2
rm -rf "$out"
mkdir -p "$out/runtime"
chmod 700 "$out/runtime"
out=$(cd "$out" && pwd)

# shellcheck source=../reliability/xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../reliability/xsession.sh"
require_x_tools Xvfb openbox xdotool xwininfo xprop import dbus-daemon strace || exit 1
load_layout "${DORMIVISTA_LAYOUT:-}" || exit 1

# shellcheck source=../checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

pids=()
bus=
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [[ -n $bus ]] && kill "$bus" 2>/dev/null
    stop_x
}
trap cleanup EXIT

start_x "$out" with-wm || exit 1
bus_socket=$out/bus
dbus-daemon --session --nofork --address="unix:path=$bus_socket" >"$out/bus.log" 2>&1 &
bus=$!
for _ in $(seq 200); do [[ -S $bus_socket ]] && break; sleep 0.05; done
[[ -S $bus_socket ]] || { fail "the session bus did not start"; cat "$out/bus.log"; exit 1; }

# launch NAME [BUS_ADDRESS [TRACER...]]: the program in the background, its pid in $launched.
launch() {
    local name=$1 address=${2:-}
    shift $(($# < 2 ? $# : 2))
    env -u DBUS_SESSION_BUS_ADDRESS DISPLAY="$X_DISPLAY" XDG_RUNTIME_DIR="$out/runtime" \
        ${address:+DBUS_SESSION_BUS_ADDRESS=$address} \
        "$@" "$program" >"$out/$name.out" 2>"$out/$name.err" &
    launched=$!
    pids+=("$launched")
}
map_state() { DISPLAY=$X_DISPLAY xwininfo -id "$1" | sed -n 's/.*Map State: *//p'; }
wait_for() { # wait_for SECONDS COMMAND...: until the command succeeds
    local seconds=$1 _
    shift
    for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
}
viewable() { [[ $(map_state "$1") == IsViewable ]]; }
unmapped() { [[ $(map_state "$1") == IsUnMapped ]]; }
active() { [[ $(DISPLAY=$X_DISPLAY xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
windows() { DISPLAY=$X_DISPLAY xdotool search --onlyvisible --class '^Dormivista$' 2>/dev/null | wc -l; }
two_windows() { [[ $(windows) -eq 2 ]]; }
shot() { DISPLAY=$X_DISPLAY import -silent -window "$1" rgb:- | md5sum; }

# --- With a session bus: the second start hands over to the first.
launch first "unix:path=$bus_socket"
first=$launched
window=$(find_window 60) || { fail "the first window did not appear"; exit 1; }
DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window"
point_at "$window" "$BUTTON3_X" "$BUTTON3_Y"
DISPLAY=$X_DISPLAY xdotool click 1
sleep 0.5
DISPLAY=$X_DISPLAY xdotool windowminimize --sync "$window"
check "the first window is minimised" wait_for 10 unmapped "$window"

# Every call that creates, changes or removes a name in the file system, when it succeeds.
calls=open,openat,openat2,creat,truncate,mkdir,mkdirat,rename,renameat,renameat2,link,linkat
calls+=,symlink,symlinkat,unlink,unlinkat
# A sanitizer build's leak check cannot run under a tracer; its other checks still do.
launch second "unix:path=$bus_socket" \
    env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -qq -e signal=none -e status=successful -e trace="$calls" -o "$out/second.trace"
wait_exit "$launched" 30
check "the second start exits with 0 (got $rc)" test "$rc" == 0
check "the second start says so in one line ($(head -c 200 "$out/second.err"))" \
    test "$(wc -l <"$out/second.err")" -eq 1
check "the line says that an exercise is running" grep -q "already running" "$out/second.err"
check "the second start opens no window" test "$(windows)" -le 1
writes() { grep -vE '^[^(]*open[a-z0-9]*\(' "$out/second.trace" | grep -v '^+++'
    grep -E '^[^(]*open[a-z0-9]*\(.*O_(WRONLY|RDWR|CREAT|TRUNC|APPEND)' "$out/second.trace"; }
check "the second start writes nothing to the file system ($(writes | head -3))" \
    test -z "$(writes)"
check "the first window is back" wait_for 10 viewable "$window"
check "the first window is the active one" wait_for 10 active "$window"
check "the first program still runs" kill -0 "$first"
# Frames change every tick; a sanitizer build on busy cores may need a few tries to show two.
still_drawing() {
    local a b _
    a=$(shot "$window")
    for _ in $(seq 20); do
        sleep 0.3
        b=$(shot "$window")
        [[ $a != "$b" ]] && return 0
    done
    return 1
}
check "the first window's exercise still runs" still_drawing
check "the first program wrote nothing to stderr" test ! -s "$out/first.err"

kill -STOP "$first"
launch stopped "unix:path=$bus_socket"
wait_exit "$launched" 30
kill -CONT "$first"
check "a start while the first is stopped exits with 1 (got $rc)" test "$rc" == 1
check "it says so in one line ($(head -c 200 "$out/stopped.err"))" \
    test "$(wc -l <"$out/stopped.err")" -eq 1
check "the line says that the window did not answer" grep -q "did not answer" "$out/stopped.err"

DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window"
DISPLAY=$X_DISPLAY xdotool key Escape
wait_exit "$first" 20
check "Esc ends the first with 0 (got $rc)" test "$rc" == 0

launch third "unix:path=$bus_socket"
third=$launched
check "a start after the first has ended opens its window" find_window 60 >/dev/null
check "that start still runs" kill -0 "$third"
kill "$third"
wait "$third" 2>/dev/null

# --- Without a session bus every start runs.
launch alone1
one=$launched
find_window 60 >/dev/null || fail "the first window without a bus did not appear"
launch alone2
two=$launched
check "without a bus two windows open" wait_for 30 two_windows
check "without a bus both programs run" kill -0 "$one" "$two"
kill "$one" "$two"

echo "$failures failed"
((failures == 0))
