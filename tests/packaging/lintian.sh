#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# lintian.sh PACKAGE.deb: fails on any lintian error or warning, and when lintian is missing.
set -uo pipefail
if ! command -v lintian >/dev/null; then
    echo "lintian is not installed; ./scripts/test installs it from scripts/packages/package.txt" >&2
    exit 1
fi
# lintian warns when run as root, as builds in containers and CI are; it only unpacks the
# package into a folder of its own and reads it, so root is no risk and --allow-root says so.
lintian_args=()
[[ $(id -u) -eq 0 ]] && lintian_args=(--allow-root)
output=$(lintian "${lintian_args[@]}" --display-info "$1" 2>&1)
rc=$?
printf '%s\n' "$output"
if grep -Eq '^[EW]: ' <<<"$output"; then
    echo "lintian reported errors or warnings" >&2
    exit 1
fi
# Anything but its tags (a warning about how it was run, a failed check) is a fault too.
if grep -Evq '^([A-Z]: |$)' <<<"$output"; then
    echo "lintian printed more than its tags" >&2
    exit 1
fi
if [[ $rc -ne 0 ]]; then
    echo "lintian exited with $rc" >&2
    exit 1
fi
