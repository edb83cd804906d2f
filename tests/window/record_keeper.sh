#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Records what the window sees of each window manager's answers to a maximise, a resize and a
# full-screen request (and, under i3, a tile): the size keeper's debug lines, written with
# QT_LOGGING_RULES, one file a window manager. The size keeper's test table is made from them.
# Usage: record_keeper.sh PROGRAM OUTPUT_FOLDER [WINDOW_MANAGER...]
set -uo pipefail
program=$1
out=$2
shift 2
mkdir -p "$out"
# shellcheck source=../xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"
export XDG_RUNTIME_DIR=$out/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
(($#)) || set -- openbox fluxbox icewm i3 xfwm4 metacity marco jwm awesome herbstluftwm matchbox twm

wm_command() {
    case $1 in
    openbox) echo "openbox --sm-disable" ;;
    i3) printf 'font pango:monospace 8\n' >"$out/i3.config"; echo "i3 -c $out/i3.config" ;;
    xfwm4) echo "env NO_AT_BRIDGE=1 dbus-run-session -- xfwm4 --compositor=off --sm-client-disable" ;;
    metacity | marco) echo "$1 --sm-disable" ;;
    matchbox) echo "matchbox-window-manager -use_titlebar yes" ;;
    twm) printf 'RandomPlacement\n' >"$out/twmrc"; echo "twm -f $out/twmrc" ;;
    *) echo "$1" ;;
    esac
}

trap stop_x EXIT
for wm in "$@"; do
    start_x "$out" || exit 1
    export DISPLAY=$X_DISPLAY
    mkdir -p "$out/$wm-home"
    : >"$out/$wm.log"
    read -ra command <<<"$(wm_command "$wm")"
    HOME=$out/$wm-home "${command[@]}" >"$out/$wm-wm.log" 2>&1 &
    X_WM_PID=$!
    X_PIDS+=("$X_WM_PID")
    sleep 1.5
    QT_LOGGING_RULES=dormivista.keeper.debug=true "$program" >/dev/null 2>>"$out/$wm.log" &
    pid=$!
    window=$(find_window 30 "$pid") || { echo "$wm: no window"; kill "$pid"; stop_x; continue; }
    sleep 1.5
    echo "# request maximise" >>"$out/$wm.log"
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    sleep 2.5
    echo "# request resize" >>"$out/$wm.log"
    xdotool windowsize "$window" 1000 700
    sleep 2.5
    echo "# request fullscreen" >>"$out/$wm.log"
    wmctrl -i -r "$window" -b add,fullscreen
    sleep 2.5
    echo "# request move" >>"$out/$wm.log"
    xdotool windowmove "$window" 100 100
    sleep 2.5
    if [[ $wm == i3 ]]; then
        echo "# request tile" >>"$out/$wm.log"
        i3-msg '[class="^Dormivista$"] floating disable' >/dev/null
        sleep 2.5
        echo "# request another tile" >>"$out/$wm.log"
        i3-msg 'split v; open' >/dev/null
        sleep 2.5
        echo "# request floating" >>"$out/$wm.log"
        i3-msg '[class="^Dormivista$"] floating enable' >/dev/null
        sleep 2.5
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null
    # Some window managers take their time over a TERM, or never end on one.
    # shellcheck disable=SC2046
    kill $(ps -o pid= --ppid "$X_WM_PID") 2>/dev/null
    kill "$X_WM_PID" 2>/dev/null
    wait_until 2 process_gone "$X_WM_PID"
    kill -9 "$X_WM_PID" 2>/dev/null
    stop_x
    echo "$wm: $(grep -c . "$out/$wm.log") lines"
done
