#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs bench_cadence on private X servers with a window manager, as a user's desktop would have
# it, and prints its tables with the machine's load beside them.
#
#   bench/cadence/run.sh [SECONDS] [--dpi 96,192] [--modes normal,extra] [--loaded SECONDS]
#                        [--build DIR]
#
# Every mode at every density runs at the same time, each on its own Xvfb + openbox (Xft.dpi set
# to the density, the screen large enough for the window at it), for SECONDS (default 600, the
# whole exercise, ended by the window's own time limit). Then, unless --loaded 0, both modes run
# once more for the given seconds (default 60) at 96 dpi with every core kept busy. Needs the
# packages of scripts/packages/test.txt and bench.txt; builds DIR (default build) first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seconds=600 dpis=96,192 modes=normal,extra loaded=60 build=$root/build
while [[ $# -gt 0 ]]; do
    case $1 in
    --dpi) dpis=$2; shift 2 ;;
    --modes) modes=$2; shift 2 ;;
    --loaded) loaded=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) seconds=$1; shift ;;
    esac
done
cmake --build "$build" --target bench_cadence >/dev/null
# A copy, so that a rebuild meanwhile does not change what runs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/bench/cadence/bench_cadence" "$work/"

# Runs bench_cadence ARGS... on a fresh X server at the given dpi; its output goes to stdout.
on_display() {
    local dpi=$1 screen=1280x1024x24 number
    shift
    [[ $dpi -gt 96 ]] && screen=$((1280 * dpi / 96))x$((1024 * dpi / 96))x24
    number=$(mktemp -p "$work")
    # Xvfb picks a free display and writes its number.
    Xvfb -displayfd 3 -screen 0 "$screen" -dpi "$dpi" -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
    local xvfb=$!
    for _ in $(seq 100); do [[ -s $number ]] && break; sleep 0.1; done
    export DISPLAY=:$(<"$number")
    echo "Xft.dpi: $dpi" | xrdb -merge
    openbox >/dev/null 2>&1 &
    local wm=$!
    sleep 1
    "$work/bench_cadence" "$@" 2>/dev/null || true
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait "$wm" "$xvfb" 2>/dev/null || true
}

echo "# $(uname -srm), $(nproc) cores, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
pids=()
for dpi in ${dpis//,/ }; do
    for mode in ${modes//,/ }; do
        on_display "$dpi" "$seconds" --modes "$mode" --no-load >"$work/$dpi-$mode.txt" &
        pids+=($!)
    done
done
wait "${pids[@]}"
for dpi in ${dpis//,/ }; do
    for mode in ${modes//,/ }; do
        echo
        echo "## $mode, $dpi dpi, $seconds s"
        cat "$work/$dpi-$mode.txt"
    done
done
echo
echo "# load after the runs above: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ $loaded -gt 0 ]]; then
    echo
    echo "## every core busy, 96 dpi, $loaded s"
    on_display 96 "$loaded" --modes "$modes" --loaded-only
fi
