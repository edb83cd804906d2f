# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The verdicts of the scripts that check the real program: one PASS or FAIL line a check, and
# the count of failures the script ends with. Sourced, not run.
#
#   pass WHAT / fail WHAT            prints the line (fail also counts it in $failures)
#   check WHAT COMMAND...            runs the command; passes when it succeeds

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
