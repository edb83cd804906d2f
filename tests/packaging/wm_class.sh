#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# wm_class.sh PROGRAM DESKTOP-ENTRY: starts the program on a private X server and checks that
# its window's WM_CLASS class is the desktop entry's StartupWMClass, by which desktops tie
# the running window to its menu entry and icon.
set -uo pipefail
# shellcheck source=../xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"
require_x_tools Xvfb xprop xdotool || exit 1
want=$(sed -n 's/^StartupWMClass=//p' "$2")
if [[ -z $want ]]; then
    echo "$2 has no StartupWMClass" >&2
    exit 1
fi

tmp=$(mktemp -d)
program=
cleanup() {
    [[ -n $program ]] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
    stop_x
    rm -rf "$tmp"
}
trap cleanup EXIT

start_x "$tmp" size=1024x768 || exit 1
export DISPLAY=$X_DISPLAY
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$tmp LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

"$1" 2>/dev/null &
program=$!
window=$(xdotool search --sync --onlyvisible --pid "$program" 2>/dev/null | head -n 1)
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
