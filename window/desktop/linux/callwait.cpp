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
    // The watcher may be gone once it has finished; only the flag is read after that.
    bool finished = watcher->isFinished();
    if (finished || deadline.hasExpired()) {
        return finished;
    }
    const QMetaObject::Connection done = QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, [&finished] { finished = true; });
    // Wakes the wait at the deadline; a timer that woke it a little early is armed again.
    QTimer bound;
    bound.setTimerType(Qt::PreciseTimer);
    bound.setSingleShot(true);
    while (!finished && !deadline.hasExpired()) {
        bound.start(int(std::max<qint64>(deadline.remainingTime(), 0)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
    QObject::disconnect(done);
    return finished;
}

} // namespace dormivista
