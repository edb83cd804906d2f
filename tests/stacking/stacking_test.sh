#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The one line at start where the X11 window manager cannot keep the window above the others,
# told from what the window manager announces on the root window: i3 lists no state above
# others, and the program says so, naming it; openbox does, and nothing is said; nor is anything
# said where a window manager has gone and left its announcement behind, naming a window that
# is gone, nor where none runs yet.
# Usage: stacking_test.sh PROGRAM OUTPUT_FOLDER
set -uo pipefail
program=$1
out=$2
# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
require_x_tools Xvfb openbox i3 xprop xdotool || exit 1
trap stop_x EXIT
start_x "$out" || exit 1
export DISPLAY=$X_DISPLAY

# Starts the program, and ends it with Esc once its window is up; its stderr is in
# $out/program.err.
run_program() {
    "$program" >"$out/program.out" 2>"$out/program.err" &
    local pid=$!
    local window
    window=$(find_window 60 "$pid") || { fail "$1: the window appears"; kill "$pid"; wait "$pid"; return; }
    xdotool windowactivate "$window" 2>/dev/null
    xdotool windowfocus "$window" key Escape
    wait_exit "$pid" 10
    # shellcheck disable=SC2154 # rc is set by wait_exit
    [[ $rc == running ]] && kill -9 "$pid"
    check "$1: Esc ends it with 0 (got $rc)" test "$rc" = 0
}

announced() { # announced NAME: waits until the window manager of the name has announced itself
    wait_until 5 announced_now "$1"
}
announced_now() { # announced_now NAME
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [[ -n $check ]] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -qi "$1"
}

run_program "no window manager"
check "no window manager: nothing on stderr ($(head -c 200 "$out/program.err"))" \
    test ! -s "$out/program.err"

mkdir -p "$out/i3-home"
printf 'font pango:monospace 8\n' >"$out/i3.config"
HOME=$out/i3-home i3 -c "$out/i3.config" >"$out/i3.log" 2>&1 &
i3_pid=$!
X_PIDS+=("$i3_pid")
announced i3 || fail "i3 announces itself"
run_program i3
check "i3: one line on stderr ($(head -c 200 "$out/program.err"))" \
    test "$(wc -l <"$out/program.err")" -eq 1
check "i3: the line names i3 and says the window cannot be kept above others" \
    grep -q '"i3" cannot keep the window above other windows' "$out/program.err"

# Killed, i3 leaves its announcement on the root window, naming a window that has gone.
kill -9 "$i3_pid"
wait "$i3_pid" 2>/dev/null
check "i3 gone: its announcement is left behind" \
    bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
run_program "i3 gone"
check "i3 gone: nothing on stderr ($(head -c 200 "$out/program.err"))" \
    test ! -s "$out/program.err"

start_wm "$out" || fail "openbox starts"
run_program openbox
check "openbox: nothing on stderr ($(head -c 200 "$out/program.err"))" \
    test ! -s "$out/program.err"

echo "$failures failed"
[[ $failures -eq 0 ]]
