#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Traces the real program through a short exercise under a private Xvfb and checks from the
# trace that it writes nothing to the file system, starts no other program and opens no socket
# but its display connection.
#
# The run: the window idles for a second, the start button is clicked, the exercise ticks for
# three seconds, Esc ends it. The program gets an empty home, cache, config and data folder and
# a runtime folder of its own, as in a login session, so anything it would write shows up as an
# open for writing wherever it goes. The session bus address names a socket nobody listens on:
# Qt's accessibility bridge asks the session bus for a screen reader when the first window is
# shown, the program looks there for a running one of its own and, at the start, for the
# desktop's screen-saver service; that one local connection is allowed and reported, and the
# address keeps libdbus from starting a bus daemon of its own (its autolaunch) where a session
# has none.
#
# With "no-bus" the session has no bus address at all, as outside a desktop session: then
# nothing may connect to a bus or start one (libdbus would autolaunch a bus daemon through
# dbus-launch, which stays behind and writes under ~/.dbus). With "user-bus" there is no
# address either, but a bus listens in the runtime folder, as in a systemd user session: the
# accessibility bridge must reach it there.
#
# Usage: strace_run.sh PROGRAM OUTPUT_FOLDER [no-bus|user-bus]. Fails, naming the package,
# where strace, Xvfb, xdotool, ImageMagick's import or (for user-bus) dbus-daemon is missing:
# ./scripts/test installs them.
set -uo pipefail
program=$1
out=$2
bus_case=${3:-bus}

# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
mkdir -p "$out"/{home,cache,config,data,trace}
require_x_tools strace Xvfb xdotool xwininfo import || exit 1
load_layout || exit 1

tracer=
cleanup() {
    [[ -n $tracer ]] && kill "$tracer" 2>/dev/null
    stop_x
}
trap cleanup EXIT
start_x "$out" || exit 1

bus_socket="$out/bus"
bus_env=(DBUS_SESSION_BUS_ADDRESS="unix:path=$bus_socket")
if [[ $bus_case != bus ]]; then
    bus_env=()
fi
if [[ $bus_case == user-bus ]]; then
    bus_socket="$out/runtime/bus"
    start_session_bus "$bus_socket" "$out/bus.log" || { fail "the session bus starts"; exit 1; }
fi

# Every call that creates, changes or removes a name in the file system, opens a file, starts a
# program or makes a socket.
calls=open,openat,openat2,creat,truncate,mkdir,mkdirat,rename,renameat,renameat2,link,linkat
calls+=,symlink,symlinkat,unlink,unlinkat,socket,connect,bind,execve,execveat
# A sanitizer build's leak check cannot run under a tracer; its other checks still do.
env -i PATH=/usr/bin:/bin DISPLAY="$X_DISPLAY" HOME="$out/home" XDG_CACHE_HOME="$out/cache" \
    XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data" XDG_RUNTIME_DIR="$out/runtime" \
    "${bus_env[@]}" LC_ALL=C.UTF-8 TZ=UTC \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
    strace -f --seccomp-bpf -qq -e signal=none -ff -s 4096 -o "$out/trace/call" -e trace="$calls" \
    "$program" >"$out/program.out" 2>"$out/program.err" &
tracer=$!
# The program runs as the tracer's child: its window is found by that process.
traced_program() { traced=$(pgrep -P "$tracer" | head -1); [[ -n $traced ]]; }
traced=
wait_until 30 traced_program || { fail "the traced program did not start"; exit 1; }

if ! window=$(find_window 60 "$traced"); then
    fail "the window did not appear"
    exit 1
fi
DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window"
sleep 1
before=$(DISPLAY=$X_DISPLAY import -silent -window "$window" rgb:- | md5sum)
point_at "$window" "$BUTTON3_X" "$BUTTON3_Y"
DISPLAY=$X_DISPLAY xdotool click 1
sleep 3
after=$(DISPLAY=$X_DISPLAY import -silent -window "$window" rgb:- | md5sum)
[[ $before != "$after" ]] || fail "the start click changed nothing in the window"
DISPLAY=$X_DISPLAY xdotool key Escape

# strace ends with the program's exit code.
wait_exit "$tracer" 15
[[ $rc == running ]] || tracer=
[[ $rc == 0 ]] || fail "Esc did not end the program with exit code 0 (got $rc)"

# The checks read each call's first line: with -ff no call is split across lines.
display_socket="/tmp/.X11-unix/X${X_DISPLAY#:}"
writes=() sockets=() others=() programs=() display=0 bus=0
for file in "$out"/trace/call.*; do
    while IFS= read -r line; do
        [[ $line == "+++ "* || $line == "--- "* ]] && continue
        # A thread that the exit detached before strace had read a call of it (seen once, in the
        # sanitizer build under load): strace names nothing it could check.
        [[ $line == "???( <detached ...>" ]] && continue
        name=${line%%(*}
        case $name in
        open | openat | openat2)
            # The flags follow the path; a path that holds such a word cannot fool this.
            flags=${line#*\", }
            if [[ $flags =~ O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND ]]; then
                writes+=("$line")
            fi
            ;;
        mkdir | mkdirat)
            # Qt makes sure the runtime folder exists; one that is there already is left as is.
            [[ $line == *"= -1 EEXIST"* ]] || writes+=("$line")
            ;;
        creat | truncate | rename* | link* | symlink* | unlink*)
            writes+=("$line")
            ;;
        socket)
            [[ $line == "socket(AF_UNIX,"* ]] || sockets+=("$line")
            ;;
        connect)
            if [[ $line == *"sun_path=@\"$display_socket\""* ||
                $line == *"sun_path=\"$display_socket\""* ]]; then
                display=$((display + 1))
            elif [[ $line == *"sun_path=\"$bus_socket\""* ]]; then
                bus=$((bus + 1))
            else
                sockets+=("$line")
            fi
            ;;
        bind)
            sockets+=("$line")
            ;;
        execve | execveat)
            programs+=("$line")
            ;;
        *)
            others+=("$line")
            ;;
        esac
    done <"$file"
done

report() { # report WHAT LINES...
    local what=$1
    shift
    fail "$what:"
    printf '    %s\n' "$@"
}
((${#writes[@]} == 0)) || report "writes to the file system" "${writes[@]}"
((${#sockets[@]} == 0)) || report "sockets other than the display's" "${sockets[@]}"
# The first program is the one strace started.
((${#programs[@]} == 1)) || report "programs started" "${programs[@]}"
((display >= 1)) || fail "no connection to the display $display_socket"
[[ $bus_case == no-bus ]] && ((bus > 0)) && fail "without a bus address, a connection to a bus"
[[ $bus_case == user-bus ]] && ((bus == 0)) && fail "no connection to the user bus $bus_socket"
((${#others[@]} == 0)) || report "lines the check cannot read" "${others[@]}"

echo "display connections: $display; session bus connection attempts: $bus" \
    "(accessibility, one exercise a session, the screen saver's inhibition)"
echo "files opened for writing: ${#writes[@]}; other sockets: ${#sockets[@]}"
if [[ $bus_case == no-bus ]]; then
    left=$(find "$out/home" -mindepth 1 | head -5)
    [[ -z $left ]] || report "files left in the home folder" "$left"
fi
if ((failures > 0)); then
    echo "--- stderr of the program:"
    cat "$out/program.err"
fi
echo "$failures failed"
((failures == 0))
