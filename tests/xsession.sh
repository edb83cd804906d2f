# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash
# A private X server, and a window manager when asked for, for every script that runs the real
# program: the run test, the reliability and packaging checks, scripts/soak and the screenshots.
# Sourced, not run; holds under set -e and set -u.
#
#   require_x_tools TOOL...          fails, naming the Debian package, when a tool is missing
#   start_x FOLDER [with-wm] [size=WxH] [dpi=N] [depth=N]
#                                    Xvfb on a free display (1280x1024, 96 dpi, 24 bits unless
#                                    told; a dpi given is also set as Xft.dpi);
#                                    sets X_DISPLAY and X_PIDS, logs into FOLDER; returns 1 with
#                                    the server's log on stderr when it does not start
#   start_wm FOLDER / stop_wm        openbox on X_DISPLAY (sets X_WM_PID), and its end
#   stop_x                           ends the window manager and the server
#   find_window SECONDS              prints the program's window once it is mapped

# The caller's desktop stays out of every test that starts the real program: its display, its
# Wayland session, its Qt platform and its scale settings would otherwise reach the program
# (QT_QPA_PLATFORM=offscreen in the shell that runs CTest gave no window at all). A test that
# wants one of them sets it for the one command that needs it.
DESKTOP_SETTINGS=(DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE QT_QPA_PLATFORM
    QT_QPA_PLATFORMTHEME QT_QPA_GENERIC_PLUGINS QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
    QT_FONT_DPI QT_ENABLE_HIGHDPI_SCALING QT_SCALE_FACTOR_ROUNDING_POLICY QT_USE_PHYSICAL_DPI
    QT_DPI_ADJUSTMENT_POLICY QT_AUTO_SCREEN_SCALE_FACTOR QT_DEVICE_PIXEL_RATIO QT_STYLE_OVERRIDE
    DBUS_SESSION_BUS_ADDRESS LANGUAGE)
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
    xprop | xwininfo) echo x11-utils ;;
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
    for _ in $(seq 600); do
        [[ -s $dir/displayfd ]] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.05
    done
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
    for _ in $(seq 600); do
        [[ -s $dir/displayfd2 ]] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.05
    done
    [[ -s $dir/displayfd2 ]] || { echo "the second Xvfb did not start" >&2; return 1; }
    X2_DISPLAY=:$(tr -d '\n' <"$dir/displayfd2")
}

# Returns once openbox has announced itself on the root window. A window manager killed before
# it leaves its own announcement behind, so the check window must be openbox's: a program started
# while openbox is still taking over the screen may have its window never mapped.
start_wm() {
    local dir=$1 check
    require_x_tools openbox xprop || return 1
    DISPLAY=$X_DISPLAY openbox --sm-disable >>"$dir/openbox.log" 2>&1 &
    X_WM_PID=$!
    X_PIDS+=("$X_WM_PID")
    local end=$((SECONDS + 30))
    while ((SECONDS < end)); do
        check=$(DISPLAY=$X_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
            sed -n 's/.*window id # //p')
        [[ -n $check ]] && DISPLAY=$X_DISPLAY xprop -id "$check" _NET_WM_NAME 2>/dev/null |
            grep -q '"Openbox"' && return 0
        kill -0 "$X_WM_PID" 2>/dev/null || break
        sleep 0.05
    done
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

# Waits up to the given seconds for a child process to end; sets rc to its exit code, or to
# "running" if it has not ended by then.
# Usage: wait_exit PID SECONDS
# shellcheck disable=SC2034 # rc is for the caller
wait_exit() {
    local _
    rc=running
    for _ in $(seq $(($2 * 20))); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            rc=$?
            return 0
        fi
        sleep 0.05
    done
}

# The program's window: the one with its class, not Qt's hidden leader window.
find_window() {
    local id _
    require_x_tools xdotool || return 1
    for _ in $(seq $(($1 * 20))); do
        id=$(DISPLAY=$X_DISPLAY xdotool search --onlyvisible --class '^Dormivista$' 2>/dev/null |
            head -1) || true
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}
