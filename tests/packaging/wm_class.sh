#!/usr/bin/env bash
# wm_class.sh PROGRAM DESKTOP-ENTRY: starts the program on a private X server and checks that
# its window's WM_CLASS class is the desktop entry's StartupWMClass, by which desktops tie
# the running window to its menu entry and icon.
set -uo pipefail
for tool in Xvfb xprop xdotool; do
    if ! command -v $tool >/dev/null; then
        echo "$tool is not installed; ./scripts/test installs it from scripts/packages/test.txt" >&2
        exit 1
    fi
done
want=$(sed -n 's/^StartupWMClass=//p' "$2")
if [[ -z $want ]]; then
    echo "$2 has no StartupWMClass" >&2
    exit 1
fi

tmp=$(mktemp -d)
xvfb=
program=
cleanup() {
    [[ -n $program ]] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [[ -s $tmp/display ]] && break
    sleep 0.1
done
if [[ ! -s $tmp/display ]]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=:$(cat "$tmp/display")
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$tmp LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY

"$1" 2>/dev/null &
program=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$program" 2>/dev/null | head -n 1)
if [[ -z $window ]]; then
    echo "no window of $1 appeared" >&2
    exit 1
fi
property=$(xprop -id "$window" WM_CLASS)
echo "$property"
# WM_CLASS(STRING) = "instance", "class"
got=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$property")
if [[ $got != "$want" ]]; then
    echo "the window's WM_CLASS class is \"$got\", the desktop entry's StartupWMClass \"$want\"" >&2
    exit 1
fi
