#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Under the limits a user or a service manager may set, the program either runs and Esc ends
# it, or says in one line why it cannot and exits 1: never a window that cannot be ended, never
# a hang. The threads it starts are bounded, so the descriptors it needs are the same on one
# core and on all of them: 11 (the standard three, the X connection, one wakeup for each of the
# four threads, the two timers, and one more while Qt takes the X server's shared memory), and
# 12 with a session bus; below that, and below the address space it needs, one line at its start.
#
# Usage: limits.sh PROGRAM THREAD_REFUSAL_LIBRARY OUTPUT_FOLDER. Fails, naming the package,
# where Xvfb or xdotool is missing.
set -uo pipefail
program=$1
refusal=$2
out=$3

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
# shellcheck source=../xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"
require_x_tools Xvfb xdotool || exit 1
# shellcheck source=../checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
runs=0
pid=
cleanup() {
    [[ -n $pid ]] && kill -9 "$pid" 2>/dev/null
    stop_x
}
trap cleanup EXIT
start_x "$out" || exit 1

# Starts the program with no descriptor of this script's beyond the standard three, after
# running the given shell words (a ulimit), with the given environment and command prefix.
# Usage: launch SETUP [VAR=VALUE... --] [PREFIX...]
launch() {
    local setup=$1 settings=()
    shift
    while [[ $# -gt 0 && $1 != -- ]]; do settings+=("$1"); shift; done
    [[ ${1:-} == -- ]] && shift
    env "${settings[@]}" DISPLAY="$X_DISPLAY" "$@" bash -c '
        fds=(/proc/$$/fd/*)
        for fd in "${fds[@]##*/}"; do
            if [[ $fd -gt 2 ]]; then eval "exec $fd>&-"; fi
        done
        '"$setup"' || exit 99
        exec "$0"' "$program" >"$out/program.out" 2>"$out/program.err" &
    pid=$!
}

# The program runs under the limit: its window appears and Esc ends it with 0.
# Usage: runs_under WHAT SETUP [PREFIX...]
runs_under() {
    local what=$1 setup=$2 window
    shift 2
    runs=$((runs + 1))
    launch "$setup" -- "$@"
    if ! window=$(find_window 60 "$pid"); then
        wait_exit "$pid" 1
        fail "$what: no window (exit $rc: $(head -c 300 "$out/program.err" | tr '\n' ' '))"
        [[ $rc == running ]] && kill -9 "$pid"
        pid=
        return
    fi
    DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window" key Escape
    wait_exit "$pid" 20
    [[ $rc == running ]] && kill -9 "$pid"
    pid=
    check "$what: Esc ends the program with 0 (got $rc; $(head -c 300 "$out/program.err" | tr '\n' ' '))" \
        test "$rc" = 0
}

# Where no thread can start, one line says so and the program exits 1, with no window.
# Usage: refused WHAT THREADS_ALLOWED
refused() {
    local what=$1 allowed=$2 lines
    runs=$((runs + 1))
    launch true LD_PRELOAD="$refusal" DORMIVISTA_TEST_THREADS="$allowed" --
    wait_exit "$pid" 30
    [[ $rc == running ]] && kill -9 "$pid"
    pid=
    lines=$(grep -c . "$out/program.err")
    check "$what: exit code 1 (got $rc)" test "$rc" = 1
    check "$what: the one line of the program's own ($(head -c 300 "$out/program.err" | tr '\n' ' '))" \
        grep -qx "dormivista: cannot start a thread: the system's limits leave no room for one" \
        "$out/program.err"
    check "$what: nothing else but Qt's own warning ($lines lines)" test "$lines" -le 2
}

# Below what the program needs it says so in one line at its start and exits 1, with no window.
# Usage: refused_under WHAT SETUP LINE [VAR=VALUE...]; LINE is an extended regular expression
# for the whole line after the program's name.
refused_under() {
    local what=$1 setup=$2 line=$3 lines
    shift 3
    runs=$((runs + 1))
    launch "$setup" "$@" --
    wait_exit "$pid" 30
    [[ $rc == running ]] && kill -9 "$pid"
    pid=
    lines=$(grep -c . "$out/program.err")
    check "$what: exit code 1 (got $rc)" test "$rc" = 1
    check "$what: the line ($(head -c 300 "$out/program.err" | tr '\n' ' '))" \
        grep -qxE "dormivista: $line" "$out/program.err"
    check "$what: one line ($lines)" test "$lines" -eq 1
}

# The descriptors: 11 without a session bus, one more for the bus's connection where one
# answers; fewer are refused before the window opens (it would show, but take no click or key).
few_files='the limit on open files \(ulimit -n [0-9]+\) leaves [0-9]+ free: the window needs [0-9]+'
refused_under "ulimit -n 10" "ulimit -n 10" "$few_files"
refused_under "ulimit -n 9" "ulimit -n 9" "$few_files"
start_session_bus "$out/bus.socket" "$out/bus.log" || exit 1
bus=DBUS_SESSION_BUS_ADDRESS=unix:path=$out/bus.socket
refused_under "ulimit -n 11 with a session bus" "ulimit -n 11" "$few_files" "$bus"
runs_under "ulimit -n 12 with a session bus" "ulimit -n 12" env "$bus"

# The address space: below what the window needs at a ratio of 1, one line at the start (Qt's
# platform would fail to load, or its pictures); beyond it, where a larger scale runs out later,
# an allocation that fails in Qt or in the program ends it with the one line that memory ran
# out, never a crash. Usage: runs_or_out_of_memory WHAT SETUP [VAR=VALUE...]; counts in
# out_of_memory the runs that said so.
out_of_memory=0
runs_or_out_of_memory() {
    local what=$1 setup=$2 window lines
    shift 2
    runs=$((runs + 1))
    launch "$setup" "$@" --
    window=$(find_window 30 "$pid") || window=
    if [[ -n $window ]]; then
        DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window" key Escape
    fi
    wait_exit "$pid" 20
    [[ $rc == running ]] && kill -9 "$pid"
    pid=
    lines=$(grep -c . "$out/program.err")
    if grep -qx 'dormivista: out of memory' "$out/program.err"; then
        out_of_memory=$((out_of_memory + 1))
        check "$what: out of memory, exit code 1 (got $rc)" test "$rc" = 1
        check "$what: nothing else said ($lines lines)" test "$lines" -eq 1
    else
        check "$what: a window Esc ends with 0, or the line that memory ran out (got $rc, window ${window:-none}: $(head -c 300 "$out/program.err" | tr '\n' ' '))" \
            test -n "$window" -a "$rc" = 0
    fi
}
no_room='out of memory: the limit on address space \(ulimit -v [0-9]+\) leaves less than the [0-9]+ MB the window needs'
refused_under "ulimit -v 110000" "ulimit -v 110000" "$no_room"
refused_under "ulimit -v 120000" "ulimit -v 120000" "$no_room"
runs_or_out_of_memory "ulimit -v 130000 at 1.75" "ulimit -v 130000" QT_SCALE_FACTOR=1.75
runs_or_out_of_memory "ulimit -v 135000 at 1.75" "ulimit -v 135000" QT_SCALE_FACTOR=1.75
check "at 1.75, at least one run ran out of memory ($out_of_memory)" test "$out_of_memory" -ge 1

runs_under "ulimit -v 250000" "ulimit -v 250000"
runs_under "ulimit -v 260000" "ulimit -v 260000"
runs_under "ulimit -n 11, every core" "ulimit -n 11"
runs_under "ulimit -n 11, one core" "ulimit -n 11" taskset -c 0
refused "no thread can start" 0
refused "the threads checked start, the next does not" 3

echo "$runs runs, $failures failed"
((failures == 0))
