#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs bench_grab on a private X server with a window manager, the screen large enough for the
# window at the density, so that no smaller scale is chosen for it.
#
#   bench/grab/run.sh OUTDIR [--dpi N] [--build DIR] [--ticks N] [--second]
#
# Xft.dpi is set to N (default 96). The environment passes through, so QT_SCALE_FACTOR=1.75
# before the command gives that scale. Then, for example:
#   build/bench/grab/bench_grab --compare OUTDIR OTHER   (two builds, pixel for pixel)
#   build/bench/grab/bench_grab --fresh OUTDIR           (each frame against a fresh render)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out= dpi=96 build=$root/build ticks=180 second=()
while [[ $# -gt 0 ]]; do
    case $1 in
    --dpi) dpi=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --ticks) ticks=$2; shift 2 ;;
    --second) second=(--second); shift ;;
    *) out=$1; shift ;;
    esac
done
[[ -n $out ]] || { echo "usage: bench/grab/run.sh OUTDIR [--dpi N] [--build DIR] [--ticks N] [--second]" >&2; exit 2; }
cmake --build "$build" --target bench_grab >/dev/null
work=$(mktemp -d)
screen=1280x1024x24
[[ $dpi -gt 96 ]] && screen=$((1280 * dpi / 96))x$((1024 * dpi / 96))x24
Xvfb -displayfd 3 -screen 0 "$screen" -dpi "$dpi" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" ${wm:-} 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(<"$work/display")
echo "Xft.dpi: $dpi" | xrdb -merge
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
rm -rf "$out"
"$build/bench/grab/bench_grab" "$out" "$ticks" "${second[@]}"
