#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the program in a headless Wayland session of the named compositor, as an X11 client of
# its XWayland, and checks it from outside: mutter and kwin keep it above other windows and
# centred, the start button starts the stimulus, Esc ends it with 0, and nothing is said;
# under weston, whose X11 window manager has no "above" state, the program says so in one line.
# Each session has a runtime folder and a session bus of its own.
# Usage: session_test.sh mutter|kwin|weston PROGRAM OUTPUT_FOLDER
# Exits 77 (SKIP) only where the compositor cannot run in this sandbox at all.
set -uo pipefail
session=$1
program=$2
out=$3
rm -rf "$out"
mkdir -p "$out"

failures=0
pass() { echo "PASS: $session: $*"; }
fail() { echo "FAIL: $session: $*"; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
skip() { echo "SKIP: $session: $*"; exit 77; }

readonly SCREEN_W=1280 SCREEN_H=1024
# shellcheck source=../xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"
load_layout || exit 1
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI WAYLAND_DISPLAY DISPLAY
compositor_tool() {
    case $session in
    mutter) echo mutter ;;
    kwin) echo kwin_wayland ;;
    weston) echo weston ;;
    esac
}
missing=0
for tool in "$(compositor_tool)" Xwayland dbus-daemon xdotool xprop xwininfo xmessage import convert; do
    command -v "$tool" >/dev/null && continue
    case $tool in
    kwin_wayland) package='kwin-wayland' ;;
    Xwayland) package=xwayland ;;
    xprop | xwininfo | xmessage) package=x11-utils ;;
    import | convert) package=imagemagick ;;
    *) package=$tool ;;
    esac
    echo "FAIL: $session: $tool is missing: install the Debian package $package" \
        "(./scripts/test installs it from scripts/packages/)"
    missing=1
done
((missing == 0)) || exit 1

export XDG_RUNTIME_DIR=$out/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export HOME=$out/home XDG_CONFIG_HOME=$out/home/.config
mkdir -p "$XDG_CONFIG_HOME"

pids=()
bus_pid=
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        wait_until 2 process_gone "$pid"
        kill -9 "$pid" 2>/dev/null
    done
    [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 \
    3>"$out/bus.address" 4>"$out/bus.pid" || { fail "a session bus starts"; exit 1; }
bus_pid=$(tr -d '\n' <"$out/bus.pid")
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$out/bus.address")
export DBUS_SESSION_BUS_ADDRESS

# The session's first client writes the X display it was given, its authority file and its
# own process, and stays, so that the session lasts until the test ends it.
cat >"$out/client.sh" <<'CLIENT'
#!/bin/sh
here=$(dirname "$0")
printf '%s\n%s\n%s\n' "$DISPLAY" "${XAUTHORITY:-}" "$$" >"$here/display.new" &&
    mv "$here/display.new" "$here/display"
exec sleep 600
CLIENT
chmod +x "$out/client.sh"
socket=wayland-test-$session

case $session in
mutter)
    mutter --headless --wayland --virtual-monitor ${SCREEN_W}x$SCREEN_H \
        --wayland-display="$socket" -- "$out/client.sh" >"$out/compositor.log" 2>&1 &
    pids+=($!)
    ;;
kwin)
    kwin=kwin_wayland
    # Debian's kwin_wayland carries a file capability (to raise its resource limits) that a
    # sandbox without that capability refuses to execute; a copy without it runs, and must keep
    # the name, for kwin loads its own Qt platform only in a program of that name.
    if ! kwin_wayland --help >/dev/null 2>&1; then
        mkdir -p "$out/bin"
        cp "$(command -v kwin_wayland)" "$out/bin/kwin_wayland"
        kwin=$out/bin/kwin_wayland
        echo "note: kwin_wayland cannot be executed here ($(getcap "$(command -v kwin_wayland)" 2>/dev/null)); using a copy without its file capabilities"
    fi
    "$kwin" --virtual --xwayland --width $SCREEN_W --height $SCREEN_H --socket "$socket" \
        --exit-with-session "$out/client.sh" >"$out/compositor.log" 2>&1 &
    pids+=($!)
    ;;
weston)
    weston --backend=headless-backend.so --xwayland --socket="$socket" --width=$SCREEN_W \
        --height=$SCREEN_H --idle-time=0 >"$out/compositor.log" 2>&1 &
    pids+=($!)
    # weston runs no client of its own: its XWayland listens on the display it logs.
    weston_display() {
        local display
        display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$out/compositor.log")
        [[ -n $display ]] && { echo "$display" >"$out/display"; return 0; }
        kill -0 "${pids[0]}" 2>/dev/null || return "$WAIT_NEVER"
        return 1
    }
    wait_until 10 weston_display
    ;;
*)
    echo "usage: session_test.sh mutter|kwin|weston PROGRAM OUTPUT_FOLDER" >&2
    exit 2
    ;;
esac

wait_until 20 file_or_gone "$out/display" "${pids[0]}"
if [[ ! -s $out/display ]]; then
    kill -0 "${pids[0]}" 2>/dev/null && fail "the session starts within 20 s" && exit 1
    skip "the compositor cannot run in this sandbox: $(grep -v '^\s*$' "$out/compositor.log" | tail -1)"
fi
X_DISPLAY=$(sed -n 1p "$out/display")
export DISPLAY=$X_DISPLAY WAYLAND_DISPLAY=$socket
# mutter's XWayland admits the clients of the authority file it gives its own.
authority=$(sed -n 2p "$out/display")
[[ -n $authority ]] && export XAUTHORITY=$authority
# A compositor leaves its client running when it ends.
client_pid=$(sed -n 3p "$out/display")
[[ -n $client_pid ]] && pids+=("$client_pid")
# XWayland answers once it has started, and its window manager once it has announced itself.
wait_until 20 wm_announced "${pids[0]}"
check "XWayland's screen is ${SCREEN_W}x$SCREEN_H" \
    bash -c "xwininfo -root | grep -q 'geometry ${SCREEN_W}x$SCREEN_H'"

"$program" >"$out/program.out" 2>"$out/program.err" &
program_pid=$!
pids+=("$program_pid")
window=$(find_window 60 "$program_pid") || { fail "the window appears"; exit 1; }

# Sets x and y to the client area's place, w and h to its size, and left, right, top and
# bottom to the frame's extents (none where the compositor draws no frame).
read_place() {
    local info
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p')
    left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
    info=$(xwininfo -id "$window" 2>/dev/null)
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
}
centred() {
    local want_x=$(((SCREEN_W - (w + left + right)) / 2 + left))
    local want_y=$(((SCREEN_H - (h + top + bottom)) / 2 + top))
    ((x - want_x <= 1 && want_x - x <= 1 && y - want_y <= 1 && want_y - y <= 1))
}

if [[ $session == weston ]]; then
    # weston's window manager has no state above others for X11 windows: one line says so.
    wait_until 5 file_or_gone "$out/program.err" "$program_pid"
    check "one line on stderr ($(head -c 300 "$out/program.err"))" \
        test "$(wc -l <"$out/program.err")" -eq 1
    check "the line says the window cannot be kept above others" \
        grep -q 'cannot keep the window above other windows' "$out/program.err"
else
    placed=1
    placed_now() { read_place; [[ -n $x && -n $w ]] && centred; }
    wait_until 15 placed_now && placed=0
    check "the frame is centred (client ${w}x$h at $x,$y, frame $left,$right,$top,$bottom)" \
        test "$placed" -eq 0
    check "the window is ${FORM1_WIDTH}x$FORM1_HEIGHT (got ${w}x$h)" \
        test "${w}x$h" = "${FORM1_WIDTH}x$FORM1_HEIGHT"
    check "the window stays on top (its state has _NET_WM_STATE_ABOVE)" \
        bash -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
    # Another window, made active, stays below it.
    xmessage -geometry 600x400+340+312 "another window" >/dev/null 2>&1 &
    other_pid=$!
    pids+=("$other_pid")
    other=
    other_shown() { other=$(xdotool search --onlyvisible --class '^Xmessage$' 2>/dev/null | head -1); [[ -n $other ]]; }
    wait_until 5 other_shown
    [[ -n $other ]] && xdotool windowactivate "$other" 2>/dev/null
    sleep 0.5
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    top_window=$(awk '{print $NF}' <<<"$stacking")
    check "an active window opened later lies below it (stacking: $stacking)" \
        test -n "$other" -a "$((top_window))" = "$((window))"
    kill "$other_pid" 2>/dev/null

    # The start: the flicker picture shows in the window.
    read_place
    xdotool mousemove $((x + BUTTON3_X)) $((y + BUTTON3_Y)) click 1
    # Shots for up to 15 s, until one shows the flicker picture.
    seen=0 shot=0
    flicker_shown() {
        local stimulus
        shot=$((shot + 1))
        sleep 0.07
        import -window "$window" "$out/running-$shot.png" 2>/dev/null || return 1
        stimulus=$(convert "$out/running-$shot.png" \
            -crop 60x120+$((TABSHEET1_LEFT + 340))+$((TABSHEET1_TOP + 120)) +repage \
            -fx '(r>0.99&&g<0.01&&b<0.01)||(b>0.99&&r<0.01&&g<0.01)' \
            -format '%[fx:round(mean*w*h)]' info: 2>/dev/null)
        [[ ${stimulus:-0} -gt 3600 ]] && seen=$shot
    }
    wait_until 15 flicker_shown
    check "the start button starts the stimulus (shot $seen)" test "$seen" -gt 0
    check "nothing on stderr ($(head -c 300 "$out/program.err"))" test ! -s "$out/program.err"
fi

# shellcheck disable=SC2154 # rc is set by wait_exit
if [[ $session == weston ]]; then
    # Headless weston has no seat, so its XWayland has no keyboard focus to give: the program
    # is ended by its signal, with the shell's 128 + 15, and has nothing more to say.
    kill -TERM "$program_pid"
    wait_exit "$program_pid" 5
    check "SIGTERM ends it with 143 (got $rc)" test "$rc" = 143
    check "still one line on stderr" test "$(wc -l <"$out/program.err")" -eq 1
else
    xdotool windowactivate "$window" 2>/dev/null
    sleep 0.2
    xdotool key Escape
    wait_exit "$program_pid" 5
    check "Esc ends it with 0 (got $rc)" test "$rc" = 0
fi
check "nothing on stdout" test ! -s "$out/program.out"

echo "$failures failed"
[[ $failures -eq 0 ]]
