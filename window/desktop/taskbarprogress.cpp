// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "taskbarprogress.h"

#include <QDBusMessage>

#include <algorithm>
#include <cstdint>

namespace dormivista {

namespace {

const QString kInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");

} // namespace

double timeLimitShare(std::chrono::nanoseconds elapsed, std::chrono::milliseconds timeLimit)
{
    const std::chrono::duration<double> part = elapsed;
    const std::chrono::duration<double> whole = timeLimit;
    return std::clamp(part / whole, 0.0, 1.0);
}

TaskbarProgress::TaskbarProgress(const QDBusConnection &bus, const QString &desktopId,
                                 QObject *parent)
    : QObject(parent), m_bus(bus),
      m_appUri(QStringLiteral("application://") + desktopId + QStringLiteral(".desktop")),
      m_path(objectPath(m_appUri))
{
    // Re-armed after each message, so that two are never less than the interval apart, however
    // late one of them went out.
    m_next.setSingleShot(true);
    m_next.setTimerType(Qt::PreciseTimer);
    m_next.setInterval(kInterval);
    m_next.callOnTimeout(this, &TaskbarProgress::sendUpdate);
}

// GLib's string hash (djb2 over the bytes, taken as signed chars), which libunity puts in the
// path.
QString TaskbarProgress::objectPath(const QString &appUri)
{
    std::uint32_t hash = 5381;
    for (const char byte : appUri.toUtf8()) {
        hash = hash * 33 + static_cast<std::uint32_t>(static_cast<signed char>(byte));
    }
    return QStringLiteral("/com/canonical/unity/launcherentry/") + QString::number(hash);
}

void TaskbarProgress::start(std::chrono::milliseconds timeLimit)
{
    m_timeLimit = timeLimit;
    m_sinceStart.start();
    m_running = true;
    if (!m_registered) {
        // The object is there for a dock's Query from the first message on.
        m_registered = m_bus.registerObject(m_path, this, QDBusConnection::ExportScriptableSlots);
    }
    sendUpdate();
}

void TaskbarProgress::finish()
{
    if (!m_running) {
        return;
    }
    m_running = false;
    m_next.stop();
    sendUpdate();
}

QVariantMap TaskbarProgress::properties() const
{
    const double share =
        m_sinceStart.isValid()
            ? timeLimitShare(std::chrono::nanoseconds(m_sinceStart.nsecsElapsed()), m_timeLimit)
            : 0.0;
    return {{QStringLiteral("progress"), share}, {QStringLiteral("progress-visible"), m_running}};
}

QVariantMap TaskbarProgress::Query() const
{
    return properties();
}

void TaskbarProgress::sendUpdate()
{
    QDBusMessage update = QDBusMessage::createSignal(m_path, kInterface, QStringLiteral("Update"));
    update << m_appUri << properties();
    m_bus.send(update);
    if (m_running) {
        m_next.start();
    }
}

} // namespace dormivista
