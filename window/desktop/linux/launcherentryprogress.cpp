// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "launcherentryprogress.h"

#include "launcherentryadaptor.h"
#include "sessionbusconnection.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdint>

namespace dormivista {

LauncherEntryProgress::LauncherEntryProgress(const QDBusConnection &bus, const QString &desktopId,
                                             QObject *parent)
    : TaskbarProgress(parent), m_bus(bus), m_adaptor(new LauncherEntryAdaptor(this)),
      m_appUri(QStringLiteral("application://") + desktopId + QStringLiteral(".desktop")),
      m_path(objectPath(m_appUri))
{}

// GLib's string hash (djb2 over the bytes, taken as signed chars), which libunity puts in the
// path.
QString LauncherEntryProgress::objectPath(const QString &appUri)
{
    std::uint32_t hash = 5381;
    for (const char byte : appUri.toUtf8()) {
        hash = hash * 33 + static_cast<std::uint32_t>(static_cast<signed char>(byte));
    }
    return QStringLiteral("/com/canonical/unity/launcherentry/") + QString::number(hash);
}

QVariantMap LauncherEntryProgress::properties() const
{
    return {{QStringLiteral("progress"), share()}, {QStringLiteral("progress-visible"), running()}};
}

QVariantMap LauncherEntryProgress::Query() const
{
    return properties();
}

void LauncherEntryProgress::show()
{
    if (!m_registered) {
        // The object is there for a dock's Query from the first message on.
        m_registered = m_bus.registerObject(m_path, this, QDBusConnection::ExportAdaptors);
    }
    // The adaptor's signal goes out from the object's path on every connection it is on.
    emit m_adaptor->Update(m_appUri, properties());
}

// Where the application names its desktop entry and the session bus answered at start.
TaskbarProgress *makeTaskbarProgress(SessionBus bus, QWidget *window)
{
    const QString desktopId = QGuiApplication::desktopFileName();
    if (desktopId.isEmpty()) {
        return nullptr;
    }
    const std::optional<QDBusConnection> connection = qtSessionBus(bus);
    if (!connection || !connection->isConnected()) {
        return nullptr;
    }
    return new LauncherEntryProgress(*connection, desktopId, window);
}

} // namespace dormivista
