#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# validate.sh [--newer-key KEY]... TOOL ARG...: runs a validator and fails when it exits non-zero
# or reports an error on any line; desktop-file-validate, for one, exits 0 on some errors.
# --newer-key names a desktop entry key of a newer version of the format than the validator
# knows (SingleMainWindow came with version 1.5, desktop-file-validate 0.26 knows 1.4): the one
# error that calls it unknown is passed over, and every other error still fails.
set -uo pipefail
newer=()
while [[ ${1:-} == --newer-key ]]; do
    newer+=("$2")
    shift 2
done
if ! command -v "$1" >/dev/null; then
    echo "$1 is not installed; ./scripts/test installs it from scripts/packages/package.txt" >&2
    exit 1
fi
output=$("$@" 2>&1)
rc=$?
printf '%s\n' "$output"
judged=$output
for key in "${newer[@]}"; do
    judged=$(grep -Fv "error: file contains key \"$key\" in group \"Desktop Entry\", but keys extending the format should start with \"X-\"" <<<"$judged")
done
if grep -Eq '(^|[[:space:]])error:|^[[:space:]]*E: ' <<<"$judged"; then
    echo "$1 reported an error" >&2
    exit 1
fi
if [[ $rc -ne 0 && "$judged" == "$output" ]]; then
    echo "$1 exited with $rc" >&2
    exit 1
fi
