# shellcheck shell=bash disable=SC2034
# A private X server for one run of the real program, and the moves a user makes on it.
# Sourced by the reliability checks and by scripts/soak (so it holds under set -e); not run on
# its own.

# shellcheck source=../xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

# The start and mode buttons' centres in the window's client area, in logical pixels: the tab
# page (12, 32) + the control panel (27, 8) + the group box + the button (6, 16) + half of the
# button (37, 12). Button3 sits in GroupBox1 (24, 24), Button5 in GroupBox2 (120, 24).
readonly BUTTON3_X=$((12 + 27 + 24 + 6 + 37)) BUTTON3_Y=$((32 + 8 + 24 + 16 + 12))
readonly BUTTON5_X=$((12 + 27 + 120 + 6 + 37)) BUTTON5_Y=$BUTTON3_Y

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
