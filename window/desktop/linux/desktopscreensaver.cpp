// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktopscreensaver.h"

#include "busdriver.h"
#include "callwait.h"
#include "freedesktopscreensaver.h"
#include "gnomesession.h"
#include "matescreensaver.h"
#include "portalinhibit.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

namespace dormivista {

namespace {

// Runs an inhibition as a chain of asynchronous D-Bus calls, one path for four services that
// differ in address, call and receipt. ask() looks up the owner of the service's name, the owner's
// answer sends the Inhibit, and that call's answer stores a cookie or a request path and starts a
// watch for the service leaving the bus. m_asking is the call under way and passes from the first
// to the second. The release needs the stored owner and receipt, so it is sent only for an
// inhibition that was granted.
struct Address
{
    QString service;
    QString path;
};

Address addressOf(DesktopScreenSaver::Service service)
{
    switch (service) {
    case DesktopScreenSaver::Service::FreedesktopScreenSaver:
        return {QStringLiteral("org.freedesktop.ScreenSaver"),
                QStringLiteral("/org/freedesktop/ScreenSaver")};
    case DesktopScreenSaver::Service::GnomeSession:
        return {QStringLiteral("org.gnome.SessionManager"),
                QStringLiteral("/org/gnome/SessionManager")};
    case DesktopScreenSaver::Service::MateScreenSaver:
        return {QStringLiteral("org.mate.ScreenSaver"), QStringLiteral("/org/mate/ScreenSaver")};
    case DesktopScreenSaver::Service::Portal:
        return {QStringLiteral("org.freedesktop.portal.Desktop"),
                QStringLiteral("/org/freedesktop/portal/desktop")};
    }
    return {};
}

// The session manager's and the portal's flag for the session's idle.
constexpr uint kInhibitIdle = 8;

QString reason()
{
    return QStringLiteral("An exercise is running");
}

// A proxy on the service's owner: a unique name, which the bus never starts a service for and
// which Qt does not look up while it makes the proxy.
// The call goes on without it.
template <typename Proxy>
std::unique_ptr<Proxy> proxyFor(const QString &owner, const QString &path, int timeoutMs)
{
    auto proxy = std::make_unique<Proxy>(owner, path, QDBusConnection::sessionBus());
    proxy->setTimeout(timeoutMs);
    return proxy;
}

} // namespace

DesktopScreenSaver::DesktopScreenSaver(Service service, QObject *parent)
    : QObject(parent), m_service(service)
{}

bool DesktopScreenSaver::ask(std::uint32_t window, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    // Kept for ownerAnswered(), which sends the Inhibit once the owner is known.
    m_window = window;
    m_timeoutMs = timeoutMs;
    // The bus's own service is never looked up by Qt and never started.
    OrgFreedesktopDBusInterface driver(QStringLiteral("org.freedesktop.DBus"),
                                       QStringLiteral("/org/freedesktop/DBus"), bus);
    driver.setTimeout(timeoutMs);
    m_asking = new QDBusPendingCallWatcher(driver.GetNameOwner(addressOf(m_service).service), this);
    connect(m_asking, &QDBusPendingCallWatcher::finished, this, &DesktopScreenSaver::ownerAnswered);
    return true;
}

void DesktopScreenSaver::ownerAnswered()
{
    const QDBusPendingReply<QString> reply = *m_asking;
    // The reply holds the answer itself, so the watcher can go first; asking() is then already
    // false for a handler of refused().
    dropAsking();
    if (reply.isError()) {
        emit refused();
        return;
    }
    // The unique name is kept so that the release goes to the bus connection that granted the
    // inhibition, even if the service's name has changed hands since.
    m_owner = reply.value();
    const QString path = addressOf(m_service).path;
    const QString application = QGuiApplication::applicationDisplayName();
    QDBusPendingCall call = [&]() -> QDBusPendingCall {
        switch (m_service) {
        case Service::FreedesktopScreenSaver:
            return proxyFor<OrgFreedesktopScreenSaverInterface>(m_owner, path, m_timeoutMs)
                ->Inhibit(application, reason());
        case Service::GnomeSession:
            return proxyFor<OrgGnomeSessionManagerInterface>(m_owner, path, m_timeoutMs)
                ->Inhibit(application, m_window, reason(), kInhibitIdle);
        case Service::MateScreenSaver:
            return proxyFor<OrgMateScreenSaverInterface>(m_owner, path, m_timeoutMs)
                ->Inhibit(application, reason());
        case Service::Portal:
            // The portal takes the window as text with the id in hexadecimal: 60817415 becomes
            // "x11:3a00007".
            return proxyFor<OrgFreedesktopPortalInhibitInterface>(m_owner, path, m_timeoutMs)
                ->Inhibit(m_window ? QStringLiteral("x11:%1").arg(m_window, 0, 16) : QString(),
                          kInhibitIdle, {{QStringLiteral("reason"), reason()}});
        }
        return QDBusPendingCall::fromCompletedCall({});
    }();
    // Set before this handler returns, so the loop in giveBack() finds a second call to wait for.
    m_asking = new QDBusPendingCallWatcher(call, this);
    connect(m_asking, &QDBusPendingCallWatcher::finished, this,
            &DesktopScreenSaver::inhibitAnswered);
}

void DesktopScreenSaver::inhibitAnswered()
{
    // dropAsking() clears m_asking but leaves the deletion to the event loop, so the answer can
    // still be read through this pointer.
    QDBusPendingCallWatcher *answer = m_asking;
    dropAsking();
    if (answer->isError()) {
        emit refused();
        return;
    }
    // The portal answers with the path of a request object, which is closed to release; the others
    // give a number to hand back.
    if (m_service == Service::Portal) {
        m_request = QDBusPendingReply<QDBusObjectPath>(*answer).value().path();
    } else {
        m_cookie = QDBusPendingReply<uint>(*answer).value();
    }
    m_holds = true;
    m_watch = new QDBusServiceWatcher(addressOf(m_service).service, QDBusConnection::sessionBus(),
                                      QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watch, &QDBusServiceWatcher::serviceUnregistered, this,
            &DesktopScreenSaver::serviceLeft);
    // Comes last, so that a handler that gives the inhibition back at once finds the receipt and
    // the watch in place.
    emit held();
}

void DesktopScreenSaver::dropAsking()
{
    // Disconnected first, so that a late answer reaches no handler here. The deletion is deferred
    // because this usually runs inside the watcher's own finished().
    m_asking->disconnect(this);
    m_asking->deleteLater();
    m_asking = nullptr;
}

void DesktopScreenSaver::giveBack(const QDeadlineTimer &deadline)
{
    // An owner that answers within the bound is still asked for the inhibition, and that
    // answer waited for too.
    while (m_asking && waitForCall(m_asking, deadline)) {
    }
    if (m_asking) {
        // No answer in time: leaving the bus takes back whatever the service holds for us.
        dropAsking();
    }
    // Goes before the wait below handles events, so that a service leaving meanwhile does not emit
    // left() for an inhibition being given back.
    delete m_watch;
    m_watch = nullptr;
    if (!m_holds) {
        return;
    }
    // Cleared before events are handled, so that a nested call does not release twice.
    m_holds = false;
    // Once the deadline has passed, 0 ms remain and the timeout becomes 1: the release is still
    // sent, and the wait after it returns at once.
    std::unique_ptr<QDBusPendingCallWatcher> taken(
        sendRelease(std::max(1, int(deadline.remainingTime()))));
    waitForCall(taken.get(), deadline);
}

void DesktopScreenSaver::giveBackNow()
{
    if (!m_holds) {
        return;
    }
    m_holds = false;
    // Deleting the watcher drops only the answer; the release has already been sent.
    delete sendRelease(m_timeoutMs);
}

// The watcher has no parent: the caller owns it and must delete it.
QDBusPendingCallWatcher *DesktopScreenSaver::sendRelease(int timeoutMs)
{
    const QString path = addressOf(m_service).path;
    QDBusPendingCall call = [&]() -> QDBusPendingCall {
        switch (m_service) {
        case Service::FreedesktopScreenSaver:
            return proxyFor<OrgFreedesktopScreenSaverInterface>(m_owner, path, timeoutMs)
                ->UnInhibit(m_cookie);
        case Service::GnomeSession:
            return proxyFor<OrgGnomeSessionManagerInterface>(m_owner, path, timeoutMs)
                ->Uninhibit(m_cookie);
        case Service::MateScreenSaver:
            return proxyFor<OrgMateScreenSaverInterface>(m_owner, path, timeoutMs)
                ->UnInhibit(m_cookie);
        case Service::Portal:
            return proxyFor<OrgFreedesktopPortalRequestInterface>(m_owner, m_request, timeoutMs)
                ->Close();
        }
        return QDBusPendingCall::fromCompletedCall({});
    }();
    return new QDBusPendingCallWatcher(call);
}

void DesktopScreenSaver::serviceLeft()
{
    m_watch->deleteLater();
    m_watch = nullptr;
    // With the service gone its receipt is void, and a later giveBack() sends nothing.
    m_holds = false;
    emit left();
}

} // namespace dormivista
