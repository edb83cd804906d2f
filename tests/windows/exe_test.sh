#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs dormivista.exe under Wine and checks it from outside as a user would see it, one concern
# a case, each on a private Xvfb with openbox and in a Wine prefix of its own (laid from the
# build's by wine.sh), so that no case shares a session, a clock or a window with another:
#
#   window      the client area at the native build's size, fixed, on top, titled Dormivista,
#               with a minimise box and no maximise box; closing it exits with 0
#   picture     the start picture's pixels on the screen equal to the native program's
#   flicker     the start click starts the flicker: the frames change and the flicker
#               pictures' red and blue appear where they stand; Esc then exits with 0
#   time_limit  on a clock twenty times as fast as the wall clock for the most of it (libfaketime
#               under Wine and its wineserver), the ten minutes after the start click end the
#               program with 0 in about a minute, not before
#   second      a second start hands over to the first and ends with 0, idle and during the
#               exercise; the first's window stays, brought back from the taskbar
#   console     --version and --help answer on the pipe of the console they were started from,
#               with 0
#
# Every wait counts wall time and ends as soon as its condition holds, or at once when the
# program has ended. The window is the one whose _NET_WM_PID is the program's process (Wine
# gives the Unix process that runs the .exe); only where none is found that way is it the
# window titled Dormivista, and the log says so. A failed check fails that check alone; each
# case's folder keeps the screenshots, a screenshot of the screen at each failure, and the
# program's output of every start.
# Usage: exe_test.sh CASE PROGRAM.exe OUTPUT_FOLDER
set -uo pipefail
case_name=$1
exe=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../prologue.sh
source "$here/../prologue.sh"
prepare_output "$3"
load_layout || exit 1
require_x_tools Xvfb openbox xdotool xprop xwininfo import convert compare wmctrl || exit 1
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE LC_MESSAGES
# The case's own prefix, laid from the build's.
export DORMIVISTA_WINE_PREFIX_FROM=${DORMIVISTA_WINE_PREFIX:?the build sets the Wine prefix}
export DORMIVISTA_WINE_PREFIX=$out/prefix
readonly OWN_SIZE=${FORM1_WIDTH}x$FORM1_HEIGHT
case_started=$(now_us)
took() { echo "$((($(now_us) - $1) / 1000))"; } # took START_US: milliseconds since then

# A failure keeps a picture of the screen as it was.
keep_screen_at_failures

pids=()
clock_pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    # Whatever Wine still runs in this case's prefix ends with its wineserver.
    [[ -d $DORMIVISTA_WINE_PREFIX ]] &&
        WINEPREFIX=$DORMIVISTA_WINE_PREFIX timeout 20 /usr/lib/wine/wineserver -k 2>/dev/null
    stop_x
    wait 2>/dev/null
    # libfaketime keeps the clock it shares with the children of the process it was first
    # loaded into in shared memory named after that process, the program's, which Wine's end
    # leaves behind: a later process with the same id would find it taken.
    for pid in "${clock_pids[@]}"; do
        rm -f "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"
    done
    echo "TIME: the case took $(took "$case_started") ms"
}
trap cleanup EXIT

start_x "$out" with-wm || exit 1
export DISPLAY=$X_DISPLAY DORMIVISTA_WINE_DISPLAY=$X_DISPLAY

# --- Starting the program, and ending it.

# Holds once the program's window is mapped: the window of the process started, which wine.sh
# makes Wine's, with the class Wine names after the .exe. Sets window.
exe_window_shown() { # exe_window_shown PID
    window=$(xdotool search --onlyvisible --all --pid "$1" --class '^dormivista\.exe$' \
        2>/dev/null | head -1) || true
    [[ -n $window ]] && return 0
    kill -0 "$1" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}
titled_window_shown() {
    window=$(xdotool search --onlyvisible --name '^Dormivista$' 2>/dev/null | head -1) || true
    [[ -n $window ]]
}

# Starts the .exe through wine.sh in the background and waits for its window; start-N.out and .err keep its output, err names the last. Sets started (the
# process to wait for) and window; returns 1 when no window appeared.
starts=0
started=
start_exe() {
    local begun
    starts=$((starts + 1))
    err=$out/start-$starts.err
    stdout=$out/start-$starts.out
    begun=$(now_us)
    bash "$here/wine.sh" "$exe" >"$stdout" 2>"$err" &
    started=$!
    pids+=("$started")
    [[ -n ${DORMIVISTA_WINE_CLOCK:-} ]] && clock_pids+=("$started")
    window=
    # A new wineserver starts Wine's services first; a busy machine takes its time.
    if wait_until 60 exe_window_shown "$started"; then
        echo "start $starts: the window $window of process $started after $(took "$begun") ms"
        return 0
    fi
    if titled_window_shown; then
        echo "NOTE: start $starts: no window has the program's process as _NET_WM_PID;" \
            "the window titled Dormivista ($window) is taken"
        return 0
    fi
    fail "start $starts: the window appears ($(head -c 300 "$err"))"
    return 1
}

# Ends a program a check did not end, so that the next start is alone.
end_left() {
    kill -0 "$started" 2>/dev/null || return 0
    kill -9 "$started" 2>/dev/null
    wait "$started" 2>/dev/null
    WINEPREFIX=$DORMIVISTA_WINE_PREFIX timeout 20 /usr/lib/wine/wineserver -k 2>/dev/null
}

# Makes the window active and waits until it has the keyboard's focus: a key sent before goes
# nowhere. Wine takes the focus when openbox offers it (WM_TAKE_FOCUS).
activated() {
    kill -0 "$started" 2>/dev/null || return "$WAIT_NEVER"
    xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state' || return 1
    xdotool windowactivate --sync "$window" 2>>"$out/xdotool.log" || return 1
    wait_until 5 focused
}
focused() { [[ $(xdotool getwindowfocus 2>>"$out/xdotool.log") == "$window" ]]; }

# --- What the window shows, and where.

# Sets x and y to the client area's place on the screen, w and h to its size.
read_geometry() {
    local info
    info=$(xwininfo -id "$window" 2>/dev/null)
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
}
# Holds when the client area has the given size (WxH); gives up once the program has ended.
sized() { # sized WxH PID
    read_geometry
    [[ ${w}x$h == "$1" ]] && return 0
    kill -0 "$2" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

# Cuts an element's place out of a screenshot of the screen, the client area being at x, y.
element_crop() { # element_crop PNG ELEMENT OUTPUT_PNG
    local left top width height
    left=${2}_LEFT top=${2}_TOP width=${2}_WIDTH height=${2}_HEIGHT
    convert "$1" -crop "${!width}x${!height}+$((x + ${!left}))+$((y + ${!top}))" +repage "$3"
}

# Pure red or blue pixels where both flicker pictures stand (Image2 reaches 4 rows higher,
# Image1 4 rows lower): a flicker picture is all red and blue, and but for the big label's
# silver letters over it, covers that place.
# shellcheck disable=SC2034 # read through element_crop's names
readonly FLICKER_LEFT=$IMAGE1_LEFT FLICKER_TOP=$IMAGE1_TOP FLICKER_WIDTH=$IMAGE1_WIDTH
readonly FLICKER_HEIGHT=$((IMAGE2_TOP + IMAGE2_HEIGHT - IMAGE1_TOP))
flicker_colours() { # flicker_colours CROP_PNG
    convert "$1" -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' "$out/red.png"
    convert "$1" -fill black +opaque '#0000ff' -fill white -opaque '#0000ff' "$out/blue.png"
    convert "$out/red.png" "$out/blue.png" -compose lighten -composite \
        -format '%[fx:round(mean*w*h)]' info:
}

case_window() {
    start_exe || return
    local hints actions functions pid=$started checked
    checked=$(now_us)
    wait_until 15 sized "$OWN_SIZE" "$pid"
    check "the client area is $OWN_SIZE, the native build's at 96 dpi (got ${w}x$h)" \
        test "${w}x$h" = "$OWN_SIZE"
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    check "its size is fixed: minimum size $FORM1_WIDTH by $FORM1_HEIGHT" \
        grep -q "minimum size: $FORM1_WIDTH by $FORM1_HEIGHT" <<<"$hints"
    check "its size is fixed: maximum size $FORM1_WIDTH by $FORM1_HEIGHT" \
        grep -q "maximum size: $FORM1_WIDTH by $FORM1_HEIGHT" <<<"$hints"
    check "it stays on top (_NET_WM_STATE_ABOVE)" \
        grep -q _NET_WM_STATE_ABOVE <<<"$(xprop -id "$window" _NET_WM_STATE)"
    check "its title is Dormivista ($(xprop -id "$window" _NET_WM_NAME))" \
        grep -q '= "Dormivista"$' <<<"$(xprop -id "$window" _NET_WM_NAME)"
    # Wine hands the title bar's buttons to the window manager as Motif functions: resize
    # 0x2, minimise 0x8, maximise 0x10.
    functions=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.*= [^,]*, \([^,]*\),.*/\1/p')
    check "the title bar has a minimise box and no maximise box (Motif functions $functions)" \
        test -n "$functions" -a $((functions & 0x8)) -ne 0 -a $((functions & 0x10)) -eq 0
    check "the frame is not a sizing frame (Motif functions $functions)" \
        test -n "$functions" -a $((functions & 0x2)) -eq 0
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
    check "openbox allows minimising it" grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions"
    check "openbox allows neither maximising nor resizing it ($actions)" \
        bash -c "! grep -q '_NET_WM_ACTION_MAXIMIZE\|_NET_WM_ACTION_RESIZE' <<<'$actions'"
    echo "TIME: the window's checks took $(took "$checked") ms"

    # Closing through the window manager (_NET_CLOSE_WINDOW, as the close box does).
    checked=$(now_us)
    wmctrl -i -c "$window" || fail "wmctrl asks the window to close"
    wait_exit "$pid" 30
    check "closing the window exits with 0 (got $rc)" test "$rc" = 0
    echo "TIME: closing took $(took "$checked") ms"
    end_left
}

# The start picture is the same picture in both programs; the texts around it are drawn by each
# platform's own font engine (FreeType and fontconfig here, Wine's GDI there), whose letters
# may differ by a pixel, so only the picture's place is compared.
case_picture() {
    local linux=${DORMIVISTA_LINUX_PROGRAM:-} linux_pid linux_window differ=unknown checked
    if [[ ! -x $linux ]]; then
        fail "the native program '$linux' is built (cmake --build build --target dormivista)"
        return
    fi
    checked=$(now_us)
    "$linux" >"$out/linux.out" 2>"$out/linux.err" &
    linux_pid=$!
    pids+=("$linux_pid")
    if ! linux_window=$(find_window 60 "$linux_pid"); then
        fail "the native program's window appears ($(head -c 300 "$out/linux.err"))"
        return
    fi
    window=$linux_window
    wait_until 15 sized "$OWN_SIZE" "$linux_pid" || fail "the native window is $OWN_SIZE (${w}x$h)"
    wait_until 15 steady_picture linux "$linux_pid" ||
        fail "the native program's start picture stands still on the screen"
    kill "$linux_pid"
    wait "$linux_pid" 2>/dev/null
    echo "TIME: the native program's picture took $(took "$checked") ms"

    checked=$(now_us)
    start_exe || return
    wait_until 15 sized "$OWN_SIZE" "$started" || fail "the window is $OWN_SIZE (${w}x$h)"
    # The window paints some time after it is mapped.
    wait_until 15 same_picture "$started"
    check "the start picture's $((IMAGE4_WIDTH * IMAGE4_HEIGHT)) pixels equal the native program's ($differ differ; windows.png beside linux.png)" \
        test "$differ" = 0
    if [[ $differ != 0 ]]; then
        compare "$out/linux.png" "$out/windows.png" "$out/difference.png" 2>/dev/null
    fi
    echo "TIME: the comparison took $(took "$checked") ms"
    end_left
}
# Holds once two screenshots in a row show the same start picture, and it is more than one
# colour: painted, and not a blank window. Keeps it as NAME.png.
steady_picture() { # steady_picture NAME PID
    import -window root "$out/$1-screen.png"
    read_geometry
    element_crop "$out/$1-screen.png" IMAGE4 "$out/$1-next.png"
    if [[ -f $out/$1.png ]] &&
        [[ $(compare -metric AE "$out/$1.png" "$out/$1-next.png" null: 2>&1) == 0 ]] &&
        (($(convert "$out/$1.png" -format '%k' info:) > 1)); then
        return 0
    fi
    mv "$out/$1-next.png" "$out/$1.png"
    kill -0 "$2" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}
same_picture() { # same_picture PID: sets differ
    import -window root "$out/windows-screen.png"
    read_geometry
    element_crop "$out/windows-screen.png" IMAGE4 "$out/windows.png"
    differ=$(compare -metric AE "$out/linux.png" "$out/windows.png" null: 2>&1)
    [[ $differ == 0 ]] && return 0
    kill -0 "$1" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

# Takes screenshots of the flicker pictures' place until one shows them and the place has
# changed from one shot to another; the picture is up on every other tick only, and on a busy
# machine the shots can fall in step with the ticks. Sets most (the most red and blue pixels
# seen; flicker.png is the shot that showed them, running.png the last), frames (the count of
# different shots) and taken.
flicker_shot() { # flicker_shot PID
    local colours
    taken=$((taken + 1))
    import -window root "$out/running.png"
    element_crop "$out/running.png" FLICKER "$out/running-place.png"
    colours=$(flicker_colours "$out/running-place.png")
    if ((colours > most)); then
        most=$colours
        cp "$out/running.png" "$out/flicker.png"
    fi
    seen_frames+=("$(convert "$out/running-place.png" rgb:- | md5sum)")
    frames=$(printf '%s\n' "${seen_frames[@]}" | sort -u | wc -l)
    ((most > FLICKER_WIDTH * FLICKER_HEIGHT / 2 && frames > 1)) && return 0
    kill -0 "$1" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}
flicker_seen() { # flicker_seen PID SECONDS
    most=0 frames=0 taken=0 seen_frames=()
    wait_until "$2" flicker_shot "$1"
}

click_start() {
    read_geometry
    xdotool mousemove --sync $((x + BUTTON3_X)) $((y + BUTTON3_Y)) click 1 ||
        fail "xdotool clicks the start button"
}

case_flicker() {
    start_exe || return
    local pid=$started idle area=$((FLICKER_WIDTH * FLICKER_HEIGHT)) checked
    wait_until 15 sized "$OWN_SIZE" "$pid" || fail "the window is $OWN_SIZE (${w}x$h)"
    import -window root "$out/idle.png"
    element_crop "$out/idle.png" FLICKER "$out/idle-place.png"
    idle=$(flicker_colours "$out/idle-place.png")
    check "before the start no flicker picture shows ($idle of $area pixels red or blue)" \
        test "$idle" -lt $((area / 20))

    checked=$(now_us)
    click_start
    flicker_seen "$pid" 15
    check "after the start click the flicker pictures' red and blue fill the place ($most of $area pixels at most)" \
        test "$most" -gt $((area / 2))
    check "after the start click the frames change ($frames different in $taken shots)" \
        test "$frames" -gt 1
    echo "TIME: the flicker took $(took "$checked") ms to show"

    checked=$(now_us)
    rc=running
    if wait_until 20 activated; then
        xdotool key Escape || fail "xdotool presses Esc"
        wait_exit "$pid" 30
    else
        fail "the window is activated for Esc"
    fi
    check "Esc during the exercise exits with 0 (got $rc)" test "$rc" = 0
    echo "TIME: Esc took $(took "$checked") ms"
    end_left
}

# A later start in the same session (the same wineserver) hands over to the program that runs
# and ends with 0, saying so, before it shows a window of its own; the first one's window stays,
# brought back from the taskbar.
case_second() {
    start_exe || return
    local first=$started first_window=$window round expected second checked
    wait_until 15 sized "$OWN_SIZE" "$first" || fail "the window is $OWN_SIZE (${w}x$h)"
    for round in idle running; do
        checked=$(now_us)
        if [[ $round == running ]]; then
            # A window the idle round's handover did not bring back is brought back here, so
            # that this round's checks stand on their own.
            viewable "$window" "$first" || xdotool windowactivate "$first_window" 2>>"$out/xdotool.log"
            # openbox draws the way back from the taskbar with the frame growing around the
            # window, which takes no click until it has its size.
            wait_until 15 unfolded "$first" || fail "running: openbox gives the window its frame back"
            click_start
            flicker_seen "$first" 15
            check "running: the exercise runs before the second start ($most red and blue pixels at most, $frames frames)" \
                test "$most" -gt $((FLICKER_WIDTH * FLICKER_HEIGHT / 2)) -a "$frames" -gt 1
            expected="an exercise is already running; its window is brought to the front"
        else
            expected="the program is already open; its window is brought to the front"
        fi
        window=$first_window
        xdotool windowminimize "$first_window" 2>>"$out/xdotool.log" ||
            fail "$round: xdotool asks openbox to minimise the first window"
        wait_until 15 hidden "$first"
        check "$round: the first window is minimised before the second start" hidden "$first"
        bash "$here/wine.sh" "$exe" >"$out/second-$round.out" 2>"$out/second-$round.err" &
        second=$!
        pids+=("$second")
        wait_exit "$second" 30
        check "$round: the second start exits with 0 (got $rc)" test "$rc" = 0
        check "$round: the second start says '$expected' ($(head -c 200 "$out/second-$round.err"))" \
            grep -qF -- "$expected" "$out/second-$round.err"
        check "$round: the second start shows no window of its own" \
            test -z "$(xdotool search --all --pid "$second" --class '^dormivista\.exe$' 2>/dev/null)"
        # One that runs on is ended, so that the next round has the first program alone.
        if [[ $rc == running ]]; then
            kill -9 "$second" 2>/dev/null
            wait "$second" 2>/dev/null
        fi
        wait_until 15 viewable "$window" "$first"
        check "$round: the first program runs on, its window brought back from the taskbar" \
            viewable "$window" "$first"
        echo "TIME: the $round handover took $(took "$checked") ms"
    done
    started=$first
    end_left
}
# Holds once openbox's frame around the window has the window's size and its own borders.
unfolded() { # unfolded PID
    local frame frame_info frame_w frame_h left right top bottom
    frame=$(xwininfo -tree -id "$window" 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p')
    read_geometry
    frame_info=$(xwininfo -id "$frame" 2>/dev/null)
    frame_w=$(sed -n 's/.*Width: *//p' <<<"$frame_info")
    frame_h=$(sed -n 's/.*Height: *//p' <<<"$frame_info")
    [[ -n $frame_w && -n ${left:-} && $frame_w -ge $((w + left + right)) &&
        $frame_h -ge $((h + top + bottom)) ]] && return 0
    kill -0 "$1" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}
hidden() { # hidden PID
    xwininfo -id "$window" 2>/dev/null | grep -q 'IsUnMapped' && return 0
    kill -0 "$1" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

case_time_limit() {
    # Ten minutes in well under one: Wine, its wineserver and so the program's timers on a clock
    # twenty times as fast as the wall clock while the exercise runs, from outside the program.
    # The clock is the true one before, so that Wine's start and the click go as a user's
    # would, and again for the last half minute of the ten: once the program has ended its last
    # thread, the wineserver gives its process a second to be gone before it kills it, which
    # on a fast clock is too short for a busy machine (the exit status is then 137).
    export DORMIVISTA_WINE_CLOCK=$out/clock
    echo "+0 x1" >"$DORMIVISTA_WINE_CLOCK"
    start_exe || return
    local pid=$started clicked fast_ms ran
    wait_until 15 sized "$OWN_SIZE" "$pid" || fail "the window is $OWN_SIZE (${w}x$h)"
    click_start
    clicked=$(now_us)
    # The flicker runs: the click started the exercise, which the limit is to end.
    flicker_seen "$pid" 15
    check "the exercise runs ($most red and blue pixels at most, $frames frames)" \
        test "$most" -gt $((FLICKER_WIDTH * FLICKER_HEIGHT / 2)) -a "$frames" -gt 1
    # Every process of Wine's reads the file anew within a second: at twenty times, within 20 s
    # of the program's clock.
    echo "+0 x20" >"$DORMIVISTA_WINE_CLOCK"
    fast_ms=$(((570000 - $(took "$clicked")) / 20))
    echo "TIME: the clock runs twenty times as fast from $(took "$clicked") ms after the" \
        "click for $fast_ms ms"
    wait_exit "$pid" "$((fast_ms / 1000)).$(printf '%03d' $((fast_ms % 1000)))"
    echo "+0 x1" >"$DORMIVISTA_WINE_CLOCK"
    ran=$(took "$clicked")
    check "the program runs on at least until 570 s of its clock after the click ($ran ms)" \
        test "$rc" = running
    # The last 30 s at most, on the true clock.
    [[ $rc == running ]] && wait_exit "$pid" 60
    ran=$(took "$clicked")
    check "the time limit ends the program with 0 (got $rc after $ran ms)" test "$rc" = 0
    end_left
}

case_console() {
    local option rc started_at
    for option in --version --help; do
        started_at=$(now_us)
        # The answer reaches the pipe it was started with, as from a console.
        # Its lines end as Windows ends them, in CR LF.
        bash "$here/wine.sh" "$exe" "$option" 2>"$out/$option.err" | tr -d '\r' >"$out/$option.out"
        rc=${PIPESTATUS[0]}
        check "$option exits with 0 (got $rc)" test "$rc" = 0
        check "$option says nothing on stderr ($(head -c 200 "$out/$option.err"))" \
            test ! -s "$out/$option.err"
        echo "TIME: $option took $(took "$started_at") ms"
    done
    check "--version answers dormivista ${DORMIVISTA_VERSION:-} ($(head -c 100 "$out/--version.out"))" \
        grep -qx "dormivista ${DORMIVISTA_VERSION:-}" "$out/--version.out"
    check "--help answers its usage" grep -q '^Usage: dormivista' "$out/--help.out"
    check "--help names --version" grep -q -- '--version' "$out/--help.out"
}

"case_$case_name"
((failures == 0)) && echo "all checks passed" || echo "$failures checks failed"
((failures == 0))
