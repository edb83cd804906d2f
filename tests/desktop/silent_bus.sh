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
# Esc still takes the window away at once and the program ends with 0 soon after. Then a bus
# that answers the program's probe and stops for what follows: a stand-in bus (STALLBUS) that
# hands on the first connection only, or both but stops when asked for the screen reader's bus,
# and the bus daemon stopped a few milliseconds after the start; each gives the window within
# the bound and the silent bus's one line, and Esc ends the program at once. A probe that cannot
# fork (FORKREFUSED, preloaded) with a silent bus goes on as without a bus, in one line. An
# address that names autolaunch starts no process and writes nothing into HOME. The times
# measured are printed.
# Usage: silent_bus.sh PROGRAM OUTPUT_FOLDER STALLBUS FORKREFUSED
set -uo pipefail
program=$1
out=$2
stallbus=$3
forkrefused=$4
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
kill "$bus_pid"

# The window of a start that met a bus that stopped: shown within the bound, with at most the
# silent bus's one line (exactly that line where WORDS is "silent"), the exercise runs, Esc ends
# the program with 0 within 5 s, and nothing of it is left.
# Usage: runs_past NAME WORDS
runs_past() {
    local name=$1 words=$2 tag=${1//[^A-Za-z0-9]/-} began=$3 window pressed
    if ! window=$(find_window 30 "$program_pid"); then
        fail "$name: no window ($(head -c 300 "$out/$tag.err"))"
        kill "$program_pid"
        return
    fi
    echo "$name: start to window $(($(now_ms) - began)) ms"
    check "$name: the window within 6 s of the start" test $(($(now_ms) - began)) -lt 6000
    if [[ $words == silent ]]; then
        check "$name: one line on stderr ($(head -c 300 "$out/$tag.err"))" \
            test "$(wc -l <"$out/$tag.err")" -eq 1
        check "$name: it says that the bus did not answer" \
            grep -q "did not answer within 1000 ms; going on without it" "$out/$tag.err"
    else
        check "$name: at most one line on stderr ($(head -c 300 "$out/$tag.err"))" \
            test "$(wc -l <"$out/$tag.err")" -le 1
    fi
    start_exercise "$window"
    check "$name: the exercise runs" still_drawing "$window"
    pressed=$(now_ms)
    DISPLAY=$X_DISPLAY xdotool key Escape
    wait_exit "$program_pid" 20
    echo "$name: Esc to the program's end $(($(now_ms) - pressed)) ms"
    check "$name: Esc ends the program with 0 (got $rc)" test "$rc" == 0
    check "$name: the program ends within 5 s of Esc" test $(($(now_ms) - pressed)) -lt 5000
}

# --- A bus that answers the probe and stops: a stand-in that hands on the first connections.
start_bus behind "unix:path=$out/behind.sock" || fail "the bus daemon behind the stand-in did not start"
stall_cases=("answers the probe only|1||"
    "answers the probe only, accessibility bridge on|1||QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"
    "stops when asked for the screen reader's bus|2|org.a11y.Bus|")
# A socket's path has room for 107 bytes: the sockets have short names, whatever the folder.
stall=0
for row in "${stall_cases[@]}"; do
    IFS='|' read -r name answered word extra <<<"$row"
    tag=${name//[^A-Za-z0-9]/-}
    stall=$((stall + 1))
    "$stallbus" "$out/stall$stall.sock" "$out/behind.sock" "$answered" ${word:+"$word"} \
        >"$out/$tag.stallbus" 2>&1 &
    stand_in=$!
    pids+=("$stand_in")
    wait_until 10 grep -qs listening "$out/$tag.stallbus" || { fail "$name: the stand-in did not start"; continue; }
    began=$(now_ms)
    # shellcheck disable=SC2086 # the row's environment, one word or none
    launch "$tag" "unix:path=$out/stall$stall.sock" $extra
    program_pid=$launched
    runs_past "$name" silent "$began"
    check "$name: the probe's connection was answered" \
        grep -q "connection 1 handed on" "$out/$tag.stallbus"
    if [[ -n $word ]]; then
        check "$name: the bus stopped when asked" grep -q "stopped at" "$out/$tag.stallbus"
    else
        check "$name: Qt's connection met the stopped bus" \
            grep -q "connection 2 held silent" "$out/$tag.stallbus"
    fi
    kill "$stand_in"
done

# --- The bus daemon stopped a few milliseconds after the start.
for delay in 0.010 0.020 0.030; do
    name="daemon stopped ${delay#0.0} ms after the start"
    tag=${name//[^A-Za-z0-9]/-}
    start_bus "$tag" "unix:path=$out/stopped${delay#0.0}.sock" ||
        { fail "$name: the bus daemon did not start"; continue; }
    began=$(now_ms)
    launch "$tag" "$bus_address" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    program_pid=$launched
    sleep "$delay"
    kill -STOP "$bus_pid"
    runs_past "$name" any "$began"
    kill -CONT "$bus_pid"
    kill "$bus_pid"
done

# --- The probe cannot fork, with a silent bus.
start_bus unforked "unix:path=$out/unforked.sock" || fail "the bus daemon did not start"
kill -STOP "$bus_pid"
began=$(now_ms)
# The sanitizer build's run-time must come first among the preloaded libraries.
preload=$forkrefused
sanitizer=$(ldd "$program" 2>/dev/null | awk '/libasan\.so/ { print $3; exit }')
[[ -n $sanitizer ]] && preload=$sanitizer:$forkrefused
launch unforked "$bus_address" LD_PRELOAD="$preload"
program_pid=$launched
if window=$(find_window 12 "$program_pid"); then
    echo "probe unforked: start to window $(($(now_ms) - began)) ms"
    check "probe unforked: one line on stderr ($(head -c 300 "$out/unforked.err"))" \
        test "$(wc -l <"$out/unforked.err")" -eq 1
    check "probe unforked: it says why the bus was not asked and what goes" \
        grep -q "could not be asked (Resource temporarily unavailable); going on without it: without one exercise" \
        "$out/unforked.err"
    start_exercise "$window"
    check "probe unforked: the exercise runs" still_drawing "$window"
    DISPLAY=$X_DISPLAY xdotool key Escape
    wait_exit "$program_pid" 20
    check "probe unforked: Esc ends the program with 0 (got $rc)" test "$rc" == 0
else
    fail "probe unforked: no window within 12 s ($(head -c 300 "$out/unforked.err"))"
    kill "$program_pid"
fi
kill -CONT "$bus_pid"
kill "$bus_pid"

# --- An address that names autolaunch: no bus is started and nothing is written.
# The dbus-launch and dbus-daemon processes that run with the given HOME.
launched_buses() {
    local pid
    for pid in $(pgrep -x 'dbus-launch|dbus-daemon'); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "HOME=$1" && echo "$pid"
    done
}
autolaunch_cases=("autolaunch:|autolaunch:" "a list that ends in autolaunch:|unix:path=$out/nobody.sock;autolaunch:")
for row in "${autolaunch_cases[@]}"; do
    IFS='|' read -r name address <<<"$row"
    tag=${name// /-}
    tag=${tag//:/}
    home=$out/$tag.home
    rm -rf "$home"
    mkdir -p "$home"
    launch "$tag" "$address" HOME="$home"
    program_pid=$launched
    if window=$(find_window 30 "$program_pid"); then
        DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window"
        DISPLAY=$X_DISPLAY xdotool key Escape
        wait_exit "$program_pid" 20
        check "$name: Esc ends the program with 0 (got $rc)" test "$rc" == 0
    else
        fail "$name: no window ($(head -c 300 "$out/$tag.err"))"
        kill "$program_pid"
    fi
    left=$(launched_buses "$home")
    check "$name: no dbus-launch or dbus-daemon is left ($left)" test -z "$left"
    for pid in $left; do kill "$pid"; done
    check "$name: nothing is written into HOME ($(find "$home" -mindepth 1 | head -3))" \
        test -z "$(find "$home" -mindepth 1)"
    check "$name: nothing said ($(head -c 300 "$out/$tag.err"))" test ! -s "$out/$tag.err"
done

echo "$failures failed"
((failures == 0))
