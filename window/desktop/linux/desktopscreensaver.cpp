// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktopscreensaver.h"

#include "callwait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QGuiApplication>

#include <algorithm>

namespace dormivista {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage screenSaverCall(const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    // A desktop without the service has nothing to hold; starting one for it is not ours.
    message.setAutoStartService(false);
    return message;
}

} // namespace

DesktopScreenSaver::DesktopScreenSaver(QObject *parent) : QObject(parent) {}

bool DesktopScreenSaver::ask(int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage inhibit = screenSaverCall(QStringLiteral("Inhibit"));
    inhibit << QGuiApplication::applicationDisplayName()
            << QStringLiteral("An exercise is running");
    m_asking = new QDBusPendingCallWatcher(bus.asyncCall(inhibit, timeoutMs), this);
    connect(m_asking, &QDBusPendingCallWatcher::finished, this, &DesktopScreenSaver::answered);
    return true;
}

void DesktopScreenSaver::giveBack(const QDeadlineTimer &deadline)
{
    if (m_asking && !waitForCall(m_asking, deadline)) {
        // No answer in time: leaving the bus takes back whatever the desktop holds for us.
        m_asking->disconnect(this);
        m_asking->deleteLater();
        m_asking = nullptr;
    }
    delete m_watch;
    m_watch = nullptr;
    if (!m_holds) {
        return;
    }
    m_holds = false;
    QDBusMessage unInhibit = screenSaverCall(QStringLiteral("UnInhibit"));
    unInhibit << m_cookie;
    QDBusPendingCallWatcher taken(QDBusConnection::sessionBus().asyncCall(
        unInhibit, std::max(1, int(deadline.remainingTime()))));
    waitForCall(&taken, deadline);
}

void DesktopScreenSaver::giveBackNow()
{
    if (!m_holds) {
        return;
    }
    m_holds = false;
    QDBusMessage unInhibit = screenSaverCall(QStringLiteral("UnInhibit"));
    unInhibit << m_cookie;
    QDBusConnection::sessionBus().send(unInhibit);
}

void DesktopScreenSaver::answered()
{
    const QDBusPendingReply<uint> reply = *m_asking;
    m_asking->deleteLater();
    m_asking = nullptr;
    if (reply.isError()) {
        emit refused();
        return;
    }
    m_cookie = reply.value();
    m_holds = true;
    m_watch = new QDBusServiceWatcher(kService, QDBusConnection::sessionBus(),
                                      QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watch, &QDBusServiceWatcher::serviceUnregistered, this,
            &DesktopScreenSaver::serviceLeft);
    emit held();
}

void DesktopScreenSaver::serviceLeft()
{
    m_watch->deleteLater();
    m_watch = nullptr;
    m_holds = false;
    emit left();
}

} // namespace dormivista
