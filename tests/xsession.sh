# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash disable=SC2034
# A private X server, and a window manager when asked for, for every script that runs the real
# program: the run test, the reliability, desktop and packaging checks, scripts/soak and the
# screenshots; and the moves a user makes on it. Sourced, not run; holds under set -e and set -u.
#
#   require_x_tools TOOL...          fails, naming the Debian package, when a tool is missing
#   start_x FOLDER [with-wm] [size=WxH] [dpi=N] [depth=N]
#                                    Xvfb on a free display (1280x1024, 96 dpi, 24 bits unless
#                                    told; a dpi given is also set as Xft.dpi);
#                                    sets X_DISPLAY and X_PIDS, logs into FOLDER; returns 1 with
#                                    the server's log on stderr when it does not start
#   start_wm FOLDER / stop_wm        openbox on X_DISPLAY (sets X_WM_PID), and its end
#   stop_x                           ends the window manager and the server
#   wait_until SECONDS COMMAND...    runs the command until it succeeds (0), gives up at once
#                                    when it returns WAIT_NEVER, or when the seconds have passed
#   wait_exit PID SECONDS            waits for a child to end; rc is its code or "running"
#   find_window SECONDS [PID]        prints the program's window once it is mapped: that of the
#                                    process PID (_NET_WM_PID) when given, and gives up at once
#                                    when that process has ended
#   load_layout [FILE]               the places of the window's elements (DORMIVISTA_LAYOUT)
#   client_origin WINDOW             prints the client area's top-left corner on the screen: X Y
#   point_at WINDOW X Y              the pointer onto a point of the window's client area
#   rss_kb PID                       a process's resident set in kB
#   now_us / now_ms                  wall time in microseconds / milliseconds
#   map_state WINDOW                 prints the window's map state (IsViewable, IsUnMapped...),
#                                    nothing once it is gone
#   viewable WINDOW [PID]            holds while the window is viewable; gives up at once
#                                    (WAIT_NEVER) when the process PID is given and has ended
#   shot WINDOW                      prints a checksum of the window's pixels
#   still_drawing WINDOW [SECONDS]   holds once the window's pixels change within the seconds
#                                    (8 unless told): its exercise still draws

# The caller's desktop stays out of every test that starts the real program: its display, its
# Wayland session, its Qt platform and its scale settings would otherwise reach the program
# (QT_QPA_PLATFORM=offscreen in the shell that runs CTest gave no window at all). A test that
# wants one of them sets it for the one command that needs it. The list is shared with CMake.
mapfile -t DESKTOP_SETTINGS < <(grep -v '^\s*\(#\|$\)' \
    "$(dirname "${BASH_SOURCE[0]}")/desktop_settings.txt")
unset "${DESKTOP_SETTINGS[@]}"
# The program speaks the locale's language; the scripts read its English.
export LC_ALL=C.UTF-8

# A script ended by a signal (CTest's timeout, Ctrl+C) still runs its EXIT trap, which stops
# its X server; and start_x gives every server a watcher that ends it if the script is killed
# outright, so no server outlives the test that started it.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# The Debian package of each tool the scripts use; all are in scripts/packages/test.txt or
# reliability.txt, which ./scripts/test installs.
x_tool_package() {
    case $1 in
    Xvfb) echo xvfb ;;
    xprop | xwininfo | xdpyinfo) echo x11-utils ;;
    xscreensaver-command) echo xscreensaver ;;
    import | convert | compare) echo imagemagick ;;
    i3 | i3-msg) echo i3-wm ;;
    xrdb | xrandr) echo x11-xserver-utils ;;
    *) echo "$1" ;;
    esac
}

# A tool the package lists install is part of the machine the tests run on: one that is
# missing fails the check that needs it, and says where it comes from.
require_x_tools() {
    local tool missing=0
    for tool in "$@"; do
        command -v "$tool" >/dev/null && continue
        echo "FAIL: $tool is missing: install the Debian package $(x_tool_package "$tool")" \
            "(./scripts/test installs it from scripts/packages/)" >&2
        missing=1
    done
    return "$missing"
}

# xdotool waits on the X server for some requests (--sync, for one) and would wait for good on a
# window manager that never answers: no call may hang a script, however busy the machine.
xdotool() { timeout 30 xdotool "$@"; }

# Microseconds of wall time; the separator of EPOCHREALTIME follows the locale.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }
now_ms() { echo $(($(now_us) / 1000)); }

# Runs COMMAND every 50 ms until it succeeds, for at most SECONDS of wall time (a fraction
# allowed), however long each try takes on a busy machine. A command that returns WAIT_NEVER
# knows the wait cannot succeed any more (the program has ended): the wait ends at once with
# that code. Any other failure means "not yet", grep's 2 for a file not written yet among them.
# Returns 0 once the command succeeded, 1 when the time ran out.
# Usage: wait_until SECONDS COMMAND...
WAIT_NEVER=3
wait_until() {
    local whole=${1%%.*} fraction deadline code
    fraction=${1#"$whole"}
    fraction=${fraction#.}000000
    deadline=$(($(now_us) + 10#${whole:-0} * 1000000 + 10#${fraction:0:6}))
    shift
    while :; do
        "$@" && code=0 || code=$?
        ((code == 0)) && return 0
        ((code == WAIT_NEVER)) && return "$code"
        (($(now_us) >= deadline)) && return 1
        sleep 0.05
    done
}

X_PIDS=()
X_WM_PID=

start_x() {
    local dir=$1 wm='' size=1280x1024 dpi=96 dpi_given='' depth=24 arg _
    shift
    for arg in "$@"; do
        case $arg in
        with-wm) wm=yes ;;
        size=*) size=${arg#size=} ;;
        dpi=*) dpi=${arg#dpi=} dpi_given=yes ;;
        depth=*) depth=${arg#depth=} ;;
        *) echo "start_x: unknown argument $arg" >&2; return 2 ;;
        esac
    done
    require_x_tools Xvfb || return 1
    # A server still running from before is ended, never forgotten.
    stop_x
    rm -f "$dir/displayfd"
    # The server picks a free display itself and writes its number, so parallel runs never
    # collide.
    Xvfb -displayfd 4 -screen 0 "${size}x$depth" -dpi "$dpi" -nolisten tcp -noreset \
        4>"$dir/displayfd" >"$dir/xvfb.log" 2>&1 &
    local xvfb=$!
    X_PIDS+=("$xvfb")
    watch_server "$xvfb"
    wait_until 30 file_or_gone "$dir/displayfd" "$xvfb"
    if [[ ! -s $dir/displayfd ]]; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        stop_x
        return 1
    fi
    X_DISPLAY=:$(tr -d '\n' <"$dir/displayfd")
    # Qt takes the density from Xft.dpi where it is set, as desktops set it.
    if [[ -n $dpi_given ]]; then
        require_x_tools xrdb || { stop_x; return 1; }
        echo "Xft.dpi: $dpi" | DISPLAY=$X_DISPLAY xrdb -merge
    fi
    if [[ -n $wm ]]; then
        start_wm "$dir" || { stop_x; return 1; }
    fi
}

# Ends the given server once this script is gone, however it ended. The watcher holds none of
# the script's output, so CTest does not wait for it.
X_WATCHERS=()

# Holds once the file has content; gives up (2) once the process that would write it is gone.
file_or_gone() { # file_or_gone FILE PID
    [[ -s $1 ]] && return 0
    kill -0 "$2" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

watch_server() {
    local script=$$ server=$1
    (
        trap - TERM INT HUP
        # A killed script stays a zombie until its parent reaps it: that counts as gone.
        while read -r _ _ state _ </proc/"$script"/stat 2>/dev/null && [[ $state != Z ]] &&
            kill -0 "$server" 2>/dev/null; do
            sleep 0.2
        done
        kill "$server" 2>/dev/null
    ) </dev/null >/dev/null 2>&1 &
    X_WATCHERS+=($!)
}

# Starts one more bare Xvfb (1280x1024x24, 96 dpi) beside the first, for a test that needs two
# displays; sets X2_DISPLAY. stop_x ends it with the rest. Usage: start_second_x FOLDER
start_second_x() {
    local dir=$1 _
    rm -f "$dir/displayfd2"
    Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        4>"$dir/displayfd2" >"$dir/xvfb2.log" 2>&1 &
    local xvfb=$!
    X_PIDS+=("$xvfb")
    watch_server "$xvfb"
    wait_until 30 file_or_gone "$dir/displayfd2" "$xvfb"
    [[ -s $dir/displayfd2 ]] || { echo "the second Xvfb did not start" >&2; return 1; }
    X2_DISPLAY=:$(tr -d '\n' <"$dir/displayfd2")
}

# Starts a private session bus listening on the socket given; sets BUS_PID. stop_x ends it with
# the servers. Returns 1, with the daemon's log, when the socket does not come up.
# Usage: start_session_bus SOCKET LOG
start_session_bus() {
    require_x_tools dbus-daemon || return 1
    dbus-daemon --session --nofork --address="unix:path=$1" >"$2" 2>&1 &
    BUS_PID=$!
    X_PIDS+=("$BUS_PID")
    wait_until 10 test -S "$1" || { echo "the session bus did not start:" >&2; cat "$2" >&2; return 1; }
}

# Holds once a window manager has announced itself on the root window, naming a window that
# exists and, when a name is given, is that window manager's: one killed leaves its announcement
# behind, and a program started while the next is still taking over the screen may have its
# window never mapped. Gives up (2) once the given process, which was to be that window
# manager, has ended.
wm_announced() { # wm_announced PID [NAME]
    local check name
    check=$(DISPLAY=$X_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
        sed -n 's/.*window id # //p')
    if [[ -n $check ]] && name=$(DISPLAY=$X_DISPLAY xprop -id "$check" _NET_WM_NAME 2>/dev/null) &&
        { [[ -z ${2:-} ]] || grep -qiF -- "$2" <<<"$name"; }; then
        return 0
    fi
    kill -0 "$1" 2>/dev/null || return "$WAIT_NEVER"
    return 1
}

# Returns once openbox has announced itself on the root window.
start_wm() {
    local dir=$1
    require_x_tools openbox xprop || return 1
    DISPLAY=$X_DISPLAY openbox --sm-disable >>"$dir/openbox.log" 2>&1 &
    X_WM_PID=$!
    X_PIDS+=("$X_WM_PID")
    wait_until 30 wm_announced "$X_WM_PID" '"Openbox"' && return 0
    echo "openbox did not start:" >&2
    cat "$dir/openbox.log" >&2
    return 1
}

stop_wm() {
    [[ -n $X_WM_PID ]] || return 0
    kill "$X_WM_PID" 2>/dev/null || true
    wait "$X_WM_PID" 2>/dev/null || true
    local pids=() pid
    for pid in "${X_PIDS[@]}"; do [[ $pid == "$X_WM_PID" ]] || pids+=("$pid"); done
    X_PIDS=("${pids[@]}")
    X_WM_PID=
}

# The window manager first, so that it never sees its server go away under it.
stop_x() {
    stop_wm
    local pid
    for pid in "${X_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${X_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    X_PIDS=()
    for pid in "${X_WATCHERS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${X_WATCHERS[@]}"; do wait "$pid" 2>/dev/null || true; done
    X_WATCHERS=()
}

# Waits up to the given seconds of wall time for a child process to end, and no longer than
# it takes; sets rc to its exit code, or to "running" if it has not ended by then.
# Usage: wait_exit PID SECONDS
# shellcheck disable=SC2034 # rc is for the caller
wait_exit() {
    rc=running
    if wait_until "$2" process_gone "$1"; then
        wait "$1" && rc=0 || rc=$?
    fi
    return 0
}
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# The program's window: the one with its class, not Qt's hidden leader window. Given the
# program's process, the window whose _NET_WM_PID is that process, so that a window left by an
# earlier start is never taken for it; then the wait ends at once when the process has ended.
# Usage: find_window SECONDS [PID]
find_window() {
    require_x_tools xdotool || return 1
    found_window=
    wait_until "$1" window_shown "${2:-}" || return 1
    echo "$found_window"
}
window_shown() { # window_shown [PID]: sets found_window
    local by=()
    [[ -n $1 ]] && by=(--all --pid "$1")
    found_window=$(DISPLAY=$X_DISPLAY xdotool search --onlyvisible "${by[@]}" \
        --class '^Dormivista$' 2>/dev/null | head -1) || true
    [[ -n $found_window ]] && return 0
    [[ -n $1 ]] && ! kill -0 "$1" 2>/dev/null && return "$WAIT_NEVER"
    return 1
}

# Reads the places of the window's elements in its client area as the build wrote them
# (window/layout): BUTTON3_X and BUTTON3_Y are the start button's centre, BUTTON5_X and
# BUTTON5_Y the mode button's, FORM1_WIDTH and FORM1_HEIGHT the client area's size.
# Usage: load_layout [FILE], by default the file DORMIVISTA_LAYOUT names.
load_layout() {
    local file=${1:-${DORMIVISTA_LAYOUT:-}}
    [[ -r $file ]] || { echo "no layout file '$file': build the program first" >&2; return 1; }
    # shellcheck source=/dev/null
    source "$file"
}

# The top-left corner of the window's client area on the screen, inside any frame.
# Usage: client_origin WINDOW
client_origin() {
    local info
    info=$(DISPLAY=$X_DISPLAY xwininfo -id "$1") || return 1
    echo "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")" \
        "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
}

# Moves the pointer onto a point of the window's client area. Usage: point_at WINDOW X Y
point_at() {
    local x y
    read -r x y < <(client_origin "$1")
    DISPLAY=$X_DISPLAY xdotool mousemove --sync $((x + $2)) $((y + $3))
}

# The resident set of a process in kB, or nothing once it is gone.
rss_kb() {
    local key value _
    while read -r key value _; do
        [[ $key == VmRSS: ]] && { echo "$value"; return 0; }
    done 2>/dev/null <"/proc/$1/status"
    return 1
}

# What a window shows.
map_state() { DISPLAY=$X_DISPLAY xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: *//p'; }
viewable() {
    [[ $(map_state "$1") == IsViewable ]] && return 0
    [[ -n ${2:-} ]] && ! kill -0 "$2" 2>/dev/null && return "$WAIT_NEVER"
    return 1
}
shot() { DISPLAY=$X_DISPLAY import -silent -window "$1" rgb:- 2>/dev/null | md5sum; }
# Frames change every tick; a sanitizer build on busy cores may need a few tries to show two.
still_drawing() {
    local earlier
    earlier=$(shot "$1")
    wait_until "${2:-8}" drawn_since "$1" "$earlier"
}
drawn_since() { [[ $(shot "$1") != "$2" ]]; } # drawn_since WINDOW EARLIER_SHOT
