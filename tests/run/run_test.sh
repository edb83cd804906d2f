#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the program under a private Xvfb with openbox and checks it from outside as a user
# would see it: the window's title, stacking, size and place, a start click, the stimulus on
# the screen, the exit codes of closing it and of Esc, and the start without a display; then
# under fluxbox, icewm, xfwm4, metacity, marco and jwm, its size and place kept against
# maximise, resize and full screen; under awesome, on top at its size; and under i3, matchbox
# and herbstluftwm, its content centred in a size the window manager insists on.
# Usage: run_test.sh PROGRAM OUTPUT_FOLDER
set -uo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

# shellcheck source=../checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

export XDG_RUNTIME_DIR=$out/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
readonly SCREEN_W=1280 SCREEN_H=1024
# The places of the window's elements in its client area, as the build wrote them.
# shellcheck source=/dev/null
source "${DORMIVISTA_LAYOUT:?the layout file of the build, given by CTest}"

# shellcheck source=../xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"
require_x_tools Xvfb openbox xdotool xprop xwininfo import convert xrdb || exit 1

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    stop_x
    wait 2>/dev/null
}
trap cleanup EXIT

# --- Without a display: one line on stderr and exit code 1, never Qt's abort.
for display in "" ":97"; do
    DISPLAY=$display "$program" >"$out/nodisplay.out" 2>"$out/nodisplay.err"
    rc=$?
    check "no display '$display': exit code 1 (got $rc)" test "$rc" -eq 1
    check "no display '$display': one line on stderr" test "$(wc -l <"$out/nodisplay.err")" -eq 1
    check "no display '$display': the line names the display" grep -q 'display' "$out/nodisplay.err"
    check "no display '$display': nothing on stdout" test ! -s "$out/nodisplay.out"
done

# --- What failed, named: the platform asked for, the display given, or what is missing.
while IFS='|' read -r what settings args expected; do
    # shellcheck disable=SC2086
    env $settings timeout 20 "$program" $args >"$out/cause.out" 2>"$out/cause.err"
    rc=$?
    check "$what: exit code 1 (got $rc)" test "$rc" -eq 1
    check "$what: one line on stderr" test "$(wc -l <"$out/cause.err")" -eq 1
    check "$what: the line says '$expected' ($(head -c 200 "$out/cause.err"))" \
        grep -qF -- "$expected" "$out/cause.err"
    check "$what: nothing on stdout" test ! -s "$out/cause.out"
done <<'CASES'
a platform that does not exist|QT_QPA_PLATFORM=bogus DISPLAY=:0||no Qt platform "bogus" (QT_QPA_PLATFORM)
a platform asked for on the command line|DISPLAY=:0|-platform bogus|no Qt platform "bogus" (-platform)
a display given on the command line|DISPLAY=:0|-display :99999|display :99999 (-display)
a Wayland session without XWayland|WAYLAND_DISPLAY=wayland-0 DISPLAY=||needs XWayland
-display without its value|DISPLAY=:0|-display|-display needs the display to open the window on
-platform without its value|DISPLAY=:0|-platform|-platform needs the name of a Qt platform
the offscreen platform|QT_QPA_PLATFORM=offscreen DISPLAY=:0||"offscreen" (QT_QPA_PLATFORM) shows no window
-platform minimal with a scale|QT_SCALE_FACTOR=2 DISPLAY=:0|-platform minimal|"minimal" (-platform) shows no window
the vnc platform, which would listen on the network|QT_QPA_PLATFORM=vnc DISPLAY=:0||"vnc" (QT_QPA_PLATFORM) shows no window
the linuxfb platform|QT_QPA_PLATFORM=linuxfb DISPLAY=:0||"linuxfb" (QT_QPA_PLATFORM) shows no window
CASES

# --- --help and --version answer on stdout with 0 and need no display.
for option in --help --version; do
    DISPLAY= "$program" "$option" >"$out/answer.out" 2>"$out/answer.err"
    rc=$?
    check "$option: exit code 0 (got $rc)" test "$rc" -eq 0
    check "$option: an answer on stdout" test -s "$out/answer.out"
    check "$option: nothing on stderr" test ! -s "$out/answer.err"
done
check "--help names --version" grep -q -- '--version' <(DISPLAY= "$program" --help)
check "--version names the program" grep -q '^dormivista [0-9]' <(DISPLAY= "$program" --version)

# --- An 8-bit screen: one line that says so, and exit code 1.
mkdir -p "$out/depth8"
start_x "$out/depth8" depth=8 || exit 1
DISPLAY=$X_DISPLAY timeout 20 "$program" >"$out/depth.out" 2>"$out/depth.err"
rc=$?
stop_x
check "8-bit screen: exit code 1 (got $rc)" test "$rc" -eq 1
check "8-bit screen: one line on stderr ($(head -c 200 "$out/depth.err"))" \
    test "$(wc -l <"$out/depth.err")" -eq 1
check "8-bit screen: the line names the colour depth and its unit" \
    grep -q 'colour depth of 8 bits per pixel .* at least 15 bits per pixel' "$out/depth.err"

# --- A private X server on a free display, and the window manager.
start_x "$out" size=${SCREEN_W}x$SCREEN_H || exit 1
export DISPLAY=$X_DISPLAY
start_wm "$out" || exit 1

# Pure red or blue pixels, in a screenshot of the screen, of the part of the flicker picture's
# place (tab 340 to 400, 120 to 240) that neither the control panel nor the start picture covers.
stimulus_pixels() { # stimulus_pixels PNG CLIENT_X CLIENT_Y
    convert "$1" -crop 60x120+$(($2 + TABSHEET1_LEFT + 340))+$(($3 + TABSHEET1_TOP + 120)) +repage \
        -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' "$out/red.png"
    convert "$1" -crop 60x120+$(($2 + TABSHEET1_LEFT + 340))+$(($3 + TABSHEET1_TOP + 120)) +repage \
        -fill black +opaque '#0000ff' -fill white -opaque '#0000ff' "$out/blue.png"
    convert "$out/red.png" "$out/blue.png" -compose lighten -composite \
        -format '%[fx:round(mean*w*h)]' info:
}

# Takes screenshots until one shows a flicker picture in the middle of the tab, 40 at most:
# the picture is up on every other tick only, and on a busy machine the shots can fall in step
# with the ticks. Sets seen to the number of the shot that showed it, 0 if none did.
# Usage: flicker_seen NAME
flicker_seen() {
    local i stimulus
    seen=0
    for i in $(seq 40); do
        sleep 0.07
        import -window root "$out/$1-$i.png"
        stimulus=$(stimulus_pixels "$out/$1-$i.png" "$x" "$y")
        if [[ $stimulus -gt 3600 ]]; then
            seen=$i
            return
        fi
    done
}

# Waits up to 15 s for the window to be framed and its frame centred on the screen, within the
# given number of pixels (0 unless told); sets x and y to the client area's place on the screen,
# w and h to its size, and left, right, top and bottom to the frame's extents, as last seen.
wait_centred() {
    local info slack=${1:-0}
    for _ in $(seq 300); do
        read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null |
            sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p')
        info=$(xwininfo -id "$window" 2>/dev/null)
        x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
        y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
        w=$(sed -n 's/.*Width: *//p' <<<"$info")
        h=$(sed -n 's/.*Height: *//p' <<<"$info")
        if [[ -n ${left:-} && -n $x && -n $w ]] &&
            ((x - ((SCREEN_W - (w + left + right)) / 2 + left) <= slack &&
                ((SCREEN_W - (w + left + right)) / 2 + left) - x <= slack &&
                y - ((SCREEN_H - (h + top + bottom)) / 2 + top) <= slack &&
                ((SCREEN_H - (h + top + bottom)) / 2 + top) - y <= slack)); then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

start_program() { # start_program [COMMAND...]: the program by default
    (($#)) || set -- "$program"
    "$@" >"$out/program.out" 2>"$out/program.err" &
    program_pid=$!
    pids+=("$program_pid")
    # A busy machine, or a sanitizer build, takes its time to start the program.
    window=$(find_window 60) || { fail "the window appears"; exit 1; }
}

wait_program() { wait_exit "$program_pid" 30; }

# --- The window as the window manager sees it.
start_program
check "the title is Dormivista" bash -c "xprop -id $window _NET_WM_NAME | grep -q '= \"Dormivista\"'"
check "the window stays on top" bash -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
size="$FORM1_WIDTH by $FORM1_HEIGHT"
check "minimum size $size" grep -q "minimum size: $size" <<<"$hints"
check "maximum size $size" grep -q "maximum size: $size" <<<"$hints"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
check "no maximise action" bash -c "! grep -q MAXIMIZE <<<'$actions'"
check "no resize action" bash -c "! grep -q _NET_WM_ACTION_RESIZE <<<'$actions'"

# The outer frame is centred on the screen once the window manager has framed the window.
wait_centred
placed=$?
check "the frame is centred (client at $x,$y, frame $left,$right,$top,$bottom)" test "$placed" -eq 0

import -window root "$out/idle.png"
idle=$(stimulus_pixels "$out/idle.png" "$x" "$y")
check "idle: no flicker picture ($idle stimulus pixels)" test "$idle" -lt 100

xdotool mousemove $((x + BUTTON3_X)) $((y + BUTTON3_Y)) click 1
flicker_seen running
check "running: the flicker picture shows on the screen (shot $seen)" test "$seen" -gt 0

xdotool windowactivate --sync "$window" key alt+F4
wait_program
check "closing the window exits with 0 (got $rc)" test "$rc" = 0
check "a normal start prints nothing on stderr ($(head -c 200 "$out/program.err"))" \
    test ! -s "$out/program.err"
check "a normal start prints nothing on stdout" test ! -s "$out/program.out"

# --- Outside a login session (no runtime folder, no session bus) the start is as quiet.
mkdir -p "$out/tmp"
start_program env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS TMPDIR="$out/tmp" "$program"
wait_centred
xdotool windowactivate --sync "$window" key alt+F4
wait_program
check "without a session: closing exits with 0 (got $rc)" test "$rc" = 0
check "without a session: nothing on stderr ($(head -c 200 "$out/program.err"))" \
    test ! -s "$out/program.err"
check "without a session: nothing on stdout" test ! -s "$out/program.out"

# --- Qt's options that change the layout, the style or what is read change nothing.
window_picture() { import -silent -window "$window" rgb:- | md5sum; }
start_program
wait_centred
sleep 0.3
plain=$(window_picture)
xdotool windowactivate --sync "$window" key alt+F4
wait_program
printf 'QTabBar { background: red; } QWidget { color: red; }\n' >"$out/red.qss"
start_program "$program" -reverse -stylesheet "$out/red.qss" -style fusion \
    -qwindowgeometry 300x200+0+0 -title other -widgetcount
wait_centred
placed=$?
sleep 0.3
check "Qt's options: the window is centred as before" test "$placed" -eq 0
check "Qt's options: the window looks as without them" test "$(window_picture)" = "$plain"
check "Qt's options: the title is still Dormivista" \
    bash -c "xprop -id $window _NET_WM_NAME | grep -q '= \"Dormivista\"'"
xdotool windowactivate --sync "$window" key alt+F4
wait_program
check "Qt's options: closing exits with 0 (got $rc)" test "$rc" = 0
check "Qt's options: nothing on stderr ($(head -c 200 "$out/program.err"))" \
    test ! -s "$out/program.err"

# --- Signals end the program at once with the shell's 128 + n, leaving nothing running.
# A program started in the background of a script ignores SIGINT; a terminal's Ctrl+C finds
# it at its default, as here.
# Whatever the program might start inherits its environment, so a mark in it finds what is left.
for signal in TERM INT HUP; do
    mark=DORMIVISTA_RUN_TEST=$$-$signal
    start_program env --default-signal="$signal" "$mark" "$program"
    kill -s "$signal" "$program_pid"
    wait_program
    number=$(kill -l "$signal")
    check "SIG$signal: exit code $((128 + number)) (got $rc)" test "$rc" = $((128 + number))
    check "SIG$signal: no process is left" \
        bash -c "! grep -qsaF '$mark' /proc/[0-9]*/environ"
done

# --- Esc during the exercise ends it at once with 0.
start_program
wait_centred || fail "the window is placed before Esc"
xdotool mousemove $((x + BUTTON3_X)) $((y + BUTTON3_Y)) click 1
sleep 0.3
xdotool windowactivate --sync "$window" key Escape
wait_program
check "Esc during the exercise exits with 0 (got $rc)" test "$rc" = 0

# --- The wheel over the tab strip during the exercise leaves the stimulus on the screen. The
# display is given on the command line, as -display keeps working.
start_program env -u DISPLAY "$program" -display "$DISPLAY"
wait_centred || fail "-display: the window is placed"
xdotool mousemove $((x + BUTTON3_X)) $((y + BUTTON3_Y)) click 1
sleep 0.3
# Over the tab strip, where the help tab was.
xdotool mousemove $((x + TAB2_X)) $((y + TAB2_Y)) click 5 click 5 click 7
flicker_seen wheel
check "after the wheel: the flicker picture shows on the screen (shot $seen)" test "$seen" -gt 0
xdotool windowactivate --sync "$window" key Escape
wait_program
check "-display: Esc exits with 0 (got $rc)" test "$rc" = 0

# --- A window manager that starts after the window is shown frames it later; the window is
# centred by its frame then.
stop_wm
start_program
for _ in $(seq 100); do
    xwininfo -id "$window" 2>/dev/null | grep -q 'IsViewable' && break
    sleep 0.05
done
sleep 0.3
start_wm "$out" || fail "openbox starts again"
wait_centred
placed=$?
check "framed later, the frame is centred (client at $x,$y)" test "$placed" -eq 0
xdotool windowactivate --sync "$window" key alt+F4
wait_program
check "framed later, closing exits with 0 (got $rc)" test "$rc" = 0

# --- At 144 dpi Qt's scaling maps the 96-dpi layout to the screen: 1.5 times the size.
if command -v xrdb >/dev/null; then
    echo "Xft.dpi: 144" | xrdb -merge
    start_program
    # The window is placed in Qt's device-independent pixels, 1.5 screen pixels each here, so
    # the frame lands within one screen pixel of the centre.
    wait_centred 1
    placed=$?
    check "at 144 dpi the frame is centred within a pixel (client at $x,$y)" test "$placed" -eq 0
    scaled=$((FORM1_WIDTH * 3 / 2))x$((FORM1_HEIGHT * 3 / 2))
    check "at 144 dpi the client area is $scaled (got ${w}x$h)" test "${w}x$h" = "$scaled"
    xdotool windowactivate --sync "$window" key alt+F4
    wait_program
    check "at 144 dpi closing exits with 0 (got $rc)" test "$rc" = 0
else
    fail "xrdb is missing (package x11-xserver-utils)"
fi

# --- Nonsense scales: one line on stderr, and a window that fits the screen.
if command -v xrdb >/dev/null; then
    while IFS='|' read -r what settings xft width expected; do
        echo "Xft.dpi: $xft" | xrdb -merge
        # shellcheck disable=SC2086
        start_program env $settings "$program"
        wait_centred 1
        check "$what: the window ${w}x$h fits the screen" \
            test "$w" -le "$SCREEN_W" -a "$h" -le "$SCREEN_H" -a "$w" -ge 500
        # Half a second of the exercise, at the start button's place at this scale.
        xdotool mousemove $((x + BUTTON3_X * w / FORM1_WIDTH)) $((y + BUTTON3_Y * w / FORM1_WIDTH)) \
            click 1
        sleep 0.5
        check "$what: one line on stderr ($(head -c 200 "$out/program.err"))" \
            test "$(wc -l <"$out/program.err")" -eq 1
        check "$what: the line says '$expected'" grep -qF -- "$expected" "$out/program.err"
        check "$what: the line names no figure of Qt's" \
            bash -c "! grep -qE '104\.167|4\.6875|inf|factor of -' '$out/program.err'"
        if [[ -n $width ]]; then
            check "$what: the client area is $width wide (got $w)" test "$w" = "$width"
        fi
        xdotool windowactivate --sync "$window" key alt+F4
        wait_program
        check "$what: closing exits with 0 (got $rc)" test "$rc" = 0
    done <<'CASES'
QT_SCALE_FACTOR=-1|QT_SCALE_FACTOR=-1|96|724|QT_SCALE_FACTOR=-1 is not a usable scale factor; going on at a scale factor of 1
QT_SCALE_FACTOR=-1 at 192 dpi|QT_SCALE_FACTOR=-1|192|1267|QT_SCALE_FACTOR=-1 is not a usable scale factor, and with Xft.dpi 192
QT_SCALE_FACTOR=0|QT_SCALE_FACTOR=0|96|724|going on at a scale factor of 1
QT_SCALE_FACTOR=1000|QT_SCALE_FACTOR=1000|96|1267|going on at a scale factor of 1.75
QT_SCALE_FACTOR=1e308|QT_SCALE_FACTOR=1e308|96|1267|with QT_SCALE_FACTOR=1e308 the 724 × 308 window
QT_SCALE_FACTOR=1e-7|QT_SCALE_FACTOR=1e-7|96|543|with QT_SCALE_FACTOR=1e-7 the texts are too small to read; going on at a scale factor of 0.75
QT_SCREEN_SCALE_FACTORS=1e-300|QT_SCREEN_SCALE_FACTORS=1e-300|96|543|QT_SCREEN_SCALE_FACTORS=1e-300
QT_FONT_DPI=10000|QT_FONT_DPI=10000|96|1267|with QT_FONT_DPI=10000 the 724 × 308 window does not fit the 1280 × 1024 screen; going on at a scale factor of 1.75
QT_SCALE_FACTOR=1.5 and QT_FONT_DPI=300|QT_SCALE_FACTOR=1.5 QT_FONT_DPI=300|96|1267|with QT_SCALE_FACTOR=1.5 and QT_FONT_DPI=300 the
192 dpi on a screen 1280 wide|LC_ALL=C.UTF-8|192|1267|with Xft.dpi 192 the 724 × 308 window does not fit the 1280 × 1024 screen; going on at a scale factor of 1.75
QT_ENABLE_HIGHDPI_SCALING=0 at 192 dpi|QT_ENABLE_HIGHDPI_SCALING=0|192|724|with Xft.dpi 192 and QT_ENABLE_HIGHDPI_SCALING=0 the window is not scaled
Xft.dpi 1|QT_SCALE_FACTOR=1|1|724|going on at 72 dpi
CASES
    echo "Xft.dpi: 96" | xrdb -merge

    # --- One application, made once: the scale is corrected without a second one, so the
    # display given on the command line holds. With -display naming this server and DISPLAY
    # another (or none), the window opens here at the corrected scale and nowhere else.
    mkdir -p "$out/second"
    if start_second_x "$out/second"; then
        for other in "$X2_DISPLAY" ""; do
            start_program env DISPLAY="$other" QT_SCALE_FACTOR=2 "$program" -display "$DISPLAY"
            wait_centred 1
            what="-display $DISPLAY, DISPLAY='$other', QT_SCALE_FACTOR=2"
            check "$what: the window opens here at 1.75 (${w}x$h)" test "${w}x$h" = 1267x539
            check "$what: the line ($(head -c 200 "$out/program.err"))" \
                grep -qF 'with QT_SCALE_FACTOR=2 the 724 × 308 window does not fit the 1280 × 1024 screen; going on at a scale factor of 1.75' "$out/program.err"
            check "$what: one line on stderr" test "$(wc -l <"$out/program.err")" -eq 1
            check "$what: no window on $X2_DISPLAY" \
                bash -c "! DISPLAY=$X2_DISPLAY xdotool search --class '^Dormivista\$' >/dev/null 2>&1"
            xdotool windowactivate --sync "$window" key alt+F4
            wait_program
            check "$what: closing exits with 0 (got $rc)" test "$rc" = 0
        done
    else
        fail "a second X server starts"
    fi

    # --- Two monitors of 640 x 1024 side by side: Qt opens the window on the first, so the
    # scale is judged against that monitor, not the whole 1280 x 1024 screen.
    if xrandr --setmonitor left 640/169x1024/271+0+0 screen >/dev/null 2>&1 &&
        xrandr --setmonitor right 640/169x1024/271+640+0 none >/dev/null 2>&1; then
        start_program
        sleep 0.5
        read -r w h < <(xwininfo -id "$window" | sed -n 's/.*Width: *//p; s/.*Height: *//p' |
            tr '\n' ' ')
        check "two monitors: the window is drawn at 0.75 (${w}x$h)" test "${w}x$h" = 543x231
        check "two monitors: the line ($(head -c 200 "$out/program.err"))" \
            grep -qF 'the 724 × 308 window does not fit the 640 × 1024 screen; going on at a scale factor of 0.75' "$out/program.err"
        xdotool windowactivate --sync "$window" key alt+F4
        wait_program
        check "two monitors: closing exits with 0 (got $rc)" test "$rc" = 0
        xrandr --delmonitor left >/dev/null 2>&1
        xrandr --delmonitor right >/dev/null 2>&1
    else
        fail "xrandr makes two monitors on Xvfb"
    fi
    echo "Xft.dpi: 96" | xrdb -merge
fi

# --- Window managers that change a window's size whatever its size hints say: fluxbox
# maximises it (to 1280 x 985 here), and both fluxbox and icewm take a resize or a full
# screen request. The window opens centred, on top and at its size, and after each request
# it is back at its size and place, its state without maximised or full screen, showing the
# same start picture at the same place on the screen.
echo "Xft.dpi: 96" | xrdb -merge 2>/dev/null

# Starts the named window manager in place of the one running, with a home of its own for
# the files it writes, and waits until it has taken the screen.
switch_wm() { # switch_wm NAME COMMAND...
    local name=$1 check
    shift
    if [[ -n $X_WM_PID ]]; then
        # A window manager started through a helper (xfwm4 through its session bus) is the
        # helper's child: it ends first, then the helper.
        # shellcheck disable=SC2046
        kill $(ps -o pid= --ppid "$X_WM_PID") 2>/dev/null
        kill "$X_WM_PID" 2>/dev/null
        for _ in $(seq 100); do
            kill -0 "$X_WM_PID" 2>/dev/null || break
            sleep 0.05
        done
        kill -9 "$X_WM_PID" 2>/dev/null
    fi
    stop_wm
    mkdir -p "$out/$name-home"
    HOME=$out/$name-home "$@" >>"$out/$name.log" 2>&1 &
    X_WM_PID=$!
    X_PIDS+=("$X_WM_PID")
    for _ in $(seq 100); do
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
        [[ -n $check ]] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -qi "$name" &&
            return 0
        sleep 0.05
    done
    return 1
}

# The start picture's place in a screenshot of the screen.
start_picture() { # start_picture PNG CLIENT_X CLIENT_Y OUTPUT_PNG
    convert "$1" -crop "${IMAGE4_WIDTH}x$IMAGE4_HEIGHT+$(($2 + IMAGE4_LEFT))+$(($3 + IMAGE4_TOP))" \
        +repage "$4"
}
readonly OWN_SIZE=${FORM1_WIDTH}x$FORM1_HEIGHT

# Sets x and y to the client area's place on the screen, w and h to its size.
read_geometry() {
    local info
    info=$(xwininfo -id "$window" 2>/dev/null)
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
}

# Waits up to 5 s for the window to be back at the given place and its own size, neither
# maximised nor full screen; sets x, y, w, h and state as last seen.
wait_restored() { # wait_restored X Y
    for _ in $(seq 100); do
        read_geometry
        state=$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)
        if [[ $x == "$1" && $y == "$2" && ${w}x$h == "$OWN_SIZE" ]] &&
            ! grep -q 'MAXIMIZED\|FULLSCREEN' <<<"$state"; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

fixed_size_under() { # fixed_size_under NAME COMMAND...
    local name=$1 home_x home_y request differ
    switch_wm "$@" || { fail "$name takes the screen"; return; }
    start_program
    wait_centred
    placed=$?
    check "$name: the frame is centred (client at $x,$y)" test "$placed" -eq 0
    check "$name: the client area is $OWN_SIZE (got ${w}x$h)" test "${w}x$h" = "$OWN_SIZE"
    check "$name: the window stays on top" \
        bash -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
    home_x=$x
    home_y=$y
    import -window root "$out/$name-idle.png"
    start_picture "$out/$name-idle.png" "$x" "$y" "$out/$name-picture.png"
    for request in maximise resize fullscreen; do
        case $request in
        maximise) wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz ;;
        resize) xdotool windowsize "$window" 1000 700 ;;
        fullscreen) wmctrl -i -r "$window" -b add,fullscreen ;;
        esac
        # The window manager acts first; the window gives its change back after it.
        sleep 0.5
        wait_restored "$home_x" "$home_y"
        placed=$?
        check "$name, $request: back at ${home_x},$home_y and $OWN_SIZE (got ${w}x$h at $x,$y)" \
            test "$placed" -eq 0
        import -window root "$out/$name-$request.png"
        start_picture "$out/$name-$request.png" "$home_x" "$home_y" \
            "$out/$name-$request-picture.png"
        differ=$(compare -metric AE "$out/$name-picture.png" "$out/$name-$request-picture.png" \
            null: 2>&1)
        check "$name, $request: the start picture is on the screen where it was ($differ differ)" \
            test "$differ" = 0
    done
    xdotool windowactivate --sync "$window" key alt+F4
    wait_program
    check "$name: closing the window exits with 0 (got $rc)" test "$rc" = 0
}

if require_x_tools fluxbox icewm wmctrl compare; then
    fixed_size_under fluxbox fluxbox
    fixed_size_under icewm icewm
else
    fail "the window managers that resize the window and their tools"
fi

# --- Desktops' own window managers, which take a resize (xfwm4, marco), full screen (jwm) or
# nothing (metacity) of a window of fixed size: the same checks.
if require_x_tools xfwm4 metacity marco jwm wmctrl compare; then
    # xfwm4 reads its settings through its own settings service on a session bus: a private
    # one, without the accessibility bus that would outlive it.
    fixed_size_under xfwm4 env NO_AT_BRIDGE=1 dbus-run-session -- \
        xfwm4 --compositor=off --sm-client-disable
    fixed_size_under metacity metacity
    fixed_size_under marco marco
    fixed_size_under jwm jwm
else
    fail "the desktops' window managers"
fi

# --- awesome floats a window of fixed size at its size: it opens on top at its size, and Esc
# ends it.
shown_under() { # shown_under NAME COMMAND...
    local name=$1
    switch_wm "$@" || { fail "$name takes the screen"; return; }
    start_program
    for _ in $(seq 100); do
        read_geometry
        [[ -n $w ]] && break
        sleep 0.05
    done
    sleep 0.5
    read_geometry
    check "$name: the client area is $OWN_SIZE (got ${w}x$h)" test "${w}x$h" = "$OWN_SIZE"
    check "$name: the window stays on top" \
        bash -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
    xdotool windowactivate --sync "$window" key Escape
    wait_program
    check "$name: Esc exits with 0 (got $rc)" test "$rc" = 0
}
if require_x_tools awesome; then
    shown_under awesome awesome
else
    fail "awesome"
fi

# --- i3 floats a window of fixed size, but tiles it when told and then keeps the tile's size
# whatever the window asks: the window's content stands centred in the tile, the start picture
# where centring puts it.
content_centred_under_i3() {
    local offset_x offset_y differ
    printf 'font pango:monospace 8\n' >"$out/i3.config"
    switch_wm i3 i3 -c "$out/i3.config" || { fail "i3 takes the screen"; return; }
    start_program
    # i3 sets no frame extents and puts the client area where the frame was asked to go.
    sleep 0.5
    read_geometry
    check "i3 floating: the client area is $OWN_SIZE (got ${w}x$h)" test "${w}x$h" = "$OWN_SIZE"
    import -window root "$out/i3-floating.png"
    start_picture "$out/i3-floating.png" "$x" "$y" "$out/i3-picture.png"
    i3-msg '[class="^Dormivista$"] floating disable' >/dev/null
    for _ in $(seq 100); do
        read_geometry
        [[ -n $w && ${w}x$h != "$OWN_SIZE" ]] && break
        sleep 0.05
    done
    # The window asks for its size back once; i3 refuses without a word.
    sleep 0.5
    read_geometry
    check "i3 tiled: the window has the tile's size (${w}x$h)" test "${w}x$h" != "$OWN_SIZE"
    offset_x=$(((w - FORM1_WIDTH) / 2))
    offset_y=$(((h - FORM1_HEIGHT) / 2))
    import -window root "$out/i3-tiled.png"
    start_picture "$out/i3-tiled.png" $((x + offset_x)) $((y + offset_y)) \
        "$out/i3-tiled-picture.png"
    differ=$(compare -metric AE "$out/i3-picture.png" "$out/i3-tiled-picture.png" null: 2>&1)
    check "i3 tiled: the start picture stands centred in the tile ($differ differ)" \
        test "$differ" = 0
    xdotool windowactivate --sync "$window" key Escape
    wait_program
    check "i3 tiled: Esc exits with 0 (got $rc)" test "$rc" = 0
}
if require_x_tools i3 i3-msg compare; then
    content_centred_under_i3
else
    fail "i3 and its tools"
fi

# --- matchbox gives every window the screen's size less its title bar, and herbstluftwm tiles
# every window, and each keeps the size it chose: the window asks for its size back once, and
# its content stands centred in what it is given, the start picture as fluxbox showed it.
content_centred_under() { # content_centred_under NAME COMMAND...
    local name=$1 offset_x offset_y differ
    switch_wm "$@" || { fail "$name takes the screen"; return; }
    start_program
    for _ in $(seq 100); do
        read_geometry
        [[ -n $w && ${w}x$h != "$OWN_SIZE" ]] && break
        sleep 0.05
    done
    # The window manager may lay out its windows anew as others come and go: the window's
    # place and size are read once they hold for half a second.
    local previous=''
    for _ in $(seq 20); do
        sleep 0.5
        read_geometry
        [[ $previous == "$x,$y,$w,$h" ]] && break
        previous=$x,$y,$w,$h
    done
    check "$name: the window has $name's size (${w}x$h)" test "${w}x$h" != "$OWN_SIZE"
    offset_x=$(((w - FORM1_WIDTH) / 2))
    offset_y=$(((h - FORM1_HEIGHT) / 2))
    import -window root "$out/$name.png"
    start_picture "$out/$name.png" $((x + offset_x)) $((y + offset_y)) \
        "$out/$name-picture.png"
    differ=$(compare -metric AE "$out/fluxbox-picture.png" "$out/$name-picture.png" null: 2>&1)
    check "$name: the start picture stands centred in the window ($differ differ)" \
        test "$differ" = 0
    xdotool windowactivate --sync "$window" key Escape
    wait_program
    check "$name: Esc exits with 0 (got $rc)" test "$rc" = 0
}
if require_x_tools matchbox-window-manager herbstluftwm compare; then
    content_centred_under matchbox matchbox-window-manager -use_titlebar yes
    content_centred_under herbstluftwm herbstluftwm
else
    fail "matchbox, herbstluftwm and their tools"
fi

echo "$failures failed"
[[ $failures -eq 0 ]]
