# shellcheck shell=bash disable=SC2034
# A private X server for one run of the real program, and the moves a user makes on it.
# Sourced by the reliability checks and by scripts/soak (so it holds under set -e); not run on
# its own.

# Reads the places of the window's elements in its client area as the build wrote them
# (window/layout): BUTTON3_X and BUTTON3_Y are the start button's centre, BUTTON5_X and
# BUTTON5_Y the mode button's. Usage: load_layout FILE
load_layout() {
    [[ -r $1 ]] || { echo "no layout file '$1': build the program first" >&2; return 1; }
    # shellcheck source=/dev/null
    source "$1"
}

# Starts Xvfb on a free display at 96 dpi (it picks the number itself, so parallel runs never
# collide) and, when asked for, openbox on it. Sets X_DISPLAY and X_PIDS.
# Usage: start_x FOLDER [with-wm]
start_x() {
    local dir=$1 wm=${2:-}
    X_PIDS=()
    Xvfb -displayfd 4 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
        4>"$dir/displayfd" >"$dir/xvfb.log" 2>&1 &
    X_PIDS+=($!)
    local _
    for _ in $(seq 200); do [[ -s $dir/displayfd ]] && break; sleep 0.05; done
    [[ -s $dir/displayfd ]] || { echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2; return 1; }
    X_DISPLAY=:$(tr -d '\n' <"$dir/displayfd")
    if [[ $wm == with-wm ]]; then
        DISPLAY=$X_DISPLAY openbox --sm-disable >"$dir/openbox.log" 2>&1 &
        X_PIDS+=($!)
        for _ in $(seq 200); do
            DISPLAY=$X_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
                grep -q 'window id' && break
            sleep 0.05
        done
    fi
}

stop_x() {
    local pid
    for pid in "${X_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${X_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    X_PIDS=()
}

# Prints the id of the program's window (its class, not Qt's hidden leader window) once it is
# mapped. Usage: find_window SECONDS
find_window() {
    local id _
    for _ in $(seq $(($1 * 20))); do
        id=$(DISPLAY=$X_DISPLAY xdotool search --onlyvisible --class '^Dormivista$' 2>/dev/null |
            head -1) || true
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# Moves the pointer onto a point of the window's client area. Usage: point_at WINDOW X Y
point_at() {
    local info x y
    info=$(DISPLAY=$X_DISPLAY xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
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
