#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The time left on the taskbar, from the real program. Under a private Xvfb with openbox and a
# session bus of its own, a dock's listener (dbus-monitor) records every
# com.canonical.Unity.LauncherEntry message: none while the window waits for the start; from
# the start click the program's own entry with a share of the ten minutes that rises; after Esc
# one message that hides it, which reaches the bus although the program exits right after it.
# Usage: taskbar.sh PROGRAM OUTPUT_FOLDER APP_ID
set -uo pipefail
program=$1
out=$2
app_uri="application://$3.desktop"
# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
require_x_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-monitor || exit 1
load_layout || exit 1

pid=
monitor=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    [[ -n $monitor ]] && kill "$monitor" 2>/dev/null
    stop_x
}
trap cleanup EXIT

start_x "$out" with-wm || exit 1
bus_socket=$out/bus
start_session_bus "$bus_socket" "$out/bus.log" || { fail "the session bus starts"; exit 1; }
stdbuf -oL dbus-monitor --address "unix:path=$bus_socket" \
    "type='signal',interface='com.canonical.Unity.LauncherEntry'" >"$out/monitor.txt" 2>&1 &
monitor=$!

# The Update messages seen so far, one line each: the entry's address, progress, visible.
updates() {
    awk '/member=Update/ { if (n++) print uri, progress, visible; uri = progress = visible = "" }
        /^   string "/ && uri == "" { uri = $2; gsub(/"/, "", uri) }
        /variant +double/ { progress = $3 }
        /variant +boolean/ { visible = $3 }
        END { if (n) print uri, progress, visible }' "$out/monitor.txt"
}
count() { updates | wc -l; }
shown_twice() { [[ $(updates | awk '$3 == "true"' | wc -l) -ge 2 ]]; }
hidden_last() { [[ $(updates | tail -1 | cut -d' ' -f3) == false ]]; }
# The listener's match is in place once the bus has answered it: a message of our own shows it.
listening() {
    dbus-send --bus="unix:path=$bus_socket" --type=signal /check \
        com.canonical.Unity.LauncherEntry.Update string:check 2>/dev/null
    grep -qs 'path=/check' "$out/monitor.txt"
}
wait_until 10 listening || { fail "the listener did not start"; cat "$out/monitor.txt"; exit 1; }
: >"$out/monitor.txt"

env -u DBUS_SESSION_BUS_ADDRESS DISPLAY="$X_DISPLAY" XDG_RUNTIME_DIR="$out/runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$bus_socket" \
    "$program" >"$out/program.out" 2>"$out/program.err" &
pid=$!
window=$(find_window 60 "$pid") || { fail "the window did not appear"; exit 1; }
sleep 1
check "nothing before the start ($(count) messages)" test "$(count)" -eq 0

DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window"
point_at "$window" "$BUTTON3_X" "$BUTTON3_Y"
DISPLAY=$X_DISPLAY xdotool click 1
check "from the start click, the progress shown twice within 5 s" wait_until 5 shown_twice
check "every message is the program's entry ($(updates | cut -d' ' -f1 | sort -u | tr '\n' ' '))" \
    test -z "$(updates | awk -v uri="$app_uri" '$1 != uri')"
check "the share rises from 0 ($(updates | cut -d' ' -f2 | tr '\n' ' '))" \
    test -z "$(updates | awk '$2 < last || $2 > 0.01 { print } { last = $2 }')"

DISPLAY=$X_DISPLAY xdotool key Escape
wait_exit "$pid" 20
[[ $rc == running ]] && kill "$pid" 2>/dev/null
pid=
check "Esc ends the program with 0 (got $rc)" test "$rc" == 0
check "after Esc the last message hides the progress ($(updates | tail -1))" wait_until 5 hidden_last
check "one message hides it, and it is the last ($(updates | awk '$3 == "false"' | wc -l))" \
    test "$(updates | awk '$3 == "false"' | wc -l)" -eq 1
check "the program wrote nothing to stderr ($(head -c 200 "$out/program.err"))" \
    test ! -s "$out/program.err"

echo "$failures failed"
((failures == 0))
