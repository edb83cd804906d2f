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
#   xscreensaver_helper
#                  xscreensaver 6 with its D-Bus helper (xscreensaver-systemd, started by
#                  xscreensaver itself), on a session bus and a system bus of the test's own,
#                  logind's part played by a stand-in (LOGIN_STANDIN). The helper must log the
#                  program's inhibit; blanked as above, its own deactivate (every 50 s) must
#                  unblank it; after Esc it must log the program's uninhibit, and xscreensaver
#                  stays blanked.
#   gnome          gnome-session 43 (its built-in start, no components, on a session bus and a
#                  system bus of the test's own): its idle inhibited while the exercise runs,
#                  and nothing else (logout, switching users, suspend); free again after Esc.
#                  GNOME's blanking itself is gnome-shell's, which does not run here: it blanks
#                  on the session's idle, which the inhibit holds off.
#   mate           mate-session 1.26 with mate-screensaver on a session bus of its own, the
#                  session idle after a minute (its shortest): the screen stays unblanked for
#                  75 s of the exercise and blanks within 75 s after Esc.
#
# Before Esc the test waits until no client holds the keyboard (KEYBOARD_FREE): a key pressed
# while xscreensaver still holds it goes to xscreensaver.
#
# Usage: desktop_savers.sh PROGRAM OUTPUT_FOLDER CASE [KEYBOARD_FREE [LOGIN_STANDIN]]
set -uo pipefail
program=$1
out=$2
case=$3
keyboard_free=${4:-}
login_standin=${5:-}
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
    if [[ -n $keyboard_free ]] && ! wait_until 10 env DISPLAY="$X_DISPLAY" "$keyboard_free"; then
        fail "$case: the keyboard stays grabbed: $(DISPLAY=$X_DISPLAY xdpyinfo 2>/dev/null | grep focus)"
    fi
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

# xscreensaver at its shortest timeout, blanking only, no lock (the test runs as any user), on
# the environment given; returns once it can be seen unblanked, blanked when asked, and
# unblanked again.
start_xscreensaver() { # start_xscreensaver [VAR=VALUE...]
    local home=$out/home
    mkdir -p "$home"
    printf '%s\n' 'timeout: 0:01:00' 'mode: blank' 'lock: False' 'fade: False' 'unfade: False' \
        'splash: False' >"$home/.xscreensaver"
    xs_env=(env HOME="$home" DISPLAY="$X_DISPLAY" "$@")
    "${xs_env[@]}" xscreensaver -no-splash -verbose >"$out/xscreensaver.log" 2>&1 &
    helpers+=($!)
    wait_until 20 unblanked || { fail "$case: xscreensaver did not start"; cat "$out/xscreensaver.log"; return 1; }
    command_xs -activate
    if wait_until 20 blanked; then pass "$case: xscreensaver blanks"; else fail "$case: xscreensaver cannot be seen to blank"; return 1; fi
    command_xs -deactivate
    wait_until 10 unblanked || { fail "$case: xscreensaver stays blanked"; return 1; }
}
# The whole answer is read first: grep -q would end the command early, and pipefail fail.
query() { state=$("${xs_env[@]}" xscreensaver-command -time 2>/dev/null); }
blanked() { query && [[ $state == *' blanked since'* ]]; }
unblanked() { query && [[ $state == *'non-blanked since'* ]]; }
command_xs() { "${xs_env[@]}" xscreensaver-command "$1" >/dev/null 2>&1; }
logged() { grep -qF -- "$1" "$out/xscreensaver.log"; }

# Blanked during the exercise, xscreensaver must be unblanked within the seconds given; after
# Esc it stays blanked.
held_while_running() { # held_while_running SECONDS
    command_xs -activate
    wait_until 20 blanked || fail "$case: xscreensaver did not blank during the exercise"
    if wait_until "$1" unblanked; then
        pass "$case: xscreensaver was unblanked during the exercise"
    else
        fail "$case: xscreensaver stayed blanked during the exercise"
    fi
}
stays_blanked_after_esc() {
    command_xs -activate
    wait_until 20 blanked || fail "$case: xscreensaver did not blank after Esc"
    if holds_for 15 blanked; then
        pass "$case: after Esc xscreensaver stays blanked for 15 s ($looks looks)"
    else
        fail "$case: xscreensaver unblanked after Esc with no input"
    fi
}

xscreensaver_case() {
    require_x_tools Xvfb xdotool xwininfo xdpyinfo xscreensaver xscreensaver-command || return
    start_x "$out" || return
    start_xscreensaver || return
    start_program HOME="$out/home" || return
    start_exercise
    sleep 1
    # The program's deactivate comes at least every 10 s; the rest is room for a busy machine.
    held_while_running 25
    end_with_esc
    stays_blanked_after_esc
}

xscreensaver_helper_case() {
    require_x_tools Xvfb xdotool xwininfo xdpyinfo xscreensaver xscreensaver-command dbus-daemon || return
    [[ -x /usr/libexec/xscreensaver/xscreensaver-systemd ]] ||
        { fail "$case: xscreensaver-systemd is missing (Debian package xscreensaver)"; return; }
    start_x "$out" || return
    start_session_bus "$out/bus" "$out/bus.log" || return
    start_session_bus "$out/system" "$out/system.log" || return
    local buses=(DBUS_SESSION_BUS_ADDRESS="unix:path=$out/bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$out/system")
    env "${buses[@]}" "$login_standin" >"$out/login.log" 2>&1 &
    helpers+=($!)
    wait_until 10 grep -q holding "$out/login.log" || { fail "$case: the logind stand-in did not start"; cat "$out/login.log"; return; }
    start_xscreensaver "${buses[@]}" || return
    wait_until 20 logged 'registered as "org.freedesktop.ScreenSaver"' ||
        { fail "$case: xscreensaver's helper did not take org.freedesktop.ScreenSaver"; cat "$out/xscreensaver.log"; return; }

    start_program HOME="$out/home" "${buses[@]}" || return
    start_exercise
    if wait_until 10 logged 'inhibited by "Dormivista"'; then
        pass "$case: xscreensaver's helper took the program's inhibit"
    else
        fail "$case: xscreensaver's helper was not asked"
    fi
    # The helper's deactivate comes every 50 s; the rest is room for a busy machine.
    held_while_running 80
    end_with_esc
    if wait_until 10 logged 'uninhibited by "Dormivista"'; then
        pass "$case: the program's inhibit was released at Esc"
    else
        fail "$case: the helper did not hear the inhibit released"
        cat "$out/xscreensaver.log"
    fi
    stays_blanked_after_esc
}

gnome_case() {
    require_x_tools Xvfb xdotool xwininfo dbus-daemon dbus-send || return
    local session_binary=/usr/libexec/gnome-session-binary
    [[ -x $session_binary ]] || { fail "$case: gnome-session is missing (Debian package gnome-session-bin)"; return; }
    # A session with no components, and no autostart entries from the machine.
    mkdir -p "$out/data/gnome-session/sessions" "$out/xdg" "$out/home"
    printf '%s\n' '[GNOME Session]' 'Name=Dormivista test' 'RequiredComponents=' \
        >"$out/data/gnome-session/sessions/dormivista-test.session"
    start_x "$out" || return
    start_session_bus "$out/bus" "$out/bus.log" || return
    start_session_bus "$out/system" "$out/system.log" || return
    local bus=DBUS_SESSION_BUS_ADDRESS="unix:path=$out/bus"
    env HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_CONFIG_DIRS="$out/xdg" \
        XDG_DATA_DIRS="$out/data:/usr/share" GSETTINGS_BACKEND=memory "$bus" \
        DBUS_SYSTEM_BUS_ADDRESS="unix:path=$out/system" DISPLAY="$X_DISPLAY" \
        "$session_binary" --builtin --session=dormivista-test >"$out/gnome-session.log" 2>&1 &
    helpers+=($!)
    # IsInhibited FLAGS, its answer's last word kept (or the error): the whole answer is read
    # first, as above.
    is_inhibited() { # is_inhibited FLAGS true|false
        state=$(env "$bus" dbus-send --session --print-reply --dest=org.gnome.SessionManager \
            /org/gnome/SessionManager org.gnome.SessionManager.IsInhibited "uint32:$1" 2>&1)
        local answer=$?
        [[ $answer == 0 ]] && state=${state##* }
        [[ $answer == 0 && $state == "$2" ]]
    }
    wait_until 30 is_inhibited 8 false ||
        { fail "$case: gnome-session did not start: $state"; cat "$out/gnome-session.log"; return; }

    start_program HOME="$out/home" "$bus" || return
    start_exercise
    if wait_until 10 is_inhibited 8 true; then
        pass "$case: gnome-session's idle is inhibited during the exercise"
    else
        fail "$case: gnome-session's idle is not inhibited: $state"
    fi
    # Logout (1), switching users (2), suspend (4): none is the program's to hold.
    if is_inhibited 7 false; then
        pass "$case: nothing but the idle is inhibited"
    else
        fail "$case: the program inhibits more than the idle: $state"
    fi
    end_with_esc
    if wait_until 10 is_inhibited 8 false; then
        pass "$case: after Esc gnome-session's idle is free"
    else
        fail "$case: after Esc gnome-session's idle stays inhibited"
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
xscreensaver_helper) xscreensaver_helper_case ;;
gnome) gnome_case ;;
mate) mate_case ;;
*) echo "unknown case $case" >&2; exit 2 ;;
esac
stop_x
echo "$failures failed"
((failures == 0))
