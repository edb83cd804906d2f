# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash disable=SC2034
# A private X server for one run of the real program, and the moves a user makes on it.
# Sourced by the reliability checks and by scripts/soak (so it holds under set -e); not run on
# its own.

# shellcheck source=../xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

# Reads the places of the window's elements in its client area as the build wrote them
# (window/layout): BUTTON3_X and BUTTON3_Y are the start button's centre, BUTTON5_X and
# BUTTON5_Y the mode button's. Usage: load_layout FILE
load_layout() {
    [[ -r $1 ]] || { echo "no layout file '$1': build the program first" >&2; return 1; }
    # shellcheck source=/dev/null
    source "$1"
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
