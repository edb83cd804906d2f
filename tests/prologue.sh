# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash
# The head of every test script that starts the real program, sourced once it has read its
# arguments: the verdicts (checks.sh), the private X session (xsession.sh, which also clears the
# caller's desktop settings and loads the layout), and
#
#   prepare_output FOLDER            empties FOLDER (made if need be), sets out to its absolute
#                                    path and XDG_RUNTIME_DIR to a private folder in it
#
# Holds under set -e and set -u.

# shellcheck source=checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

prepare_output() {
    rm -rf "$1"
    mkdir -p "$1/runtime"
    chmod 700 "$1/runtime"
    out=$(cd "$1" && pwd)
    export XDG_RUNTIME_DIR=$out/runtime
}
