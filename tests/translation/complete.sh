#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Usage: complete.sh LUPDATE SOURCES-LIST WORK-FOLDER TS-FILE...
# Runs lupdate over the program's sources into a copy of each .ts file, with the options the
# build's update_translations target uses, and fails where the copy differs from the file (a
# text added or gone since the .ts was updated) or holds a text without a finished
# translation. The .ts files in the repository are left alone.
set -eu
lupdate=$1 sources=$2 work=$3
shift 3
# shellcheck source=../checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
rm -rf "$work"
mkdir -p "$work"
for ts in "$@"; do
    name=$(basename "$ts")
    copy=$work/$name
    cp "$ts" "$copy"
    if ! "$lupdate" -locations none -no-obsolete "@$sources" -ts "$copy" >"$work/$name.log" 2>&1; then
        cat "$work/$name.log"
        fail "$name: lupdate failed"
        continue
    fi
    grep -E 'Found [0-9]+ source text' "$work/$name.log" || true
    unfinished=$(grep -c 'type="unfinished"' "$copy" || true)
    empty=$(grep -c '<translation></translation>\|<translation/>' "$copy" || true)
    if [ "$unfinished" -ne 0 ] || [ "$empty" -ne 0 ]; then
        grep -B3 'type="unfinished"\|<translation></translation>\|<translation/>' "$copy" |
            grep '<source>' || true
        fail "$name: $unfinished text(s) unfinished and $empty untranslated"
    else
        pass "$name: every text has a finished translation"
    fi
    if ! diff -u "$ts" "$copy"; then
        fail "$name is not up to date with the sources: run 'cmake --build build --target update_translations' and translate what it adds"
    else
        pass "$name is up to date with the sources"
    fi
done
exit "$((failures > 0))"
