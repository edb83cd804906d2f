// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QDBusPendingCallWatcher;
class QDeadlineTimer;

namespace dormivista {

// Handles events, but for input, until the watcher's finished() has been delivered or the
// deadline has passed, by a precise timer; true where it was. The watcher is one whose signal
// is still to come (a new one, or one whose handler has not run). It does not run an event
// loop of its own, so it waits as well after the application's loop was asked to end.
bool waitForCall(QDBusPendingCallWatcher *watcher, const QDeadlineTimer &deadline);

} // namespace dormivista
