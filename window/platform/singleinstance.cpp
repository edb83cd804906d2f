// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "singleinstance.h"

#include "say.h"

#include <QWidget>

#ifdef DORMIVISTA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif

namespace dormivista {

namespace {

#ifdef DORMIVISTA_HAVE_DBUS
const QString kInterface = QStringLiteral("org.freedesktop.Application");

// The object path of an application id, as org.freedesktop.Application has it.
QString objectPath(const QString &appId)
{
    return QLatin1Char('/') + QString(appId).replace(QLatin1Char('.'), QLatin1Char('/'));
}
#endif

} // namespace

SingleInstance::SingleInstance(const QString &appId, QObject *parent) : QObject(parent)
{
#ifdef DORMIVISTA_HAVE_DBUS
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    const QString path = objectPath(appId);
    // The object is there before the name, so that a start that finds the name finds it.
    bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots);
    // One more try where the owner leaves while it is asked.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (bus.registerService(appId)) {
            return;
        }
        QDBusMessage activate =
            QDBusMessage::createMethodCall(appId, path, kInterface, QStringLiteral("Activate"));
        activate.setAutoStartService(false);
        activate << QVariantMap();
        const QDBusMessage answer = bus.call(activate, QDBus::Block, kAnswerTimeoutMs);
        if (answer.type() == QDBusMessage::ReplyMessage) {
            say(QStringLiteral("an exercise is already running; its window is brought to the "
                               "front"));
            m_handedOver = 0;
            return;
        }
        // An owner that left while it was asked (it was ending) leaves the name free.
        if (bus.interface()->isServiceRegistered(appId)) {
            say(QStringLiteral("an exercise is already running, but its window did not answer "
                               "(%1)")
                    .arg(answer.errorMessage()));
            m_handedOver = 1;
            return;
        }
    }
#else
    Q_UNUSED(appId)
#endif
}

void SingleInstance::Activate(const QVariantMap &platformData)
{
    Q_UNUSED(platformData)
    if (!m_window) {
        return;
    }
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace dormivista
