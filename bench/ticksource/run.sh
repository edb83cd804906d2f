#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs bench_ticksource on Linux and then, built for Windows, under Wine, one after the other on
# the same machine, so that their tables stand side by side.
#
#   bench/ticksource/run.sh [SECONDS] [--linux PROGRAM] [--windows PROGRAM.exe]
#
# SECONDS (default 10) for each backend at each interval. The Windows program is run with a
# private Wine prefix on a private X server, with the Qt DLLs of the cache on its path; without
# it, only Linux runs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seconds=10
linux=$root/build/bench/ticksource/bench_ticksource
windows=$root/build-windows/bench_ticksource.exe
while [[ $# -gt 0 ]]; do
    case $1 in
    --linux) linux=$2; shift 2 ;;
    --windows) windows=$2; shift 2 ;;
    *) seconds=$1; shift ;;
    esac
done
qt=${XDG_CACHE_HOME:-$HOME/.cache}/dormivista/qt-windows

echo "Linux ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)):"
"$linux" "$seconds"
if [[ ! -e $windows ]]; then
    echo "no Windows build at $windows: Linux only"
    exit 0
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all
export WINEPATH="Z:${qt//\//\\}\\bin;Z:\\usr\\lib\\gcc\\x86_64-w64-mingw32\\12-posix;Z:\\usr\\x86_64-w64-mingw32\\lib"
# A new prefix is made before the clock starts.
xvfb-run -a /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
echo "Windows under Wine $(/usr/lib/wine/wine64 --version) (load $(cut -d' ' -f1-3 /proc/loadavg)):"
xvfb-run -a /usr/lib/wine/wine64 "$windows" "$seconds" 2>/dev/null
