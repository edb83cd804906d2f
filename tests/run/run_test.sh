#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the program and checks it from outside as a user would see it, one concern a case, each
# case under X servers of its own (so that CTest runs them side by side and a failure names its
# concern):
#
#   startup         the start without a display or with a platform that shows no window, the
#                   messages that say why, --help and --version, an 8-bit screen
#   window          under openbox: the title, stacking, size and place, a start click, the
#                   stimulus on the screen, the exit codes of closing it, of Esc and of signals,
#                   a quiet start, Qt's options changing nothing, a window manager that starts
#                   late
#   scales          at 144 dpi, and nonsense scales: one line on stderr, a window that fits
#   scale_displays  the scale corrected with -display naming another server than DISPLAY, and
#                   two monitors side by side
#   wm_resizing     under fluxbox and icewm, which resize, maximise and go full screen whatever
#                   the size hints say: size and place kept
#   wm_desktops     the same under xfwm4, metacity, marco and jwm
#   wm_own_sizes    under awesome, on top at its size; under i3, matchbox and herbstluftwm, its
#                   content centred in a size the window manager insists on
#
# Every wait counts wall time and ends as soon as its condition holds, or at once when the
# program has ended. The window is the one of the process just started (_NET_WM_PID); a program
# a key did not end is killed before the next start. Each case's folder keeps the screenshots
# and the logs of every start, and a screenshot of the screen at each failure.
# Usage: run_test.sh CASE PROGRAM OUTPUT_FOLDER
set -uo pipefail
case_name=$1
program=$2
# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$3"
load_layout || exit 1
require_x_tools Xvfb openbox xdotool xprop xwininfo import convert xrdb wmctrl || exit 1
# The checks read the program's English lines, whatever the caller's language.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE LC_MESSAGES
readonly SCREEN_W=1280 SCREEN_H=1024
readonly OWN_SIZE=${FORM1_WIDTH}x$FORM1_HEIGHT

# A failure keeps a picture of the screen as it was.
keep_screen_at_failures

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    stop_named_wm
    stop_x
    wait 2>/dev/null
}
trap cleanup EXIT

# --- Starting the program, and ending it.

# Starts the program (or the given command, which execs it) in the background and waits for
# its window; the output of every start stays in the case's folder, start-N.out and .err, and
# err names the last. A program still running from the start before is killed first.
starts=0
program_pid=
start_program() { # start_program [COMMAND...]
    (($#)) || set -- "$program"
    if [[ -n $program_pid ]] && kill -0 "$program_pid" 2>/dev/null; then
        fail "start $starts was still running at the next start: killed"
        kill -9 "$program_pid"
        wait "$program_pid" 2>/dev/null
    fi
    starts=$((starts + 1))
    err=$out/start-$starts.err
    stdout=$out/start-$starts.out
    echo "start $starts: $*" >>"$out/starts.log"
    "$@" >"$stdout" 2>"$err" &
    program_pid=$!
    pids+=("$program_pid")
    # A busy machine, or a sanitizer build, takes its time to start the program.
    if ! window=$(find_window 60 "$program_pid"); then
        fail "start $starts: the window appears ($(head -c 300 "$err"))"
        exit 1
    fi
}

wait_program() { wait_exit "$program_pid" 30; }

# Makes the window active and waits until it has the keyboard's focus, which the window
# manager gives some time after it has announced the window active: a key sent in between goes
# nowhere. Before that, the window manager must have taken the window (its WM_STATE): one that
# has just announced itself may not yet have bound its keys, though Qt has shown the window
# and had its frame's extents. xdotool's answer counts, and a refusal is tried again for 20 s.
activated() {
    kill -0 "$program_pid" 2>/dev/null || return "$WAIT_NEVER"
    managed || return 1
    xdotool windowactivate --sync "$window" 2>>"$out/xdotool.log" || return 1
    wait_until 5 focused
}
managed() { xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state'; }
focused() { [[ $(xdotool getwindowfocus 2>>"$out/xdotool.log") == "$window" ]]; }

# Activates the window, presses the key and waits for the program's end; sets rc. A program
# that the key did not end is killed, and the failure names the key.
#
# Alt+F4 is the window manager's: it asks the window to close (WM_DELETE_WINDOW), as
# _NET_CLOSE_WINDOW does. openbox has been seen to drop it under load, just after its start,
# with the window active and focused; so a program that alt+F4 did not end in 10 s is asked
# once more through _NET_CLOSE_WINDOW, which reaches it the same way, and the log says so. A
# program that does not end on a close fails either way.
end_with() { # end_with KEY WHAT
    rc=running
    if ! wait_until 20 activated; then
        fail "$2: the window is activated for $1"
    elif ! xdotool key "$1" 2>>"$out/xdotool.log"; then
        fail "$2: xdotool sends $1"
    fi
    if [[ $1 == alt+F4 ]]; then
        wait_exit "$program_pid" 10
        if [[ $rc == running ]]; then
            echo "NOTE: $2: alt+F4 was not acted on in 10 s; the close is asked through _NET_CLOSE_WINDOW"
            log_focus "$1"
            wmctrl -i -c "$window" || fail "$2: wmctrl asks the window to close"
        fi
    fi
    [[ $rc == running ]] && wait_program
    if [[ $rc == running ]]; then
        log_focus "$1"
        fail "$2: $1 did not end the program within 30 s: killed (xdotool.log)"
        kill -9 "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
    fi
}
log_focus() {
    echo "after $1: active window $(xdotool getactivewindow 2>&1)," \
        "focus $(xdotool getwindowfocus 2>&1), the program's window $window" >>"$out/xdotool.log"
}

# --- What the window shows, and where it is.

# Sets x and y to the client area's place on the screen, w and h to its size, and left,
# right, top and bottom to the frame's extents (empty where the window manager sets none).
read_geometry() {
    local info
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p')
    info=$(xwininfo -id "$window" 2>/dev/null)
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
}

# Holds when the window is framed and its frame centred on the screen within the given number
# of pixels; gives up (2) once the program has ended.
centred() { # centred SLACK
    local slack=$1
    read_geometry
    if [[ -n ${left:-} && -n $x && -n $w ]] &&
        ((x - ((SCREEN_W - (w + left + right)) / 2 + left) <= slack &&
            ((SCREEN_W - (w + left + right)) / 2 + left) - x <= slack &&
            y - ((SCREEN_H - (h + top + bottom)) / 2 + top) <= slack &&
            ((SCREEN_H - (h + top + bottom)) / 2 + top) - y <= slack)); then
        return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

# Waits up to 15 s for the frame to be centred, within the given number of pixels (0 unless
# told); x, y, w, h and the frame's extents are as last seen.
wait_centred() { wait_until 15 centred "${1:-0}"; }

# Holds when the client area has the given size (WxH), or with "not", any other size.
sized() { # sized [not] WxH
    read_geometry
    if [[ $1 == not ]]; then
        [[ -n $w && ${w}x$h != "$2" ]] && return 0
    else
        [[ ${w}x$h == "$1" ]] && return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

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

# Takes screenshots for up to 15 s until one shows a flicker picture in the middle of the tab:
# the picture is up on every other tick only, and on a busy machine the shots can fall in step
# with the ticks. Sets seen to the number of the shot that showed it, 0 if none did.
# Usage: flicker_seen NAME
flicker_shot() {
    shot=$((shot + 1))
    import -window root "$out/$1-$shot.png"
    if (($(stimulus_pixels "$out/$1-$shot.png" "$x" "$y") > 3600)); then
        seen=$shot
        return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}
flicker_seen() {
    seen=0 shot=0
    wait_until 15 flicker_shot "$1"
}

click_start() { # click_start [SCALED_WIDTH]: the start button, at the window's scale
    local width=${1:-$FORM1_WIDTH}
    xdotool mousemove $((x + BUTTON3_X * width / FORM1_WIDTH)) \
        $((y + BUTTON3_Y * width / FORM1_WIDTH)) click 1 ||
        fail "xdotool clicks the start button"
}

on_top() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
titled() { xprop -id "$window" _NET_WM_NAME | grep -q '= "Dormivista"'; }

# The start picture's place in a screenshot of the screen.
start_picture() { # start_picture PNG CLIENT_X CLIENT_Y OUTPUT_PNG
    convert "$1" -crop "${IMAGE4_WIDTH}x$IMAGE4_HEIGHT+$(($2 + IMAGE4_LEFT))+$(($3 + IMAGE4_TOP))" \
        +repage "$4"
}
# Holds once a screenshot of the screen, SHOT, shows the start picture drawn (in more than a
# hundred colours) with the client area at X,Y; its crop is PICTURE. A window mapped and placed
# may not have drawn its content yet, the more so on a busy machine.
start_picture_drawn() { # start_picture_drawn SHOT X Y PICTURE
    import -window root "$1"
    start_picture "$1" "$2" "$3" "$4"
    (($(convert "$4" -format %k info: 2>/dev/null || echo 0) > 100)) && return 0
    kill -0 "$program_pid" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

# Holds once a screenshot of the screen shows the start picture of REFERENCE with the client
# area at the given place; the shot is NAME.png in the case's folder, and differ the count of
# pixels that differ. The window repaints its content some time after a change of its size.
picture_at() { # picture_at REFERENCE NAME X Y
    import -window root "$out/$2.png"
    start_picture "$out/$2.png" "$3" "$4" "$out/$2-picture.png"
    differ=$(compare -metric AE "$1" "$out/$2-picture.png" null: 2>&1)
    [[ $differ == 0 ]] && return 0
    kill -0 "$program_pid" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}
# The same with the content centred in the client area as it is now.
centred_picture() { # centred_picture REFERENCE NAME
    read_geometry
    picture_at "$1" "$2" $((x + (w - FORM1_WIDTH) / 2)) $((y + (h - FORM1_HEIGHT) / 2))
}

# --- Window managers other than openbox, each on a server of its own.

# Starts a fresh X server and the named window manager on it, with a home of its own for the
# files it writes, and waits until it has taken the screen.
start_named_wm() { # start_named_wm NAME COMMAND...
    local name=$1
    shift
    stop_named_wm
    mkdir -p "$out/$name"
    start_x "$out/$name" size=${SCREEN_W}x$SCREEN_H || return 1
    export DISPLAY=$X_DISPLAY
    mkdir -p "$out/$name/home"
    HOME=$out/$name/home "$@" >>"$out/$name/wm.log" 2>&1 &
    X_WM_PID=$!
    X_PIDS+=("$X_WM_PID")
    wait_until 15 wm_announced "$X_WM_PID" "$name"
}
# A window manager started through a helper (xfwm4 through its session bus) is the helper's
# child: it ends first, then the helper, and then the server.
stop_named_wm() {
    [[ -n $X_WM_PID ]] || return 0
    # shellcheck disable=SC2046
    kill $(ps -o pid= --ppid "$X_WM_PID") 2>/dev/null
    kill "$X_WM_PID" 2>/dev/null
    wait_until 5 process_gone "$X_WM_PID" || kill -9 "$X_WM_PID" 2>/dev/null
    stop_x
}

# Holds when the window is at the given place and its own size, neither maximised nor full
# screen; sets x, y, w, h and state as last seen.
restored() { # restored X Y
    read_geometry
    state=$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)
    if [[ $x == "$1" && $y == "$2" && ${w}x$h == "$OWN_SIZE" ]] &&
        ! grep -q 'MAXIMIZED\|FULLSCREEN' <<<"$state"; then
        return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

# The window opens centred, on top and at its size, and after a maximise, a resize and a full
# screen request it is back at its size and place, its state without maximised or full screen,
# showing the same start picture at the same place on the screen.
fixed_size_under() { # fixed_size_under NAME COMMAND...
    local name=$1 home_x home_y request differ
    start_named_wm "$@" || { fail "$name takes the screen"; return; }
    start_program
    wait_centred
    placed=$?
    check "$name: the frame is centred (client at $x,$y)" test "$placed" -eq 0
    check "$name: the client area is $OWN_SIZE (got ${w}x$h)" test "${w}x$h" = "$OWN_SIZE"
    check "$name: the window stays on top" on_top
    home_x=$x
    home_y=$y
    wait_until 20 start_picture_drawn "$out/$name/idle.png" "$x" "$y" "$out/$name/picture.png" ||
        fail "$name: the start picture is drawn"
    for request in maximise resize fullscreen; do
        case $request in
        maximise) wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz ;;
        resize) xdotool windowsize "$window" 1000 700 ;;
        fullscreen) wmctrl -i -r "$window" -b add,fullscreen ;;
        esac || fail "$name, $request: the request is sent"
        # The window manager acts first; the window gives its change back after it.
        sleep 0.5
        wait_until 5 restored "$home_x" "$home_y"
        placed=$?
        check "$name, $request: back at ${home_x},$home_y and $OWN_SIZE (got ${w}x$h at $x,$y)" \
            test "$placed" -eq 0
        wait_until 5 picture_at "$out/$name/picture.png" "$name/$request" "$home_x" "$home_y"
        check "$name, $request: the start picture is on the screen where it was ($differ differ)" \
            test "$differ" = 0
    done
    end_with alt+F4 "$name"
    check "$name: closing the window exits with 0 (got $rc)" test "$rc" = 0
    stop_named_wm
}

# --- The cases.

case_startup() {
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
    local row=0
    while IFS='|' read -r what settings args expected; do
        row=$((row + 1))
        # shellcheck disable=SC2086
        env $settings timeout 20 "$program" $args >"$out/cause-$row.out" 2>"$out/cause-$row.err"
        rc=$?
        check "$what: exit code 1 (got $rc)" test "$rc" -eq 1
        check "$what: one line on stderr" test "$(wc -l <"$out/cause-$row.err")" -eq 1
        check "$what: the line says '$expected' ($(head -c 200 "$out/cause-$row.err"))" \
            grep -qF -- "$expected" "$out/cause-$row.err"
        check "$what: nothing on stdout" test ! -s "$out/cause-$row.out"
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

    # --- An answer that cannot be written: one line on stderr that says why, and exit code 1,
    # as GNU programs do.
    local reason
    for option in --help --version; do
        for target in closed /dev/full; do
            reason="No space left on device"
            if [[ $target == closed ]]; then
                reason="Bad file descriptor"
                DISPLAY= "$program" "$option" >&- 2>"$out/unwritten.err"
            else
                DISPLAY= "$program" "$option" >"$target" 2>"$out/unwritten.err"
            fi
            rc=$?
            check "$option to $target: exit code 1 (got $rc)" test "$rc" -eq 1
            check "$option to $target: the line ($(head -c 200 "$out/unwritten.err"))" \
                grep -qxF "dormivista: write error: $reason" "$out/unwritten.err"
            check "$option to $target: one line on stderr" \
                test "$(wc -l <"$out/unwritten.err")" -eq 1
        done
    done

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
}

case_window() {
    start_x "$out" size=${SCREEN_W}x$SCREEN_H || exit 1
    export DISPLAY=$X_DISPLAY
    start_wm "$out" || exit 1

    # --- The window as the window manager sees it.
    start_program
    check "the title is Dormivista" titled
    check "the window stays on top" on_top
    local hints actions size placed idle plain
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
    check "the frame is centred (client at $x,$y, frame $left,$right,$top,$bottom)" \
        test "$placed" -eq 0

    import -window root "$out/idle.png"
    idle=$(stimulus_pixels "$out/idle.png" "$x" "$y")
    check "idle: no flicker picture ($idle stimulus pixels)" test "$idle" -lt 100

    click_start
    flicker_seen running
    check "running: the flicker picture shows on the screen (shot $seen)" test "$seen" -gt 0

    end_with alt+F4 "closing the window"
    check "closing the window exits with 0 (got $rc)" test "$rc" = 0
    check "a normal start prints nothing on stderr ($(head -c 200 "$err"))" test ! -s "$err"
    check "a normal start prints nothing on stdout" test ! -s "$stdout"

    # --- Outside a login session (no runtime folder, no session bus) the start is as quiet.
    mkdir -p "$out/tmp"
    start_program env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS TMPDIR="$out/tmp" "$program"
    wait_centred || fail "without a session: the window is placed"
    end_with alt+F4 "without a session"
    check "without a session: closing exits with 0 (got $rc)" test "$rc" = 0
    check "without a session: nothing on stderr ($(head -c 200 "$err"))" test ! -s "$err"
    check "without a session: nothing on stdout" test ! -s "$stdout"

    # --- Qt's options that change the layout, the style or what is read change nothing.
    start_program
    wait_centred || fail "without Qt's options: the window is placed"
    sleep 0.3
    plain=$(shot "$window")
    end_with alt+F4 "without Qt's options"
    check "without Qt's options: closing exits with 0 (got $rc)" test "$rc" = 0
    printf 'QTabBar { background: red; } QWidget { color: red; }\n' >"$out/red.qss"
    start_program "$program" -reverse -stylesheet "$out/red.qss" -style fusion \
        -qwindowgeometry 300x200+0+0 -title other -widgetcount
    wait_centred
    placed=$?
    sleep 0.3
    check "Qt's options: the window is centred as before" test "$placed" -eq 0
    check "Qt's options: the window looks as without them" test "$(shot "$window")" = "$plain"
    check "Qt's options: the title is still Dormivista" titled
    end_with alt+F4 "Qt's options"
    check "Qt's options: closing exits with 0 (got $rc)" test "$rc" = 0
    check "Qt's options: nothing on stderr ($(head -c 200 "$err"))" test ! -s "$err"

    # --- Signals end the program at once with the shell's 128 + n, leaving nothing running.
    # A program started in the background of a script ignores SIGINT; a terminal's Ctrl+C finds
    # it at its default, as here. Whatever the program might start inherits its environment, so
    # a mark in it finds what is left.
    local signal mark number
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
    click_start
    sleep 0.3
    end_with Escape "Esc during the exercise"
    check "Esc during the exercise exits with 0 (got $rc)" test "$rc" = 0

    # --- The wheel over the tab strip during the exercise leaves the stimulus on the screen.
    # The display is given on the command line, as -display keeps working.
    start_program env -u DISPLAY "$program" -display "$DISPLAY"
    wait_centred || fail "-display: the window is placed"
    click_start
    sleep 0.3
    # Over the tab strip, where the help tab was.
    xdotool mousemove $((x + TAB2_X)) $((y + TAB2_Y)) click 5 click 5 click 7 ||
        fail "xdotool turns the wheel"
    flicker_seen wheel
    check "after the wheel: the flicker picture shows on the screen (shot $seen)" test "$seen" -gt 0
    end_with Escape "-display"
    check "-display: Esc exits with 0 (got $rc)" test "$rc" = 0

    # --- A window manager that starts after the window is shown frames it later; the window is
    # centred by its frame then.
    stop_wm
    start_program
    wait_until 5 viewable "$window" "$program_pid" || fail "unframed, the window is shown"
    sleep 0.3
    start_wm "$out" || fail "openbox starts again"
    wait_centred
    placed=$?
    check "framed later, the frame is centred (client at $x,$y)" test "$placed" -eq 0
    end_with alt+F4 "framed later"
    check "framed later, closing exits with 0 (got $rc)" test "$rc" = 0
}

case_scales() {
    start_x "$out" size=${SCREEN_W}x$SCREEN_H || exit 1
    export DISPLAY=$X_DISPLAY
    start_wm "$out" || exit 1
    local placed scaled what settings xft width expected

    # --- At 144 dpi Qt's scaling maps the 96-dpi layout to the screen: 1.5 times the size.
    echo "Xft.dpi: 144" | xrdb -merge
    start_program
    # The window is placed in Qt's device-independent pixels, 1.5 screen pixels each here, so
    # the frame lands within one screen pixel of the centre.
    wait_centred 1
    placed=$?
    check "at 144 dpi the frame is centred within a pixel (client at $x,$y)" test "$placed" -eq 0
    scaled=$((FORM1_WIDTH * 3 / 2))x$((FORM1_HEIGHT * 3 / 2))
    check "at 144 dpi the client area is $scaled (got ${w}x$h)" test "${w}x$h" = "$scaled"
    end_with alt+F4 "at 144 dpi"
    check "at 144 dpi closing exits with 0 (got $rc)" test "$rc" = 0

    # --- Nonsense scales: one line on stderr, and a window that fits the screen. Each waits for
    # the width it is to have, not for a place that a scale's rounding may never reach.
    while IFS='|' read -r what settings xft width expected; do
        echo "Xft.dpi: $xft" | xrdb -merge
        # shellcheck disable=SC2086
        start_program env $settings "$program"
        wait_until 15 framed_at_width "$width"
        check "$what: the window ${w}x$h fits the screen" \
            test "$w" -le "$SCREEN_W" -a "$h" -le "$SCREEN_H" -a "$w" -ge 500
        # Half a second of the exercise, at the start button's place at this scale.
        click_start "$w"
        sleep 0.5
        check "$what: one line on stderr ($(head -c 200 "$err"))" test "$(wc -l <"$err")" -eq 1
        check "$what: the line says '$expected'" grep -qF -- "$expected" "$err"
        check "$what: the line names no figure of Qt's" \
            bash -c "! grep -qE '104\.167|4\.6875|inf|factor of -' '$err'"
        check "$what: the client area is $width wide (got $w)" test "$w" = "$width"
        end_with alt+F4 "$what"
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
}
# Holds once the window manager has framed the window and its client area has the given width.
framed_at_width() { # framed_at_width WIDTH
    read_geometry
    [[ -n ${left:-} && $w == "$1" ]] && return 0
    kill -0 "$program_pid" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

case_scale_displays() {
    start_x "$out" size=${SCREEN_W}x$SCREEN_H || exit 1
    export DISPLAY=$X_DISPLAY
    start_wm "$out" || exit 1
    local other what

    # --- One application, made once: the scale is corrected without a second one, so the
    # display given on the command line holds. With -display naming this server and DISPLAY
    # another (or none), the window opens here at the corrected scale and nowhere else.
    mkdir -p "$out/second"
    if start_second_x "$out/second"; then
        for other in "$X2_DISPLAY" ""; do
            start_program env DISPLAY="$other" QT_SCALE_FACTOR=2 "$program" -display "$DISPLAY"
            wait_until 15 sized 1267x539
            what="-display $DISPLAY, DISPLAY='$other', QT_SCALE_FACTOR=2"
            check "$what: the window opens here at 1.75 (${w}x$h)" test "${w}x$h" = 1267x539
            check "$what: the line ($(head -c 200 "$err"))" \
                grep -qF 'with QT_SCALE_FACTOR=2 the 724 × 308 window does not fit the 1280 × 1024 screen; going on at a scale factor of 1.75' "$err"
            check "$what: one line on stderr" test "$(wc -l <"$err")" -eq 1
            check "$what: no window on $X2_DISPLAY" \
                bash -c "! DISPLAY=$X2_DISPLAY xdotool search --class '^Dormivista\$' >/dev/null 2>&1"
            end_with alt+F4 "$what"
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
        wait_until 15 sized 543x231
        check "two monitors: the window is drawn at 0.75 (${w}x$h)" test "${w}x$h" = 543x231
        check "two monitors: the line ($(head -c 200 "$err"))" \
            grep -qF 'the 724 × 308 window does not fit the 640 × 1024 screen; going on at a scale factor of 0.75' "$err"
        end_with alt+F4 "two monitors"
        check "two monitors: closing exits with 0 (got $rc)" test "$rc" = 0
        xrandr --delmonitor left >/dev/null 2>&1
        xrandr --delmonitor right >/dev/null 2>&1
    else
        fail "xrandr makes two monitors on Xvfb"
    fi
}

# --- Window managers that change a window's size whatever its size hints say: fluxbox
# maximises it (to 1280 x 985 here), and both fluxbox and icewm take a resize or a full
# screen request.
case_wm_resizing() {
    require_x_tools fluxbox icewm wmctrl compare || exit 1
    fixed_size_under fluxbox fluxbox
    fixed_size_under icewm icewm
}

# --- Desktops' own window managers, which take a resize (xfwm4, marco), full screen (jwm) or
# nothing (metacity) of a window of fixed size: the same checks.
case_wm_desktops() {
    require_x_tools xfwm4 metacity marco jwm wmctrl compare dbus-run-session || exit 1
    # xfwm4 reads its settings through its own settings service on a session bus: a private
    # one, without the accessibility bus that would outlive it.
    fixed_size_under xfwm4 env NO_AT_BRIDGE=1 dbus-run-session -- \
        xfwm4 --compositor=off --sm-client-disable
    fixed_size_under metacity metacity
    fixed_size_under marco marco
    fixed_size_under jwm jwm
}

# --- Window managers that choose the window's size themselves, or float it at its own.
case_wm_own_sizes() {
    require_x_tools awesome i3 i3-msg matchbox-window-manager herbstluftwm compare || exit 1
    # The start picture at the window's own size, on a server without a window manager: what
    # the window shows centred in a size it is given.
    mkdir -p "$out/reference"
    start_x "$out/reference" size=${SCREEN_W}x$SCREEN_H || exit 1
    export DISPLAY=$X_DISPLAY
    start_program
    wait_until 15 sized "$OWN_SIZE"
    read_geometry
    wait_until 20 start_picture_drawn "$out/reference/screen.png" "$x" "$y" \
        "$out/reference/picture.png" || fail "the reference start picture is drawn"
    # Without a window manager no window is made active for a key: a signal ends it.
    kill "$program_pid"
    wait_program
    stop_x

    shown_under awesome awesome
    content_centred_under_i3
    content_centred_under matchbox matchbox-window-manager -use_titlebar yes
    content_centred_under herbstluftwm herbstluftwm
}

# --- awesome floats a window of fixed size at its size: it opens on top at its size, and Esc
# ends it.
shown_under() { # shown_under NAME COMMAND...
    local name=$1
    start_named_wm "$@" || { fail "$name takes the screen"; return; }
    start_program
    wait_until 15 sized "$OWN_SIZE"
    # The size holds once the window manager has had its say.
    sleep 0.5
    read_geometry
    check "$name: the client area is $OWN_SIZE (got ${w}x$h)" test "${w}x$h" = "$OWN_SIZE"
    check "$name: the window stays on top" on_top
    end_with Escape "$name"
    check "$name: Esc exits with 0 (got $rc)" test "$rc" = 0
    stop_named_wm
}

# --- i3 floats a window of fixed size, but tiles it when told and then keeps the tile's size
# whatever the window asks: the window's content stands centred in the tile, the start picture
# where centring puts it.
content_centred_under_i3() {
    local differ
    printf 'font pango:monospace 8\n' >"$out/i3.config"
    start_named_wm i3 i3 -c "$out/i3.config" || { fail "i3 takes the screen"; return; }
    start_program
    # i3 sets no frame extents and puts the client area where the frame was asked to go.
    wait_until 15 sized "$OWN_SIZE"
    read_geometry
    check "i3 floating: the client area is $OWN_SIZE (got ${w}x$h)" test "${w}x$h" = "$OWN_SIZE"
    wait_until 20 start_picture_drawn "$out/i3/floating.png" "$x" "$y" "$out/i3/picture.png" ||
        fail "i3 floating: the start picture is drawn"
    i3-msg '[class="^Dormivista$"] floating disable' >/dev/null || fail "i3-msg tiles the window"
    wait_until 5 sized not "$OWN_SIZE"
    # The window asks for its size back once; i3 refuses without a word.
    sleep 0.5
    read_geometry
    check "i3 tiled: the window has the tile's size (${w}x$h)" test "${w}x$h" != "$OWN_SIZE"
    wait_until 10 centred_picture "$out/i3/picture.png" i3/tiled
    check "i3 tiled: the start picture stands centred in the tile ($differ differ)" \
        test "$differ" = 0
    end_with Escape "i3 tiled"
    check "i3 tiled: Esc exits with 0 (got $rc)" test "$rc" = 0
    stop_named_wm
}

# --- matchbox gives every window the screen's size less its title bar, and herbstluftwm tiles
# every window, and each keeps the size it chose: the window asks for its size back once, and
# its content stands centred in what it is given, the start picture as it is at its own size.
settled() { # settled: holds once the place and size read now are those read half a second ago
    sleep 0.5
    read_geometry
    [[ $previous == "$x,$y,$w,$h" ]] && return 0
    previous=$x,$y,$w,$h
    kill -0 "$program_pid" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}
content_centred_under() { # content_centred_under NAME COMMAND...
    local name=$1 differ previous=''
    start_named_wm "$@" || { fail "$name takes the screen"; return; }
    start_program
    wait_until 5 sized not "$OWN_SIZE"
    # The window manager may lay out its windows anew as others come and go: the window's
    # place and size are read once they hold for half a second.
    wait_until 10 settled
    check "$name: the window has $name's size (${w}x$h)" test "${w}x$h" != "$OWN_SIZE"
    wait_until 10 centred_picture "$out/reference/picture.png" "$name/screen"
    check "$name: the start picture stands centred in the window ($differ differ)" \
        test "$differ" = 0
    end_with Escape "$name"
    check "$name: Esc exits with 0 (got $rc)" test "$rc" = 0
    stop_named_wm
}

case $case_name in
startup | window | scales | scale_displays | wm_resizing | wm_desktops | wm_own_sizes)
    "case_$case_name"
    ;;
*)
    echo "run_test.sh: no case '$case_name'" >&2
    exit 2
    ;;
esac

echo "$failures failed"
[[ $failures -eq 0 ]]
