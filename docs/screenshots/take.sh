#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Takes the screenshots of the README: the idle window, the help page and a stimulus tick,
# each of the whole window with its frame, under a private Xvfb with openbox.
# Usage: docs/screenshots/take.sh [--dpi N] [PROGRAM]   (default: 96, build/app/dormivista)
# At another density than 96 dpi the files are named idle-N.png, help-N.png, stimulus-N.png.
# The places it clicks come from layout.sh of the program's build, or the file DORMIVISTA_LAYOUT
# names; at another density they are scaled to it.
# Needs the packages of scripts/packages/test.txt.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dpi=96
if [[ ${1:-} == --dpi ]]; then
    dpi=$2
    shift 2
fi
suffix=
[[ $dpi != 96 ]] && suffix=-$dpi
# A length of the window at 96 dpi, in the screen's pixels at this density.
scaled() { echo $((($1 * dpi + 48) / 96)); }
program=${1:-$here/../../build/app/dormivista}
scratch=$(mktemp -d)
# shellcheck source=../../tests/xsession.sh
source "$here/../../tests/xsession.sh"
# The places of the window's elements, from the build the program comes from.
load_layout "${DORMIVISTA_LAYOUT:-$(dirname "$program")/../layout.sh}"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; stop_x; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_FONT_DPI
export XDG_RUNTIME_DIR=$scratch LC_ALL=C.UTF-8
require_x_tools xdotool xprop xwininfo import convert xrdb

start_x "$scratch" with-wm size=1920x1080 dpi="$dpi"
export DISPLAY=$X_DISPLAY
"$program" 2>/dev/null &
pids+=($!)
window=$(find_window 60 "${pids[-1]}")
sleep 1.5
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
    sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p')
x=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
frame=$(($(scaled "$FORM1_WIDTH") + left + right))x$(($(scaled "$FORM1_HEIGHT") + top + bottom))+$((x - left))+$((y - top))
take_shot() { import -window root -crop "$frame" +repage "$1"; }
# Pure red and blue pixels of a picture.
stimulus() {
    convert "$1" -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' "$scratch/r.png"
    convert "$1" -fill black +opaque '#0000ff' -fill white -opaque '#0000ff' "$scratch/b.png"
    convert "$scratch/r.png" "$scratch/b.png" -compose lighten -composite \
        -format '%[fx:round(mean*w*h)]' info:
}

take_shot "$here/idle$suffix.png"
xdotool mousemove $((x + $(scaled "$TAB2_X"))) $((y + $(scaled "$TAB2_Y"))) click 1
sleep 0.3
take_shot "$here/help$suffix.png"
xdotool mousemove $((x + $(scaled "$TAB1_X"))) $((y + $(scaled "$TAB1_Y"))) click 1
sleep 0.3
xdotool mousemove $((x + $(scaled "$BUTTON3_X"))) $((y + $(scaled "$BUTTON3_Y"))) click 1
# Of several ticks, keep one that shows a phrase beside the flicker picture.
best=0
for i in $(seq 12); do
    sleep 0.11
    take_shot "$scratch/tick-$i.png"
    count=$(stimulus "$scratch/tick-$i.png")
    if ((count > best)); then best=$count; cp "$scratch/tick-$i.png" "$here/stimulus$suffix.png"; fi
done
xdotool key Escape
echo "screenshots in $here"
