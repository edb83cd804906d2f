#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The help tab's memos under a storm of synthetic input, as a test tool or a careless hand makes
# it: drags with no time between press, motion and release, a right click during a drag, double
# presses, each starting on selected text. The text stays selectable, nothing is dragged out of
# the memos, and afterwards Esc ends the program at once with 0 and nothing on stderr.
# Usage: memo_drag.sh PROGRAM OUTPUT_FOLDER
set -uo pipefail
program=$1
out=$2
# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
load_layout || exit 1
require_x_tools Xvfb openbox xdotool xprop xwininfo import compare || exit 1

program_pid=
cleanup() {
    [[ -n $program_pid ]] && kill -9 "$program_pid" 2>/dev/null
    stop_x
    wait 2>/dev/null
}
trap cleanup EXIT

start_x "$out" with-wm || exit 1
export DISPLAY=$X_DISPLAY

"$program" >"$out/program.out" 2>"$out/program.err" &
program_pid=$!
window=$(find_window 60 "$program_pid") || { fail "the window appears"; exit 1; }
# The window manager frames the window and the program centres it by its frame: wait until
# the client area stays put.
placed() {
    xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' || return 1
    at=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' ')
    [[ $at == "$last" ]] && return 0
    last=$at
    sleep 0.2
    return 1
}
last='' at=''
wait_until 10 placed
read -r x y <<<"$at"
check "the window is placed (client at $x,$y)" test -n "$x" -a -n "$y"

xdotool mousemove $((x + TAB2_X)) $((y + TAB2_Y)) click 1
sleep 0.3

# One of an element's places in the layout: place MEMO1 LEFT.
place() { local name=${1}_$2; echo "${!name}"; }

# A memo's part of the screen.
memo_shot() { # memo_shot NAME PNG
    local left top width height
    left=$(place "$1" LEFT) top=$(place "$1" TOP) width=$(place "$1" WIDTH) height=$(place "$1" HEIGHT)
    import -window root -crop "${width}x$height+$((x + left))+$((y + top))" +repage "$2"
}

# Selects most of a memo's text with a drag as a person makes it, a step at a time.
select_text() { # select_text NAME
    local left top width height
    left=$(place "$1" LEFT) top=$(place "$1" TOP) width=$(place "$1" WIDTH) height=$(place "$1" HEIGHT)
    xdotool mousemove $((x + left + 4)) $((y + top + 4)) mousedown 1
    sleep 0.05
    xdotool mousemove $((x + left + width / 2)) $((y + top + height / 2))
    sleep 0.05
    xdotool mousemove $((x + left + width - 4)) $((y + top + height - 8))
    sleep 0.05
    xdotool mouseup 1
    sleep 0.1
}

for memo in MEMO1 MEMO2; do
    # On the memo's first line of text, where a press lands on selected text.
    cx=$((x + $(place "$memo" LEFT) + 60)) cy=$((y + $(place "$memo" TOP) + 8))
    memo_shot "$memo" "$out/$memo-plain.png"
    select_text "$memo"
    memo_shot "$memo" "$out/$memo-selected.png"
    # The selection's highlight changes much of the memo.
    changed=$(compare -metric AE "$out/$memo-plain.png" "$out/$memo-selected.png" null: 2>&1)
    check "$memo: a drag selects its text ($changed pixels change)" test "${changed%%.*}" -gt 2000

    # A press on the selected text and a move select anew from the press, as anywhere else in
    # the text: nothing is dragged, which would leave the selection as it was.
    select_text "$memo"
    memo_shot "$memo" "$out/$memo-all.png"
    xdotool mousemove "$cx" "$cy" mousedown 1
    sleep 0.1
    xdotool mousemove $((cx + 60)) $((cy + 20))
    sleep 0.1
    xdotool mousemove $((cx + 120)) $((cy + 40))
    sleep 0.2
    xdotool mouseup 1
    sleep 0.2
    memo_shot "$memo" "$out/$memo-anew.png"
    changed=$(compare -metric AE "$out/$memo-all.png" "$out/$memo-anew.png" null: 2>&1)
    check "$memo: a press on selected text selects anew, no drag ($changed pixels change)" \
        test "${changed%%.*}" -gt 2000

    # Each storm begins on selected text, where a drag of the text would start.
    for _ in 1 2 3; do
        # Press, motion out of the memo and release, with no time between.
        xdotool mousemove "$cx" "$cy" mousedown 1 mousemove $((cx + 320)) $((cy + 160)) mouseup 1
        select_text "$memo"
        xdotool mousemove "$cx" "$cy" mousedown 1 mousemove $((cx + 150)) $((cy + 80)) \
            mousemove $((cx + 300)) $((cy + 120)) mouseup 1
        select_text "$memo"
        # A right click in the middle of a drag.
        xdotool mousemove "$cx" "$cy" mousedown 1 mousemove $((cx + 40)) "$cy" click 3 \
            mousemove $((cx + 200)) $((cy + 90)) mouseup 1
        select_text "$memo"
        # Double presses, the second one held and dragged away.
        xdotool mousemove "$cx" "$cy" click --repeat 2 --delay 1 1 mousedown 1 \
            mousemove $((cx + 180)) $((cy + 60)) mouseup 1 mousedown 1 mouseup 1 mousedown 1 \
            mousemove $((cx - 120)) $((cy - 40)) mouseup 1
        select_text "$memo"
    done
done
sleep 0.3
memo_shot MEMO2 "$out/MEMO2-after.png"
# Last, a right click in a drag on the selected text, so that whatever it opened is open when
# Esc comes.
xdotool mousemove "$cx" "$cy" mousedown 1 mousemove $((cx + 40)) "$cy" click 3 mouseup 1
sleep 0.3
changed=$(compare -metric AE "$out/MEMO2-plain.png" "$out/MEMO2-after.png" null: 2>&1)
check "after the storm the text is still selectable ($changed pixels change)" \
    test "${changed%%.*}" -gt 2000

# Esc, whatever has the focus now.
timeout 5 xdotool key Escape
wait_exit "$program_pid" 1
# shellcheck disable=SC2154 # rc is set by wait_exit
check "Esc ends the program within a second with 0 (got $rc)" test "$rc" = 0
[[ $rc == running ]] || program_pid=
check "nothing on stderr ($(head -c 300 "$out/program.err" | tr '\n' ' '))" test ! -s "$out/program.err"
check "nothing on stdout" test ! -s "$out/program.out"

echo "$failures failed"
[[ $failures -eq 0 ]]
