#!/bin/bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The X server's figures as the program reads them and as Qt reads them (tst_xscreen), then the
# real program on a two-line resource list and on a work area smaller than the screen (the line
# it says and the size its window takes), centred at fractional scales under a window manager,
# centred to the device pixel at 192 dpi and on the second X screen a display string names,
# and on a server that refuses it.
# Usage: xscreen.sh TST_XSCREEN DORMIVISTA OUTPUT_FOLDER
set -uo pipefail
tst=$1 program=$2 out=$3
here=$(dirname "$0")
# shellcheck source=../prologue.sh
source "$here/../prologue.sh"
require_x_tools Xvfb xdotool xwininfo xprop || exit 1
mkdir -p "$out"
trap stop_x EXIT

start_x "$out" size=1280x1024 || exit 1
runtime=$(mktemp -d) && chmod 700 "$runtime"
trap 'stop_x; rm -rf "$runtime"' EXIT
check "the program's figures are Qt's" env DISPLAY="$X_DISPLAY" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=xcb "$tst"

# Starts the program, waits for its window, and checks its line and its client width; the
# program is then ended by a signal, as a person closing a terminal would.
# Usage: run_row WHAT LINE WIDTH
run_row() {
    local what=$1 line=$2 width=$3 pid window seen
    DISPLAY=$X_DISPLAY XDG_RUNTIME_DIR=$runtime "$program" 2>"$out/stderr" &
    pid=$!
    # Until the window is mapped, or the program has ended without one.
    window=$(find_window 30 "$pid") || window=
    if [[ -z $window ]]; then
        fail "$what: no window ($(cat "$out/stderr"))"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        return
    fi
    seen=$(DISPLAY=$X_DISPLAY xwininfo -id "$window" | sed -n 's/^ *Width: //p')
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    check "$what: the line" grep -qxF "dormivista: $line" "$out/stderr"
    check "$what: one line" test "$(wc -l <"$out/stderr")" -eq 1
    check "$what: the window $width pixels wide (is $seen)" test "$seen" -eq "$width"
}

resources() { # sets RESOURCE_MANAGER as it is given, tabs and all
    printf '%b' "$1" | DISPLAY=$X_DISPLAY xprop -root -f RESOURCE_MANAGER 8s \
        -set RESOURCE_MANAGER "$(printf '%b' "$1")"
}

resources 'Xft.antialias:\t1\nXft.dpi:\t192\n'
run_row "two resource lines, Xft.dpi the second" \
    "with Xft.dpi 192 the 724 × 308 window does not fit the 1280 × 1024 screen; going on at a scale factor of 1.75" \
    1267

resources 'Xft.dpi:\t144\n'
DISPLAY=$X_DISPLAY xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 0, 1280, 400'
run_row "a work area of 1280 × 400" \
    "with Xft.dpi 144 the 724 × 308 window does not fit the 1280 × 400 screen; going on at a scale factor of 1.25" \
    905

# Centred at fractional scales too: under a window manager, the frame's corner within one device
# pixel of the centre at 1.25, 1.5 and 1.75 (Qt places windows by logical pixels, 1.75 device
# pixels apart at 1.75, so the exact centre may lie between two places).
stop_x
start_x "$out" size=1280x1024 with-wm || exit 1
# frame_centred PID: whether the program's frame stands centred now (WAIT_NEVER: the program
# has ended); sets x, y, w, h and the frame's borders left, right, top and bottom as last seen.
frame_centred() {
    window_shown "$1" || return
    local window=$found_window info
    read -r left right top bottom < <(DISPLAY=$X_DISPLAY xprop -id "$window" _NET_FRAME_EXTENTS \
        2>/dev/null | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p')
    info=$(DISPLAY=$X_DISPLAY xwininfo -id "$window" 2>/dev/null)
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    # Twice the corner against the room left over: two apart at most (one pixel).
    [[ -n ${left:-} && -n $x && -n $w ]] &&
        (((2 * (x - left) - (1280 - w - left - right)) ** 2 <= 4 &&
            (2 * (y - top) - (1024 - h - top - bottom)) ** 2 <= 4))
}
for dpi in 120 144 168; do
    echo "Xft.dpi: $dpi" | DISPLAY=$X_DISPLAY xrdb -merge
    DISPLAY=$X_DISPLAY XDG_RUNTIME_DIR=$runtime "$program" 2>"$out/stderr" &
    pid=$!
    centred=no
    x= y= w= h= left= right= top= bottom=
    wait_until 30 frame_centred "$pid" && centred=yes
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    check "at Xft.dpi $dpi the frame is centred (client at ${x:-?},${y:-?}, ${w:-?} × ${h:-?}, borders ${left:-?},${right:-?},${top:-?},${bottom:-?})" \
        test "$centred" = yes
done

# At 192 dpi (a ratio of 2) exactly centred, to the device pixel: logical pixels reach only every
# second one, and both screens' centres lie on odd ones. frame_at SCREEN_W SCREEN_H PID holds once
# the frame's corner is ((screen - frame) / 2), rounded toward zero, and the frame lies on the
# screen.
frame_at() {
    frame_centred "$3" || { (($? == WAIT_NEVER)) && return "$WAIT_NEVER"; }
    [[ -n ${left:-} && -n $x && -n $w ]] &&
        ((x - left == ($1 - w - left - right) / 2 && y - top == ($2 - h - top - bottom) / 2 &&
            x - left >= 0 && y - top >= 0 && x + w + right <= $1 && y + h + bottom <= $2))
}
# Usage: exactly_centred WHAT SCREEN_W SCREEN_H [VAR=VALUE...]; the server and its window
# manager are X_DISPLAY's.
exactly_centred() {
    local what=$1 width=$2 height=$3 pid centred=no
    shift 3
    env "$@" DISPLAY="${SCREEN_DISPLAY:-$X_DISPLAY}" XDG_RUNTIME_DIR="$runtime" "$program" \
        2>"$out/stderr" &
    pid=$!
    x= y= w= h= left= right= top= bottom=
    wait_until 30 frame_at "$width" "$height" "$pid" && centred=yes
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    check "$what: the frame's corner is $(((width - ${w:-0} - ${left:-0} - ${right:-0}) / 2)),$(((height - ${h:-0} - ${top:-0} - ${bottom:-0}) / 2)) (client at ${x:-?},${y:-?}, ${w:-?} × ${h:-?}, borders ${left:-?},${right:-?},${top:-?},${bottom:-?})" \
        test "$centred" = yes
}
for size in 2560x1600 1920x1200; do
    stop_x
    start_x "$out" size=$size dpi=192 with-wm || exit 1
    exactly_centred "at 192 dpi on $size" "${size%x*}" "${size#*x}"
done

# A RandR monitor that lies wholly beyond the X screen's edge, which Qt opens the window on:
# the line says so, not a size it does not have, and the program exits 1. Listed first, or alone.
stop_x
start_x "$out" size=1280x1024 with-wm || exit 1
for output in none screen; do
    DISPLAY=$X_DISPLAY xrandr --setmonitor off 640/169x480/127+2000+2000 "$output" >/dev/null 2>&1 ||
        fail "xrandr sets a monitor off the screen"
    rc=0
    DISPLAY=$X_DISPLAY XDG_RUNTIME_DIR=$runtime timeout 30 "$program" 2>"$out/unseen.err" || rc=$?
    check "a monitor off the screen ($output): exit code 1 (got $rc)" test "$rc" = 1
    check "a monitor off the screen ($output): the line ($(head -c 300 "$out/unseen.err"))" \
        grep -qxF "dormivista: the monitor the window would open on (640 × 480 at 2000, 2000) lies outside the 1280 × 1024 screen, where nothing can be seen" \
        "$out/unseen.err"
    check "a monitor off the screen ($output): one line" test "$(wc -l <"$out/unseen.err")" -eq 1
    DISPLAY=$X_DISPLAY xrandr --delmonitor off >/dev/null 2>&1
done

# A display string that names the second X screen (":N.1"): the window is centred on that
# screen, and lies on it; the scale is judged by that screen too.
stop_x
rm -f "$out/screens.fd"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -screen 1 800x600x24 -nolisten tcp -noreset \
    4>"$out/screens.fd" >"$out/screens.log" 2>&1 &
X_PIDS+=($!)
watch_server "$!"
wait_until 30 test -s "$out/screens.fd"
X_DISPLAY=:$(tr -d '\n' <"$out/screens.fd").1
DISPLAY=$X_DISPLAY openbox --sm-disable >>"$out/openbox-screen1.log" 2>&1 &
X_PIDS+=($!)
wait_until 30 wm_announced "$!" '"Openbox"' || fail "openbox takes the second X screen"
exactly_centred "on the second X screen of 800 × 600" 800 600
check "on the second X screen: nothing said ($(head -c 200 "$out/stderr"))" test ! -s "$out/stderr"
DISPLAY=$X_DISPLAY xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \
    "$(printf 'Xft.dpi:\t144\n')"
exactly_centred "at 144 dpi on the second X screen" 800 600
check "at 144 dpi on the second X screen: its size judged ($(head -c 200 "$out/stderr"))" \
    grep -qxF "dormivista: with Xft.dpi 144 the 724 × 308 window does not fit the 800 × 600 screen; going on at a scale factor of 1" \
    "$out/stderr"

# A server that refuses the connection: its refusal said once (libxcb says it for the program's
# own connection, and Qt's is not tried), then the program's line and exit code 1.
require_x_tools xauth || exit 1
stop_x
cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
rm -f "$out/refusing.auth"
xauth -q -f "$out/refusing.auth" add :0 . "$cookie" 2>/dev/null
rm -f "$out/refusing.fd"
Xvfb -displayfd 4 -auth "$out/refusing.auth" -nolisten tcp -noreset 4>"$out/refusing.fd" \
    >"$out/refusing.log" 2>&1 &
X_PIDS+=($!)
watch_server "$!"
wait_until 30 test -s "$out/refusing.fd"
refusing=:$(tr -d '\n' <"$out/refusing.fd")
rc=0
DISPLAY=$refusing XAUTHORITY=/dev/null XDG_RUNTIME_DIR=$runtime timeout 30 "$program" \
    2>"$out/refused.err" || rc=$?
check "a refused connection: exit code 1 (got $rc)" test "$rc" = 1
check "a refused connection: the server's refusal once ($(tr '\n' '|' <"$out/refused.err"))" \
    test "$(grep -c 'Authorization required' "$out/refused.err")" = 1
check "a refused connection: the program's line" \
    grep -qxF "dormivista: cannot open the window on display $refusing (DISPLAY)" "$out/refused.err"

echo "$failures failed"
exit $((failures > 0))
