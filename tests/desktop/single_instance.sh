#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# One exercise a session, one scenario a run (each a CTest case of its own, under a private
# Xvfb and a session bus of its own, so that CTest runs them side by side and a failure names
# its scenario):
#
#   handover      the first program starts its exercise and is minimised; a second start exits
#                 0 with one line on stderr and brings the first window back, un-minimised, on
#                 top and active, its exercise still running, and, traced, creates, changes or
#                 removes nothing in the file system
#   covered       a second start does the same while another window that stays on top covers
#                 the first
#   stopped       a start while the first is stopped (SIGSTOP) gives up after its wait with 1
#                 and one line
#   escape        Esc ends the first with 0, and a start after it runs
#   idle          a start while the window is idle says it is open, not running
#   held_bare     another program holds the name without the object
#   held_refuses  another program holds the name and refuses with an error
#   held_late     another program holds the name and answers late (4.85 s, within the 5 s wait)
#   held_refuses_stalls
#                 another program holds the name and refuses, and the bus stops when the start
#                 asks whether it still holds the name (a stand-in bus, STALLBUS, in front of
#                 the real one): the start ends within the 5 s wait with the refusal's line
#   held_leaves   another program holds the name and ends while the start, refused the name,
#                 asks the bus who holds it (the question held back by STALLBUS): the start takes
#                 the name and runs
#   no_bus        without a session bus two starts both run
#   no_wm         on an X server without a window manager (nothing raises a window asked to be
#                 active there), a second start with a startup id that gives no time
#                 (gtk-launch's "_TIME0") brings the first window above another that covers it,
#                 and asks for its activation at the X server's time, not at 0
#
# Every start but the traced one has a launcher's DESKTOP_STARTUP_ID, and a watcher of the root
# window sees the startup notification's "remove" for each.
# Usage: single_instance.sh SCENARIO PROGRAM OUTPUT_FOLDER STARTUPWATCH NAMEHOLDER STALLBUS
set -uo pipefail
scenario=$1
program=$2
out=$3
startupwatch=$4
nameholder=$5
stallbus=$6
case $scenario in
handover | covered | stopped | escape | idle | held_bare | held_refuses | held_late | \
    held_refuses_stalls | held_leaves | no_bus | no_wm) ;;
*)
    echo "single_instance.sh: no scenario '$scenario'" >&2
    exit 2
    ;;
esac
# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
require_x_tools Xvfb openbox xdotool xwininfo xprop import dbus-daemon strace xmessage wmctrl ||
    exit 1
load_layout || exit 1

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [[ -n ${watcher:-} ]] && kill "$watcher" 2>/dev/null
    stop_x
}
trap cleanup EXIT

# Every scenario but no_wm has openbox for its window manager.
if [[ $scenario == no_wm ]]; then
    start_x "$out" || { fail "the X server without a window manager starts"; exit 1; }
else
    start_x "$out" with-wm || exit 1
fi
bus_socket=$out/bus
start_session_bus "$bus_socket" "$out/bus.log" || { fail "the session bus starts"; exit 1; }

DISPLAY=$X_DISPLAY "$startupwatch" >"$out/startup.log" &
watcher=$!
wait_until 10 grep -qs watching "$out/startup.log" || { fail "the startup notification watcher did not start"; exit 1; }

# launch NAME [BUS_ADDRESS [TRACER...]]: the program in the background, its pid in $launched;
# with a launcher's startup id "dormivista-test-NAME" but for the traced start.
launch() {
    local name=$1 address=${2:-} id=dormivista-test-$1
    shift $(($# < 2 ? $# : 2))
    (($# > 0)) && id=
    env -u DBUS_SESSION_BUS_ADDRESS -u DESKTOP_STARTUP_ID DISPLAY="$X_DISPLAY" \
        XDG_RUNTIME_DIR="$out/runtime" ${id:+DESKTOP_STARTUP_ID=$id} \
        ${address:+DBUS_SESSION_BUS_ADDRESS=$address} \
        "$@" "$program" >"$out/$name.out" 2>"$out/$name.err" &
    launched=$!
    pids+=("$launched")
}
unmapped() { [[ $(map_state "$1") == IsUnMapped ]]; }
active() { [[ $(DISPLAY=$X_DISPLAY xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
windows() { DISPLAY=$X_DISPLAY xdotool search --onlyvisible --class '^Dormivista$' 2>/dev/null | wc -l; }
two_windows() { [[ $(windows) -eq 2 ]]; }
not_minimised() { ! DISPLAY=$X_DISPLAY xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
# The window stands above every other managed window, as the window manager stacks them.
on_top() {
    local top
    top=$(DISPLAY=$X_DISPLAY xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //')
    [[ $((top)) -eq $1 ]]
}
# The first window is back from a start that handed over: un-minimised, on top and active.
is_back() {
    check "$2: the first window is back" wait_until 10 viewable "$1"
    check "$2: the first window is not minimised" wait_until 10 not_minimised "$1"
    check "$2: the first window is on top" wait_until 10 on_top "$1"
    check "$2: the first window is the active one" wait_until 10 active "$1"
}
removed() { grep -qx "remove: ID=dormivista-test-$1" "$out/startup.log"; }
# The first program with its exercise running: its pid in $first, its window in $window.
start_first() {
    launch first "unix:path=$bus_socket"
    first=$launched
    window=$(find_window 60 "$first") || { fail "the first window did not appear"; exit 1; }
    DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window"
    point_at "$window" "$BUTTON3_X" "$BUTTON3_Y"
    DISPLAY=$X_DISPLAY xdotool click 1
    sleep 0.5
}
cover_window() { DISPLAY=$X_DISPLAY xdotool search --onlyvisible --classname '^cover$' 2>/dev/null | head -1; }
has_cover() { [[ -n $(cover_window) ]]; }

# --- With a session bus: the second start hands over to the first.
scenario_handover() {
    start_first
    DISPLAY=$X_DISPLAY xdotool windowminimize --sync "$window"
    check "the first window is minimised" wait_until 10 unmapped "$window"

    # Every call that creates, changes or removes a name in the file system, when it succeeds.
    local calls=open,openat,openat2,creat,truncate,mkdir,mkdirat,rename,renameat,renameat2,link,linkat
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
    is_back "$window" "the second start"
    check "the first program still runs" kill -0 "$first"
    check "the first start ended its launcher's notification when its window came" removed first
    check "the first window's exercise still runs" still_drawing "$window" 6
}

# Another window that stays on top covers the first and takes the focus.
scenario_covered() {
    start_first
    DISPLAY=$X_DISPLAY xmessage -name cover -geometry 1200x900+0+0 cover &
    cover=$!
    pids+=("$cover")
    check "the cover window is there" wait_until 10 has_cover
    covering=$(cover_window)
    DISPLAY=$X_DISPLAY wmctrl -i -r "$covering" -b add,above
    DISPLAY=$X_DISPLAY xdotool windowactivate --sync "$covering"
    check "the cover window is on top" wait_until 10 on_top "$covering"
    check "the cover window is active" wait_until 10 active "$covering"
    launch third-start "unix:path=$bus_socket"
    wait_exit "$launched" 30
    check "the third start exits with 0 (got $rc)" test "$rc" == 0
    check "the third start says so in one line ($(head -c 200 "$out/third-start.err"))" \
        test "$(wc -l <"$out/third-start.err")" -eq 1
    is_back "$window" "the third start"
    check "the third start ended its launcher's notification" removed third-start
    kill "$cover"
    check "the first program wrote nothing to stderr" test ! -s "$out/first.err"
}

scenario_stopped() {
    start_first
    kill -STOP "$first"
    launch stopped "unix:path=$bus_socket"
    wait_exit "$launched" 30
    kill -CONT "$first"
    check "a start while the first is stopped exits with 1 (got $rc)" test "$rc" == 1
    check "it says so in one line ($(head -c 200 "$out/stopped.err"))" \
        test "$(wc -l <"$out/stopped.err")" -eq 1
    check "the line says that the window did not answer" grep -q "did not answer" "$out/stopped.err"
    check "the start that handed over while stopped ended its notification too" \
        wait_until 10 removed stopped
}

scenario_escape() {
    start_first
    DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window"
    DISPLAY=$X_DISPLAY xdotool key Escape
    wait_exit "$first" 20
    check "Esc ends the first with 0 (got $rc)" test "$rc" == 0

    launch third "unix:path=$bus_socket"
    third=$launched
    check "a start after the first has ended opens its window" find_window 60 "$third" >/dev/null
    check "that start still runs" kill -0 "$third"
}

scenario_idle() {
    launch third "unix:path=$bus_socket"
    third=$launched
    find_window 60 "$third" >/dev/null || { fail "the idle window did not appear"; exit 1; }
    launch idle "unix:path=$bus_socket"
    wait_exit "$launched" 30
    check "a start while the window is idle exits with 0 (got $rc)" test "$rc" == 0
    check "it says so in one line ($(head -c 200 "$out/idle.err"))" \
        test "$(wc -l <"$out/idle.err")" -eq 1
    check "the line says the program is open, not that an exercise runs" \
        grep -q "already open" "$out/idle.err"
    check "the start while idle ended its notification too" wait_until 10 removed idle
}

# --- Another program holds the name.
# hold MODE [DELAY_MS]: the name held by the helper; its pid in $holder.
hold() {
    env DBUS_SESSION_BUS_ADDRESS="unix:path=$bus_socket" "$nameholder" org.dormivista.Dormivista \
        "$@" >"$out/holder-$1.out" 2>&1 &
    holder=$!
    pids+=("$holder")
    wait_until 10 grep -qs holding "$out/holder-$1.out"
}
hold_case() { # hold_case MODE DELAY_MS EXIT_CODE WORDS [BUS_ADDRESS]
    hold "$1" "$2" || { fail "$1: the name holder did not start"; return; }
    local began
    began=$(now_ms)
    launch "held-$1" "${5:-unix:path=$bus_socket}"
    wait_exit "$launched" 30
    check "held by a program that is $1: exit $3 (got $rc, after $(($(now_ms) - began)) ms)" \
        test "$rc" == "$3"
    check "held by a program that is $1: one line ($(head -c 300 "$out/held-$1.err"))" \
        test "$(wc -l <"$out/held-$1.err")" -eq 1
    check "held by a program that is $1: the line says what happened" \
        grep -q "$4" "$out/held-$1.err"
    check "held by a program that is $1: no window" test "$(windows)" -eq 0
    kill "$holder"
    wait "$holder" 2>/dev/null
}
scenario_held_bare() { hold_case bare 0 1 "did not bring its window forward (No such object path"; }
scenario_held_refuses() { hold_case refuses 0 1 "did not bring its window forward (not now); no exercise"; }
scenario_held_late() { hold_case running 4850 0 "an exercise is already running"; }
scenario_held_refuses_stalls() {
    # Every connection handed on; the start's stops from its question on.
    "$stallbus" "$out/stall.sock" "$bus_socket" 9 NameHasOwner org.dormivista.Dormivista >"$out/stallbus.log" 2>&1 &
    pids+=($!)
    wait_until 10 grep -qs listening "$out/stallbus.log" || { fail "the stand-in bus did not start"; return; }
    local began
    began=$(now_ms)
    hold_case refuses 0 1 "did not bring its window forward (not now); no exercise" \
        "unix:path=$out/stall.sock"
    check "the bus stopped when asked whether the name is held" grep -q "stopped at" "$out/stallbus.log"
    # The wait is 5 s; the rest is room for a busy machine, well below Qt's own 25 s.
    check "the start ended within the wait ($(($(now_ms) - began)) ms)" \
        test $(($(now_ms) - began)) -lt 15000
}
scenario_held_leaves() {
    "$stallbus" "$out/stall.sock" "$bus_socket" 9 --delay 1500 GetNameOwner org.dormivista.Dormivista \
        >"$out/stallbus.log" 2>&1 &
    pids+=($!)
    wait_until 10 grep -qs listening "$out/stallbus.log" || { fail "the stand-in bus did not start"; return; }
    hold bare || { fail "the name holder did not start"; return; }
    launch leaves "unix:path=$out/stall.sock"
    local later=$launched
    if wait_until 10 grep -q delaying "$out/stallbus.log"; then
        kill "$holder"
        wait "$holder" 2>/dev/null
    else
        fail "the start did not ask who holds the name"
    fi
    local window
    if window=$(find_window 30 "$later"); then
        pass "the start whose holder left runs its own window"
    else
        fail "the start whose holder left shows no window (exit $(wait_exit "$later" 1; echo "$rc"): $(head -c 300 "$out/leaves.err"))"
        return
    fi
    owner=$(env DBUS_SESSION_BUS_ADDRESS="unix:path=$bus_socket" dbus-send --session --print-reply \
        --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.dormivista.Dormivista 2>&1)
    check "it holds the name the other program left" test "${owner##* }" == true
    check "it says nothing ($(head -c 300 "$out/leaves.err"))" test ! -s "$out/leaves.err"
    DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window"
    DISPLAY=$X_DISPLAY xdotool key Escape
    wait_exit "$later" 20
    check "Esc ends it with 0 (got $rc)" test "$rc" == 0
}

# --- Without a session bus every start runs.
scenario_no_bus() {
    launch alone1
    one=$launched
    find_window 60 "$one" >/dev/null || fail "the first window without a bus did not appear"
    launch alone2
    two=$launched
    check "without a bus two windows open" wait_until 30 two_windows
    check "without a bus both programs run" kill -0 "$one" "$two"
}

# --- Without a window manager: the program raises its window itself.
# The stacking order of the root window's children, the top one first.
above() { # above UPPER LOWER
    local order
    order=$(DISPLAY=$X_DISPLAY xwininfo -root -children |
        sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r id; do echo $((id)); done)
    [[ $(grep -nx "$1" <<<"$order" | cut -d: -f1) -lt $(grep -nx "$2" <<<"$order" | cut -d: -f1) ]]
}
asked() { grep -q "^active: $(printf '0x%x' "$window") " "$out/startup.log"; }
scenario_no_wm() {
    launch bare-first "unix:path=$bus_socket"
    first=$launched
    window=$(find_window 60 "$first") ||
        { fail "without a window manager: the first window did not appear"; exit 1; }
    DISPLAY=$X_DISPLAY xmessage -name cover -geometry 1200x900+0+0 cover &
    cover=$!
    pids+=("$cover")
    check "without a window manager: the cover window is there" wait_until 10 has_cover
    covering=$(cover_window)
    check "without a window manager: the cover lies above the first window" above "$covering" "$window"
    launch bare-second "unix:path=$bus_socket" DESKTOP_STARTUP_ID=dormivista-test-bare-second_TIME0
    wait_exit "$launched" 30
    check "without a window manager: the second start exits with 0 (got $rc)" test "$rc" == 0
    check "without a window manager: it says so in one line ($(head -c 200 "$out/bare-second.err"))" \
        test "$(wc -l <"$out/bare-second.err")" -eq 1
    check "without a window manager: the first window comes above the cover" \
        wait_until 10 above "$window" "$covering"
    check "an activation of the first window was asked for" wait_until 10 asked
    check "it was asked at the X server's time, not at 0 ($(grep '^active:' "$out/startup.log"))" \
        test -z "$(grep "^active: $(printf '0x%x' "$window") .*time=0$" "$out/startup.log")"
}

"scenario_$scenario"

echo "$failures failed"
((failures == 0))
