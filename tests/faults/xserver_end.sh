#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The X server's end in the middle of an exercise: the server dies, or the window's connection
# is killed (xkill, a window manager's "kill"). Each time the program ends with exit code 1 and
# Qt's one line on stderr, and in the sanitizer build with no report.
#
# Usage: xserver_end.sh PROGRAM OUTPUT_FOLDER, with DORMIVISTA_LAYOUT naming the layout file
# of the build. Fails, naming the package, where Xvfb, xdotool or xwininfo is missing.
set -uo pipefail
program=$1
out=$2

# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
load_layout || exit 1
require_x_tools Xvfb xdotool xwininfo || exit 1
trap stop_x EXIT

for end in "server dies" "connection killed"; do
    dir=$out/${end// /-}
    mkdir -p "$dir/runtime"
    chmod 700 "$dir/runtime"
    start_x "$dir" || exit 1
    DISPLAY=$X_DISPLAY XDG_RUNTIME_DIR=$dir/runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus \
        "$program" >"$dir/program.out" 2>"$dir/program.err" &
    pid=$!
    if ! window=$(find_window 60 "$pid"); then
        fail "$end: the window did not appear"
        kill "$pid" 2>/dev/null
        stop_x
        continue
    fi
    point_at "$window" "$BUTTON3_X" "$BUTTON3_Y"
    DISPLAY=$X_DISPLAY xdotool click 1
    sleep 1
    if [[ $end == "server dies" ]]; then
        stop_x
    else
        DISPLAY=$X_DISPLAY xdotool windowkill "$window"
    fi
    wait_exit "$pid" 30
    [[ $rc == running ]] && kill -9 "$pid"
    stop_x
    check "$end: exit code 1 (got $rc)" test "$rc" = 1
    check "$end: Qt's line on the broken connection" \
        grep -q 'The X11 connection broke' "$dir/program.err"
    check "$end: no sanitizer report" \
        bash -c "! grep -qE 'Sanitizer|runtime error' '$dir/program.err'"
    check "$end: nothing else on stderr ($(head -c 300 "$dir/program.err" | tr '\n' ' '))" \
        test "$(wc -l <"$dir/program.err")" -eq 1
done

echo "$failures failed"
((failures == 0))
