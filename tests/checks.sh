# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The verdicts of the scripts that check the real program: one PASS or FAIL line a check, and
# the count of failures the script ends with. Sourced, not run.
#
#   pass WHAT / fail WHAT            prints the line (fail also counts it in $failures)
#   check WHAT COMMAND...            runs the command; passes when it succeeds
#   keep_screen_at_failures          from then on each failure also keeps a picture of the
#                                    private X server's whole screen ($X_DISPLAY) in $out, and
#                                    says where

failures=0 shots=0 screen_at_failures=
pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
    [[ -n $screen_at_failures && -n ${X_DISPLAY:-} ]] || return 0
    shots=$((shots + 1))
    if timeout 10 env DISPLAY="$X_DISPLAY" import -window root "$out/failure-$shots.png" 2>/dev/null; then
        echo "      the screen then: $out/failure-$shots.png"
    fi
}
keep_screen_at_failures() { screen_at_failures=yes; }
check() { # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
