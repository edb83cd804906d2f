// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "callwait.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>

namespace dormivista {

bool waitForCall(QDBusPendingCallWatcher *watcher, const QDeadlineTimer &deadline)
{
    // What is waited for is finished() delivered, not the answer in: an answer that is in may
    // have its signal still queued, and a caller that waits until a handler has moved on would
    // otherwise look at the same answered call for good. The watcher may be gone once its
    // signal was delivered; only the flag is read after that.
    bool finished = false;
    const QMetaObject::Connection done = QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, [&finished] { finished = true; });
    // Wakes the wait at the deadline; a timer that woke it a little early is armed again.
    QTimer bound;
    bound.setTimerType(Qt::PreciseTimer);
    bound.setSingleShot(true);
    while (!finished && !deadline.hasExpired()) {
        // With the answer in, its signal is only queued: nothing more to wait for.
        const QEventLoop::ProcessEventsFlags wait =
            watcher->isFinished() ? QEventLoop::AllEvents : QEventLoop::WaitForMoreEvents;
        bound.start(int(std::max<qint64>(deadline.remainingTime(), 0)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | wait);
    }
    QObject::disconnect(done);
    return finished;
}

} // namespace dormivista
