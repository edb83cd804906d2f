#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# validate.sh TOOL ARG...: runs a validator and fails when it exits non-zero or reports an
# error on any line; desktop-file-validate, for one, exits 0 on some errors.
set -uo pipefail
if ! command -v "$1" >/dev/null; then
    echo "$1 is not installed; ./scripts/test installs it from scripts/packages/package.txt" >&2
    exit 1
fi
output=$("$@" 2>&1)
rc=$?
printf '%s\n' "$output"
if [[ $rc -ne 0 ]]; then
    echo "$1 exited with $rc" >&2
    exit 1
fi
if grep -Eq '(^|[[:space:]])error:|^[[:space:]]*E: ' <<<"$output"; then
    echo "$1 reported an error" >&2
    exit 1
fi
