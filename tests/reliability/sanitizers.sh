# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash
# The run-time options of the sanitizer build, sourced by scripts/test --sanitize.
#
# Every report ends the process with exit code 86, which no test expects from the program
# (it exits 0, or 1 when it cannot open its window or loses it, or 128 + n after signal n), so
# a report always fails the test that met it.
# LeakSanitizer stops the process's threads with ptrace at exit; where ptrace is not allowed
# (some CI containers, or a run under a debugger or strace) it cannot work and would fail every
# test, so a probe decides, and the run says when the leak check is off.

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:exitcode=86:detect_stack_use_after_return=1
ASAN_OPTIONS+=:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:report_error_type=1:exitcode=86
export LSAN_OPTIONS=suppressions=$ROOT/tests/reliability/lsan.supp:print_suppressions=0

# Fails only where LeakSanitizer itself cannot run.
lsan_probe() {
    local dir failed=0
    dir=$(mktemp -d)
    printf 'int main() { return 0; }\n' >"$dir/probe.cpp"
    if c++ -fsanitize=address "$dir/probe.cpp" -o "$dir/probe" 2>/dev/null &&
        ! ASAN_OPTIONS=detect_leaks=1 "$dir/probe" >/dev/null 2>"$dir/probe.err" &&
        grep -q 'LeakSanitizer has encountered a fatal error' "$dir/probe.err"; then
        failed=1
    fi
    rm -rf "$dir"
    return "$failed"
}

if lsan_probe; then
    ASAN_OPTIONS+=:detect_leaks=1
else
    ASAN_OPTIONS+=:detect_leaks=0
    echo "LeakSanitizer cannot run here (ptrace is not allowed): the leak check is off;" \
        "AddressSanitizer and UBSan still run" >&2
fi
