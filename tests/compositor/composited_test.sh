#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program under a compositing window manager: what the screen shows in the window's
# place is what the window holds, the tab strip's change at the start click and every tick
# after it, also after screenshots of the whole screen taken before the start.
#
#   mutter   GNOME's window manager on X11, which composites every window
#   picom    openbox with picom compositing (its XRender backend)
#
# Under composition the X server keeps the window's pixels apart from the screen (the window is
# redirected), and the compositor copies them to the screen where the server reports damage;
# reading the window (import -window ID) gives the window's own pixels, reading the root window
# gives what the compositor put on the screen. The program runs on its ticks and is stopped
# (SIGSTOP) for each comparison, so that neither changes while both are read; the compared
# area is the client area where it lies on the screen, the frame around it left out. Every wait
# counts wall time and ends as soon as it holds; the case's folder keeps every screenshot.
# Usage: composited_test.sh CASE PROGRAM OUTPUT_FOLDER
set -uo pipefail
case_name=$1
program=$2
# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$3"
load_layout || exit 1
require_x_tools Xvfb xdotool xprop xwininfo import convert compare dbus-daemon || exit 1
readonly ROUNDS=5

program_pid=
cleanup() {
    [[ -n $program_pid ]] && kill -CONT "$program_pid" 2>/dev/null && kill -9 "$program_pid" 2>/dev/null
    stop_x
    wait 2>/dev/null
}
trap cleanup EXIT

# Holds once a window named NAME (its class) is a child of the root window: the window by which
# a compositor owns the screen's compositing selection.
compositor_window() { # compositor_window PID NAME
    DISPLAY=$X_DISPLAY xwininfo -root -children 2>/dev/null | grep -qF "(\"$2\" " && return 0
    kill -0 "$1" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

# Starts the case's compositing window manager on a server of its own, with a session bus of
# its own for mutter, and waits until it composites.
start_composited() {
    start_x "$out" size=1280x1024 || return 1
    export DISPLAY=$X_DISPLAY
    mkdir -p "$out/home"
    case $case_name in
    mutter)
        require_x_tools mutter || return 1
        start_session_bus "$out/bus" "$out/bus.log" || return 1
        HOME=$out/home GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
            DBUS_SESSION_BUS_ADDRESS=unix:path=$out/bus \
            mutter --x11 --replace --sm-disable >"$out/mutter.log" 2>&1 &
        X_WM_PID=$!
        X_PIDS+=("$X_WM_PID")
        # mutter on X11 composites from its start: its selection window says it has begun.
        if ! wait_until 30 wm_announced "$X_WM_PID" '"Mutter"' ||
            ! wait_until 10 compositor_window "$X_WM_PID" mutter; then
            echo "mutter did not start:" >&2
            cat "$out/mutter.log" >&2
            return 1
        fi
        ;;
    picom)
        require_x_tools openbox picom || return 1
        start_wm "$out" || return 1
        HOME=$out/home picom --backend xrender --config /dev/null >"$out/picom.log" 2>&1 &
        local picom=$!
        X_PIDS+=("$picom")
        wait_until 30 compositor_window "$picom" picom ||
            { echo "picom did not start:" >&2; cat "$out/picom.log" >&2; return 1; }
        ;;
    *)
        echo "composited_test.sh: no case '$case_name'" >&2
        exit 2
        ;;
    esac
}

# The window's client area: the part of the screen it covers (WxH+X+Y).
client_area() {
    local x y
    read -r x y < <(client_origin "$window")
    echo "${FORM1_WIDTH}x$FORM1_HEIGHT+$x+$y"
}

# Holds once what the screen shows in the client area is the window's own pixels, both read
# now; differ is the count of pixels that differ. NAME names the shots.
screen_shows_window() { # screen_shows_window NAME
    import -silent -window "$window" "$out/$1-window.png" &&
        import -silent -window root "$out/$1-screen.png" &&
        convert "$out/$1-screen.png" -crop "$(client_area)" +repage "$out/$1-screen-area.png" ||
        return 1
    differ=$(compare -metric AE "$out/$1-window.png" "$out/$1-screen-area.png" null: 2>&1)
    [[ $differ == 0 ]]
}

# The tab strip's row (above the tab sheet) of the window's own pixels in a shot.
tab_row() { convert "$1" -crop "${FORM1_WIDTH}x$TABSHEET1_TOP+0+0" +repage rgb:- | md5sum; }
# The tab sheet, where the ticks draw.
tab_sheet() {
    convert "$1" -crop "${TABSHEET1_WIDTH}x$TABSHEET1_HEIGHT+$TABSHEET1_LEFT+$TABSHEET1_TOP" \
        +repage rgb:- | md5sum
}

start_composited || exit 1
"$program" >"$out/program.out" 2>"$out/program.err" &
program_pid=$!
window=$(find_window 60 "$program_pid") || { fail "the window appears"; exit 1; }
# The window manager frames it and the compositor shows it: the screen then holds the window.
if wait_until 20 screen_shows_window idle; then
    pass "before the start the screen shows the window"
else
    fail "before the start the screen shows the window ($differ pixels differ: $out/idle-screen-area.png)"
    exit 1
fi
before_tabs=$(tab_row "$out/idle-window.png")

# Screenshots of the whole screen before the start click, as a user takes them.
for shot in 1 2 3; do
    sleep 1
    import -window root "$out/before-$shot.png" || fail "screenshot $shot before the start"
done

point_at "$window" "$BUTTON3_X" "$BUTTON3_Y"
xdotool click 1 || fail "xdotool clicks the start button"

# Ticks run for a while between two comparisons; each round stops the program, waits for the
# compositor to show what the window holds, and lets the program go on. After a round whose
# screen differs the rounds only read the window, for the checks below.
mismatch='' sheets=()
for round in $(seq "$ROUNDS"); do
    sleep 1
    kill -STOP "$program_pid" || { fail "round $round: the program is running"; break; }
    if [[ -z $mismatch ]]; then
        wait_until 5 screen_shows_window "round-$round" ||
            mismatch="round $round: $differ pixels differ ($out/round-$round-screen-area.png against $out/round-$round-window.png)"
    else
        import -silent -window "$window" "$out/round-$round-window.png"
    fi
    sheets+=("$(tab_sheet "$out/round-$round-window.png")")
    [[ $round == 1 ]] && after_tabs=$(tab_row "$out/round-1-window.png")
    kill -CONT "$program_pid"
done
check "after each of $ROUNDS rounds of ticks the screen shows the window's own pixels${mismatch:+ (}$mismatch${mismatch:+)}" \
    test -z "$mismatch"
# The comparisons stand on a change: the tab strip changed at the click, and ticks drew.
check "the tab strip changed at the start click" test "${after_tabs:-}" != "$before_tabs"
distinct=$(printf '%s\n' "${sheets[@]}" | sort -u | wc -l)
check "the ticks drew: $distinct different frames in $ROUNDS rounds" test "$distinct" -ge 2

kill "$program_pid"
wait_exit "$program_pid" 10
check "the program ends on SIGTERM (got $rc)" test "$rc" = 143
check "nothing on stderr ($(head -c 200 "$out/program.err"))" test ! -s "$out/program.err"
program_pid=

echo "$failures failed"
[[ $failures -eq 0 ]]
