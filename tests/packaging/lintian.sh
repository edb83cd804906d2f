#!/usr/bin/env bash
# lintian.sh PACKAGE.deb: fails on any lintian error or warning, and when lintian is missing.
set -uo pipefail
if ! command -v lintian >/dev/null; then
    echo "lintian is not installed; ./scripts/test installs it from scripts/packages/package.txt" >&2
    exit 1
fi
output=$(lintian --display-info "$1" 2>&1)
rc=$?
printf '%s\n' "$output"
if grep -Eq '^[EW]: ' <<<"$output"; then
    echo "lintian reported errors or warnings" >&2
    exit 1
fi
if [[ $rc -ne 0 ]]; then
    echo "lintian exited with $rc" >&2
    exit 1
fi
