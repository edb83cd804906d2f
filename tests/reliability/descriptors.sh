#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The program's open descriptors once its exercise runs: whatever start-up did to find the
# session bus (a child process asked it over a pipe), nothing of it stays open for the life of
# the process. With a bus that answers, with one that never answers (stopped) and with none,
# every descriptor the program holds is one it inherited, its display's and the bus's
# connections, or Qt's event and timer descriptors; a pipe or a file of its own is a leak.
#
# Usage: descriptors.sh PROGRAM OUTPUT_FOLDER. Fails, naming the package, where Xvfb, xdotool,
# ImageMagick's import or dbus-daemon is missing.
set -uo pipefail
program=$1
out=$2

# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
require_x_tools Xvfb xdotool import dbus-daemon || exit 1
load_layout || exit 1
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    [[ -n ${silent_pid:-} ]] && kill -CONT "$silent_pid" 2>/dev/null
    stop_x
}
trap cleanup EXIT
start_x "$out" || exit 1
start_session_bus "$out/bus" "$out/bus.log" || exit 1
start_session_bus "$out/silent-bus" "$out/silent-bus.log" || exit 1
silent_pid=$BUS_PID
kill -STOP "$silent_pid"

# The program's descriptors that are its own, each with what it is (its link's target, the
# inode left out of pipes and sockets): the standard three and a descriptor this script holds
# under the same number with the same target were inherited from it (as CTest and the shell
# left them).
own_kinds() { # own_kinds PID
    local fd target
    for fd in /proc/"$1"/fd/*; do
        ((${fd##*/} <= 2)) && continue
        target=$(readlink "$fd") || continue
        [[ $(readlink "/proc/$$/fd/${fd##*/}" 2>/dev/null) == "$target" ]] && continue
        printf '%s %s\n' "${fd##*/}" "$(sed 's/:\[[0-9]*\]$//' <<<"$target")"
    done
}

one_run() { # one_run WHAT ADDRESS|unset
    local what=$1 address=$2 settings=() window own=() before
    if [[ $address == unset ]]; then settings=(-u DBUS_SESSION_BUS_ADDRESS); else settings=(DBUS_SESSION_BUS_ADDRESS="$address"); fi
    env "${settings[@]}" DISPLAY="$X_DISPLAY" "$program" >"$out/program.out" 2>"$out/program.err" &
    pid=$!
    if ! window=$(find_window 60 "$pid"); then
        fail "$what: the window did not appear ($(head -c 300 "$out/program.err"))"
        kill "$pid" 2>/dev/null
        pid=
        return
    fi
    DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window"
    before=$(shot "$window")
    point_at "$window" "$BUTTON3_X" "$BUTTON3_Y"
    DISPLAY=$X_DISPLAY xdotool click 1
    # The exercise runs once the window shows something else than before the click; by then
    # the desktop's screen-saver service has been asked, where the bus answers.
    wait_until 10 changed "$window" || fail "$what: the start click changed nothing in the window"
    own_kinds "$pid" >"$out/descriptors-${what// /-}.txt"
    local fd kind
    while read -r fd kind; do
        case $kind in
        socket | anon_inode:\[eventfd\] | anon_inode:\[timerfd\] | anon_inode:inotify | /dev/null) ;;
        *) own+=("$fd: $kind") ;;
        esac
    done <"$out/descriptors-${what// /-}.txt"
    check "$what: no descriptor of its own but sockets, events and timers (${own[*]:-none})" \
        test "${#own[@]}" = 0
    DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window" key Escape
    wait_exit "$pid" 30
    [[ $rc == running ]] && kill -9 "$pid"
    pid=
    check "$what: Esc ends it with 0 (got $rc)" test "$rc" = 0
    # The next window opens where this one was: a pointer moved to where it already is would
    # keep xdotool's --sync waiting.
    DISPLAY=$X_DISPLAY xdotool mousemove 0 0
}

changed() { [[ $(shot "$1") != "$before" ]]; }

one_run "a bus that answers" "unix:path=$out/bus"
one_run "a bus that never answers" "unix:path=$out/silent-bus"
one_run "no bus" unset
echo "3 runs, $failures failed"
((failures == 0))
