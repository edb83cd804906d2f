#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A session bus that takes the connection and never answers. Under a private Xvfb with openbox,
# the real program is started with DBUS_SESSION_BUS_ADDRESS naming a bus daemon stopped with
# SIGSTOP, on a unix socket and on a tcp port of 127.0.0.1 (to a client both are a socket that
# accepts and stays silent), once with Qt's accessibility bridge forced on: the window comes
# up, one line says the bus did not answer and what the program goes without, the exercise
# runs, Esc ends it with 0, and no process of the program's is left. Then a bus that answers
# and is stopped during the exercise, with the accessibility bridge on: the exercise goes on,
# Esc still takes the window away at once and the program ends with 0 soon after. The times measured are printed.
# Usage: silent_bus.sh PROGRAM OUTPUT_FOLDER
set -uo pipefail
program=$1
out=$2
# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
require_x_tools Xvfb openbox xdotool xwininfo import dbus-daemon || exit 1
load_layout || exit 1

daemons=() pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${daemons[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
    stop_x
}
trap cleanup EXIT
start_x "$out" with-wm || exit 1

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
map_state() { DISPLAY=$X_DISPLAY xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: *//p'; }
shot() { DISPLAY=$X_DISPLAY import -silent -window "$1" rgb:- | md5sum; }
# Frames change every tick; a sanitizer build on busy cores may need a few tries to show two.
frame_changed() { [[ $(shot "$1") != "$2" ]]; } # frame_changed WINDOW EARLIER_SHOT
still_drawing() { wait_until 8 frame_changed "$1" "$(shot "$1")"; }
# start_bus NAME LISTEN_ADDRESS: a bus daemon; sets bus_pid and bus_address.
start_bus() {
    dbus-daemon --session --nofork --address="$2" --print-address=1 \
        >"$out/$1.address" 2>"$out/$1.bus.log" &
    bus_pid=$!
    daemons+=("$bus_pid")
    bus_address=
    wait_until 10 address_written "$out/$1.address"
}
address_written() { # address_written FILE: sets bus_address from the daemon's first line
    bus_address=$(head -1 "$1" 2>/dev/null)
    [[ -n $bus_address ]]
}
launch() { # launch NAME BUS_ADDRESS [ENV...]
    local name=$1 address=$2
    shift 2
    env -u DBUS_SESSION_BUS_ADDRESS DISPLAY="$X_DISPLAY" XDG_RUNTIME_DIR="$out/runtime" \
        DBUS_SESSION_BUS_ADDRESS="$address" "$@" "$program" >"$out/$name.out" 2>"$out/$name.err" &
    launched=$!
    pids+=("$launched")
}
start_exercise() {
    DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$1"
    point_at "$1" "$BUTTON3_X" "$BUTTON3_Y"
    DISPLAY=$X_DISPLAY xdotool click 1
}

# --- A bus that never answers, at start.
cases=("unix socket|unix:path=$out/silent.sock|"
    "tcp port|tcp:host=127.0.0.1,bind=127.0.0.1,port=0|"
    "accessibility bridge on|unix:path=$out/silent-a11y.sock|QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")
for row in "${cases[@]}"; do
    IFS='|' read -r name listen extra <<<"$row"
    tag=${name// /-}
    start_bus "$tag" "$listen" || { fail "$name: the bus daemon did not start"; continue; }
    kill -STOP "$bus_pid"
    began=$(now_ms)
    # shellcheck disable=SC2086 # the row's environment, one word or none
    launch "$tag" "$bus_address" $extra
    program_pid=$launched
    if ! window=$(find_window 30 "$program_pid"); then
        fail "$name: no window with a silent bus ($(head -c 300 "$out/$tag.err"))"
        kill "$program_pid"
        continue
    fi
    echo "$name: start to window $(($(now_ms) - began)) ms"
    check "$name: one line on stderr ($(head -c 300 "$out/$tag.err"))" \
        test "$(wc -l <"$out/$tag.err")" -eq 1
    check "$name: it says that the bus did not answer" grep -q "did not answer" "$out/$tag.err"
    check "$name: it says what the program goes without" \
        grep -q "one exercise a session.*screen-saver service" "$out/$tag.err"
    check "$name: no process of the program's is left from asking the bus" \
        test -z "$(pgrep -P "$program_pid")"
    start_exercise "$window"
    check "$name: the exercise runs" still_drawing "$window"
    DISPLAY=$X_DISPLAY xdotool key Escape
    wait_exit "$program_pid" 20
    check "$name: Esc ends the program with 0 (got $rc)" test "$rc" == 0
    kill -CONT "$bus_pid"
    kill "$bus_pid"
done

# --- A bus that answers and stops during the exercise.
start_bus stopped "unix:path=$out/stopped.sock" || fail "the bus daemon did not start"
launch stopped "$bus_address" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
program_pid=$launched
if window=$(find_window 30 "$program_pid"); then
    start_exercise "$window"
    check "the exercise runs before the bus stops" still_drawing "$window"
    kill -STOP "$bus_pid"
    check "with the bus stopped and the accessibility bridge on, the exercise still runs" \
        still_drawing "$window"
    pressed=$(now_ms)
    DISPLAY=$X_DISPLAY xdotool key Escape
    # Polled finer than wait_until does: the time to the window's end is the figure printed.
    while [[ $(map_state "$window") == IsViewable ]] && (($(now_ms) - pressed < 5000)); do
        sleep 0.005
    done
    gone=$(now_ms)
    wait_exit "$program_pid" 20
    ended=$(now_ms)
    echo "stopped bus: Esc to window gone $((gone - pressed)) ms, to the program's end $((ended - pressed)) ms"
    check "with the bus stopped, Esc ends the program with 0 (got $rc)" test "$rc" == 0
    check "with the bus stopped, the program ends within 5 s of Esc" \
        test $((ended - pressed)) -lt 5000
    check "with the bus stopped, the program said nothing ($(head -c 300 "$out/stopped.err"))" \
        test ! -s "$out/stopped.err"
else
    fail "no window with a bus that answers"
fi
kill -CONT "$bus_pid"

echo "$failures failed"
((failures == 0))
