#!/usr/bin/env bash
# lintian.sh PACKAGE.deb: fails on any lintian error or warning; exits 77 (skipped) when
# lintian is not installed.
set -uo pipefail
if ! command -v lintian >/dev/null; then
    echo "lintian is not installed (apt-get install lintian): the package is not checked" >&2
    exit 77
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
