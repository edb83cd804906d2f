# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash
# Shared by the scripts in this folder. Sourced, not run.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Packages listed in the given files (one a line, # comments) that are not installed yet.
missing_packages() {
    local pkg
    for pkg in $(grep -hv '^\s*#' "$@" | tr -s ' \n' '\n'); do
        if [[ $(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null) != "install ok installed" ]]; then
            echo "$pkg"
        fi
    done
}

# Installs what the given package lists need and is missing; quick when nothing is.
ensure_packages() {
    local missing
    missing=$(missing_packages "$@")
    [[ -z $missing ]] && return 0
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "Installing: $missing" >&2
    # Another apt run (an unattended upgrade, a second build) holds dpkg's lock for a while: wait
    # for it rather than fail.
    local lock=(-o DPkg::Lock::Timeout=600)
    "${sudo[@]}" apt-get "${lock[@]}" update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock[@]}" install -y -qq \
        --no-install-recommends $missing
}

# Configures the tree in the given folder with extra CMake arguments, and builds it; with
# --target NAME (first) only that target and what it needs. A configured tree is configured
# again (half a second), since some of what the build looks for (valgrind, the benchmark's
# libraries) may have been installed since: the run script configures the tree that the tests
# share with it before it installs what only they need.
build_tree() {
    local targets=()
    if [[ ${1:-} == --target ]]; then
        targets=(--target "$2")
        shift 2
    fi
    local dir=$1
    shift
    if [[ -f $dir/CMakeCache.txt ]]; then
        cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
    else
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
    fi
    # Two jobs more than cores, as Ninja itself chooses: a job waiting on the disk or on a busy
    # core leaves no core idle.
    cmake --build "$dir" --parallel "$(($(nproc) + 2))" "${targets[@]}"
}
