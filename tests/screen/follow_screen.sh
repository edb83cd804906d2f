#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Changes the screen's size under the running program with RandR, as a user's xrandr does, and
# checks from outside that the window follows: a window that would stand partly off the new
# screen is centred on it, one that fits is left where it is. Under no window manager and under
# openbox. Xvfb's RandR cannot change its own size, so the program's X server is Xephyr, nested
# in a private Xvfb, whose screen RandR resizes.
# Usage: follow_screen.sh PROGRAM OUTPUT_FOLDER
set -uo pipefail
program=$1
out=$2
# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
require_x_tools Xvfb xdotool xprop xwininfo openbox || exit 1
for tool in Xephyr:xserver-xephyr xrandr:x11-xserver-utils; do
    command -v "${tool%%:*}" >/dev/null ||
        { echo "FAIL: ${tool%%:*} is missing: install the Debian package ${tool#*:}" >&2; exit 1; }
done

nested_pid=
program_pid=
cleanup() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
    [[ -n $nested_pid ]] && kill "$nested_pid" 2>/dev/null
    stop_x
    wait 2>/dev/null
}
trap cleanup EXIT

start_x "$out" size=1600x1200 || exit 1
host=$X_DISPLAY

# Xephyr on a free display of its own, which it writes as Xvfb does.
start_nested() {
    rm -f "$out/nested.displayfd"
    DISPLAY=$host Xephyr -displayfd 5 -screen 1600x1200 -resizeable -nolisten tcp -noreset \
        5>"$out/nested.displayfd" >"$out/xephyr.log" 2>&1 &
    nested_pid=$!
    wait_until 30 file_or_gone "$out/nested.displayfd" "$nested_pid"
    [[ -s $out/nested.displayfd ]] || { cat "$out/xephyr.log" >&2; return 1; }
    X_DISPLAY=:$(tr -d "\n" <"$out/nested.displayfd")
    export DISPLAY=$X_DISPLAY
}

# Sets x, y, w and h to the window's outer frame on the screen (its client area where there is
# no frame).
read_frame() {
    local info left right top bottom
    info=$(xwininfo -id "$window" 2>/dev/null)
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p')
    x=$((x - ${left:-0})) y=$((y - ${top:-0}))
    w=$((w + ${left:-0} + ${right:-0})) h=$((h + ${top:-0} + ${bottom:-0}))
}

# Waits up to 5 s for the frame to stand centred on a screen of the given size.
wait_centred_on() { # wait_centred_on WIDTH HEIGHT
    wait_until 5 centred_on "$@"
}
centred_on() { # centred_on WIDTH HEIGHT
    read_frame
    [[ -n $x && $x == $((($1 - w) / 2)) && $y == $((($2 - h) / 2)) ]]
}

# Waits for the frame to stand at the given place, 2 s at most: a window that is moved is
# moved at once.
stays_at() { # stays_at X Y
    sleep 1
    read_frame
    [[ $x == "$1" && $y == "$2" ]]
}

follow_under() { # follow_under NAME
    local name=$1 home_x home_y
    "$program" >"$out/program.out" 2>"$out/program.err" &
    program_pid=$!
    window=$(find_window 60 "$program_pid") || { fail "$name: the window appears"; return; }
    wait_centred_on 1600 1200
    check "$name: centred on 1600 x 1200 (frame at $x,$y)" test $? -eq 0
    home_x=$x home_y=$y

    xrandr -s 1280x1024 2>/dev/null
    stays_at "$home_x" "$home_y"
    check "$name, 1280 x 1024: the window fits and stays at $home_x,$home_y (at $x,$y)" test $? -eq 0

    xrandr -s 1024x768 2>/dev/null
    wait_centred_on 1024 768
    check "$name, 1024 x 768: the window is centred again (frame at $x,$y)" test $? -eq 0
    home_x=$x home_y=$y

    xrandr -s 1152x864 2>/dev/null
    stays_at "$home_x" "$home_y"
    check "$name, 1152 x 864: the window fits and stays at $home_x,$home_y (at $x,$y)" test $? -eq 0

    xrandr -s 800x600 2>/dev/null
    wait_centred_on 800 600
    check "$name, 800 x 600: the window is centred again (frame at $x,$y)" test $? -eq 0

    kill "$program_pid"
    wait_exit "$program_pid" 30
    check "$name: the program ends on TERM (got $rc)" test "$rc" = 143
    program_pid=
    check "$name: nothing on stderr ($(head -c 200 "$out/program.err"))" test ! -s "$out/program.err"
}

start_nested || { fail "Xephyr starts"; exit 1; }
follow_under "no window manager"
kill "$nested_pid"
wait "$nested_pid" 2>/dev/null

start_nested || { fail "Xephyr starts again"; exit 1; }
openbox --sm-disable >"$out/openbox.log" 2>&1 &
X_PIDS+=($!)
wait_until 5 wm_announced "$!" '"Openbox"'
follow_under openbox

echo "$failures failed"
[[ $failures -eq 0 ]]
