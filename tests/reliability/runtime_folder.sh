#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Nothing is left behind whatever XDG_RUNTIME_DIR is: unset, a file, a link, a folder open to everyone,
# another user's folder, a folder that does not exist, or (where this machine lets the test
# mount one) a full tmpfs for the temporary folder. Qt 6 would create the folder named, or
# $TMPDIR/runtime-$USER, and leave it; the program hands Qt a private folder and removes it at
# its end, by Esc and by every signal whose default action ends it. Each run also prints nothing on stderr.
#
# Usage: runtime_folder.sh PROGRAM OUTPUT_FOLDER. Fails, naming the package, where Xvfb or
# xdotool is missing.
set -uo pipefail
program=$1
out=$2

# shellcheck source=../prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../prologue.sh"
prepare_output "$out"
require_x_tools Xvfb xdotool || exit 1
runs=0
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    stop_x
}
trap cleanup EXIT
start_x "$out" || exit 1

# Runs the program with the given runtime folder (or none) and a temporary folder of its own,
# ends it the given way, and checks that both are as before.
# Usage: one_run WHAT RUNTIME|unset TMPDIR END (esc or a signal's name) EXPECTED_CODE
one_run() {
    local what=$1 runtime=$2 tmp=$3 end=$4 expected=$5 settings=() before window
    runs=$((runs + 1))
    if [[ $runtime == unset ]]; then settings=(-u XDG_RUNTIME_DIR); else settings=(XDG_RUNTIME_DIR="$runtime"); fi
    before=$(ls -A "$tmp")
    # A program started in the background of a script ignores SIGINT; a terminal's Ctrl+C
    # finds it at its default, as here.
    # The sanitizer build's run-time takes the signals of a faulting access for its own
    # reports; here they are sent from outside, and the program's own handling is what counts.
    env --default-signal "${settings[@]}" TMPDIR="$tmp" DISPLAY="$X_DISPLAY" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0" \
        "$program" >"$out/program.out" 2>"$out/program.err" &
    pid=$!
    if ! window=$(find_window 60 "$pid"); then
        fail "$what: the window did not appear ($(head -c 300 "$out/program.err"))"
        kill "$pid" 2>/dev/null
        pid=
        return
    fi
    case $end in
    esc) DISPLAY=$X_DISPLAY xdotool windowfocus --sync "$window" key Escape ;;
    *) kill -s "$end" "$pid" ;;
    esac
    wait_exit "$pid" 30
    [[ $rc == running ]] && kill -9 "$pid"
    pid=
    check "$what, ended by $end: exit code $expected (got $rc)" test "$rc" = "$expected"
    check "$what, ended by $end: the temporary folder is as before ($(ls -A "$tmp" | tr '\n' ' '))" \
        test "$(ls -A "$tmp")" = "$before"
    if [[ $runtime != unset && ! -e $runtime.kept ]]; then
        check "$what: no folder made where XDG_RUNTIME_DIR points" test ! -e "$runtime"
    fi
    check "$what: nothing on stderr ($(head -c 300 "$out/program.err" | tr '\n' ' '))" \
        test ! -s "$out/program.err"
}

mkdir -p "$out/tmp"
chmod 1777 "$out/tmp"
tmp=$out/tmp
touch "$out/a-file" "$out/a-file.kept"
mkdir -p "$out/open" && chmod 0777 "$out/open" && touch "$out/open.kept"
one_run "XDG_RUNTIME_DIR unset" unset "$tmp" esc 0
one_run "XDG_RUNTIME_DIR unset" unset "$tmp" TERM 143
one_run "XDG_RUNTIME_DIR a file" "$out/a-file" "$tmp" esc 0
one_run "XDG_RUNTIME_DIR a folder open to everyone" "$out/open" "$tmp" HUP 129
one_run "XDG_RUNTIME_DIR missing" "$out/missing" "$tmp" esc 0
one_run "XDG_RUNTIME_DIR missing" "$out/missing" "$tmp" INT 130
# Every signal whose default action ends the process, with the exit code it gives: those that
# end it quietly, and those that end it with a core dump (none is written: ulimit -c 0).
ulimit -c 0
for ending in USR1:138 USR2:140 ALRM:142 ABRT:134 PIPE:141 VTALRM:154 PROF:155 \
    QUIT:131 ILL:132 TRAP:133 BUS:135 FPE:136 SEGV:139 XCPU:152 XFSZ:153 SYS:159 IO:157 \
    PWR:158 STKFLT:144; do
    one_run "XDG_RUNTIME_DIR unset" unset "$tmp" "${ending%:*}" "${ending#*:}"
done
# A link to the user's own 0700 folder: Qt refuses links and would make a folder of its own.
mkdir -p "$out/real" && chmod 0700 "$out/real" && ln -sfn "$out/real" "$out/link"
touch "$out/link.kept"
one_run "XDG_RUNTIME_DIR a link to a sound folder" "$out/link" "$tmp" esc 0
if [[ $(id -u) == 0 ]] && id nobody >/dev/null 2>&1; then
    mkdir -p "$out/others" && chmod 0700 "$out/others" && chown nobody "$out/others"
    touch "$out/others.kept"
    one_run "XDG_RUNTIME_DIR another user's folder" "$out/others" "$tmp" TERM 143
else
    echo "NOTE: not root, so no folder of another user can be made: that case is left out"
fi
# Qt's own fallback where it is there already and sound is used as it is, and stays.
mkdir -p "$tmp/runtime-$(id -un)" && chmod 0700 "$tmp/runtime-$(id -un)"
one_run "Qt's fallback there already" unset "$tmp" esc 0
check "Qt's fallback there already: it stays" test -d "$tmp/runtime-$(id -un)"
rmdir "$tmp/runtime-$(id -un)"

# A full tmpfs as the temporary folder, in a mount namespace of this test's own.
full=$out/full
mkdir -p "$full"
if unshare -m true 2>/dev/null; then
    runs=$((runs + 1))
    unshare -m bash -c '
        set -u
        mount -t tmpfs -o size=64k,nr_inodes=4 tmpfs "$1" || exit 3
        head -c 1M /dev/zero >"$1/fill" 2>/dev/null
        for i in 1 2 3 4; do mkdir "$1/d$i" 2>/dev/null; done
        before=$(ls -A "$1")
        env -u XDG_RUNTIME_DIR TMPDIR="$1" DISPLAY="$2" timeout -s TERM 3 "$3" 2>"$4"
        rc=$?
        [[ $(ls -A "$1") == "$before" ]] || { echo "left on the full tmpfs: $(ls -A "$1")"; exit 4; }
        [[ $rc == 124 ]] || { echo "the program ended by itself with $rc"; exit 5; }
    ' _ "$full" "$X_DISPLAY" "$program" "$out/full.err"
    code=$?
    if [[ $code == 3 ]]; then
        echo "NOTE: no tmpfs can be mounted here: the full tmpfs case is left out"
    else
        check "a full tmpfs as TMPDIR: the program runs and nothing is left (code $code)" \
            test "$code" = 0
    fi
else
    echo "NOTE: no mount namespace can be made here: the full tmpfs case is left out"
fi

echo "$runs runs, $failures failed"
((failures == 0))
