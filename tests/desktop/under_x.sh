#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Dormivista developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command under a private Xvfb (no window manager, no session bus) and ends with its
# exit code. Usage: under_x.sh OUTPUT_FOLDER COMMAND...
set -uo pipefail
out=$1
shift
mkdir -p "$out"
# shellcheck source=../xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"
trap stop_x EXIT
start_x "$out" || exit 1
env -u DBUS_SESSION_BUS_ADDRESS DISPLAY="$X_DISPLAY" QT_QPA_PLATFORM=xcb "$@"
