#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The portable zip: it holds exactly the expected entries, and the program unzipped from it
# starts under Wine, with nothing of the build on Wine's search path, and shows its window.
#   zip.sh ZIP EXPECTED-ENTRIES OUTPUT-FOLDER
set -euo pipefail
zip=$1 expected=$2
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../checks.sh"
source "$here/../../xsession.sh"
source "$here/wineprefix.sh"
out=$(mkdir -p "$3" && cd "$3" && pwd)
trap stop_wine EXIT

unzip -Z1 "$zip" | LC_ALL=C sort >"$out/entries.txt"
LC_ALL=C sort "$expected" >"$out/expected.txt"
if diff -u "$out/expected.txt" "$out/entries.txt" >"$out/entries.diff"; then
    pass "the zip holds exactly the $(wc -l <"$out/expected.txt") expected entries"
else
    fail "the zip's entries differ from the expected ones (- missing, + unexpected):"
    tail -n +3 "$out/entries.diff"
fi

rm -rf "$out/unzipped"
unzip -q "$zip" -d "$out/unzipped"
exe=$(find "$out/unzipped" -maxdepth 2 -name dormivista.exe | head -1)
if [[ -z $exe ]]; then
    fail "no dormivista.exe in the zip"
    exit 1
fi
start_wine "$out"
windows_exe=$(wine winepath -w "$exe" 2>/dev/null | tr -d '\r')
wine "$exe" >"$out/program.log" 2>&1 &
program=$!
# The first start in a new prefix also fills Wine's font cache.
if wait_until 90 program_window "$program" "$exe" "$windows_exe"; then
    pass "the unzipped program shows its window"
else
    fail "the unzipped program shows no window within 90 s ($(kill -0 $program 2>/dev/null &&
        echo running || echo ended))"
    cat "$out/program.log"
fi
echo "$failures failure(s)"
exit $((failures > 0))
