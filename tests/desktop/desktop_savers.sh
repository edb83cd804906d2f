#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The desktops' own screen savers held off while the exercise runs, as a user who leaves the
# machine alone meets them, and blanking again after Esc; each case on a private Xvfb, with
# the real saver at its shortest idle time:
#
#   xscreensaver   xscreensaver 6 without its D-Bus helper, on a session without a bus. Its
#                  shortest timeout is a minute; rather than wait for it, the test blanks it
#                  (`xscreensaver-command -activate`, as its timeout would) and the program's
#                  deactivate, repeated within that minute, must unblank it; after Esc it stays
#                  blanked.
#   mate           mate-session 1.26 with mate-screensaver on a session bus of its own, the
#                  session idle after a minute (its shortest): the screen stays unblanked for
#                  75 s of the exercise and blanks within 75 s after Esc.
#
# Usage: desktop_savers.sh PROGRAM OUTPUT_FOLDER CASE
set -uo pipefail
program=$1
out=$2
case=$3
# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
load_layout || exit 1

pid=
helpers=()
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    local helper
    for helper in "${helpers[@]}"; do kill "$helper" 2>/dev/null; done
    stop_x
}
trap cleanup EXIT

# The program on the private display, with the environment given before it.
start_program() { # start_program [VAR=VALUE...]
    env --default-signal -u DBUS_SESSION_BUS_ADDRESS DISPLAY="$X_DISPLAY" "$@" \
        "$program" >"$out/program.out" 2>"$out/program.err" &
    pid=$!
    window=$(find_window 60 "$pid") || { fail "$case: the window did not appear"; return 1; }
}
start_exercise() {
    point_at "$window" "$BUTTON3_X" "$BUTTON3_Y"
    DISPLAY=$X_DISPLAY xdotool click 1
}
end_with_esc() {
    DISPLAY=$X_DISPLAY xdotool key Escape
    wait_exit "$pid" 20
    [[ $rc == running ]] && kill "$pid" 2>/dev/null
    pid=
    if [[ $rc == 0 ]]; then pass "$case: Esc ends with exit code 0"; else fail "$case: exit code $rc"; fi
    if [[ -s $out/program.err ]]; then
        fail "$case: the program wrote to stderr:"
        cat "$out/program.err"
    fi
}
# Fails as soon as the check does within the given seconds; counts the looks.
looks=0
holds_for() { # holds_for SECONDS COMMAND...
    local end=$(($(now_us) + $1 * 1000000))
    shift
    looks=0
    while (($(now_us) < end)); do
        "$@" || return 1
        looks=$((looks + 1))
        sleep 0.5
    done
}

xscreensaver_case() {
    require_x_tools Xvfb xdotool xwininfo xscreensaver xscreensaver-command || return
    local home=$out/home
    mkdir -p "$home"
    # Its shortest timeout, blanking only, no lock (the test runs as any user).
    printf '%s\n' 'timeout: 0:01:00' 'mode: blank' 'lock: False' 'fade: False' 'unfade: False' \
        'splash: False' >"$home/.xscreensaver"
    start_x "$out" || return
    HOME=$home DISPLAY=$X_DISPLAY xscreensaver -no-splash >"$out/xscreensaver.log" 2>&1 &
    helpers+=($!)
    # The whole answer is read first: grep -q would end the command early, and pipefail fail.
    query() { state=$(HOME=$home DISPLAY=$X_DISPLAY xscreensaver-command -time 2>/dev/null); }
    blanked() { query && [[ $state == *' blanked since'* ]]; }
    unblanked() { query && [[ $state == *'non-blanked since'* ]]; }
    wait_until 20 unblanked || { fail "$case: xscreensaver did not start"; cat "$out/xscreensaver.log"; return; }
    command_xs() { HOME=$home DISPLAY=$X_DISPLAY xscreensaver-command "$1" >/dev/null 2>&1; }
    command_xs -activate
    if wait_until 20 blanked; then pass "$case: xscreensaver blanks"; else fail "$case: xscreensaver cannot be seen to blank"; return; fi
    command_xs -deactivate
    wait_until 10 unblanked || { fail "$case: xscreensaver stays blanked"; return; }

    start_program HOME="$home" || return
    start_exercise
    sleep 1
    command_xs -activate
    wait_until 20 blanked || fail "$case: xscreensaver did not blank during the exercise"
    # The program's deactivate comes at least every 10 s; the rest is room for a busy machine.
    if wait_until 25 unblanked; then
        pass "$case: the program unblanked xscreensaver during the exercise"
    else
        fail "$case: xscreensaver stayed blanked during the exercise"
    fi
    end_with_esc
    command_xs -activate
    wait_until 20 blanked || fail "$case: xscreensaver did not blank after Esc"
    if holds_for 15 blanked; then
        pass "$case: after Esc xscreensaver stays blanked for 15 s ($looks looks)"
    else
        fail "$case: xscreensaver unblanked after Esc with no input"
    fi
}

mate_case() {
    require_x_tools Xvfb xdotool xwininfo mate-session mate-screensaver-command || return
    local home=$out/home
    # The session idle after a minute, its shortest; the saver blanks without a lock.
    mkdir -p "$home/.config/glib-2.0/settings"
    printf '%s\n' '[org/mate/desktop/session]' 'idle-delay=1' '' '[org/mate/screensaver]' \
        'lock-enabled=false' >"$home/.config/glib-2.0/settings/keyfile"
    start_x "$out" || return
    start_session_bus "$out/bus" "$out/bus.log" || return
    local mate=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" GSETTINGS_BACKEND=keyfile
        DBUS_SESSION_BUS_ADDRESS="unix:path=$out/bus" DISPLAY="$X_DISPLAY")
    "${mate[@]}" mate-session >"$out/mate-session.log" 2>&1 &
    helpers+=($!)
    # The whole answer is read first: grep -q would end the command early, and pipefail fail.
    query() { state=$("${mate[@]}" mate-screensaver-command --query 2>/dev/null); }
    active() { query && [[ $state == *'is active'* ]]; }
    inactive() { query && [[ $state == *'is inactive'* ]]; }
    wait_until 30 inactive || { fail "$case: mate-screensaver did not start"; cat "$out/mate-session.log"; return; }

    start_program HOME="$home" DBUS_SESSION_BUS_ADDRESS="unix:path=$out/bus" || return
    start_exercise
    if holds_for 75 inactive; then
        pass "$case: the screen stays unblanked for 75 s of the exercise ($looks looks)"
    else
        fail "$case: mate-screensaver blanked $((looks / 2)) s into the exercise: $state"
    fi
    end_with_esc
    if wait_until 75 active; then
        pass "$case: after Esc mate-screensaver blanks"
    else
        fail "$case: after Esc mate-screensaver stayed off for 75 s"
    fi
}

case $case in
xscreensaver) xscreensaver_case ;;
mate) mate_case ;;
*) echo "unknown case $case" >&2; exit 2 ;;
esac
stop_x
echo "$failures failed"
((failures == 0))
