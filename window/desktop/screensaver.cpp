// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screensaver.h"

#include "callwait.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

#ifdef DORMIVISTA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#endif

#ifdef DORMIVISTA_HAVE_XCB
#include "xcbhelpers.h"
#ifdef DORMIVISTA_HAVE_XCB_SCREENSAVER
#include <xcb/screensaver.h>
#endif
#endif

#include <algorithm>

namespace dormivista {

namespace {

#ifdef DORMIVISTA_HAVE_DBUS
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage screenSaverCall(const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    // A desktop without the service has nothing to hold; starting one for it is not ours.
    message.setAutoStartService(false);
    return message;
}

#endif

#if defined(DORMIVISTA_HAVE_XCB) && defined(DORMIVISTA_HAVE_XCB_SCREENSAVER)
// Suspend came with version 1.1 of the extension.
bool canSuspend(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *extension =
        xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present) {
        return false;
    }
    const xcb::Reply<xcb_screensaver_query_version_reply_t> version(
        xcb_screensaver_query_version_reply(
            connection, xcb_screensaver_query_version(connection, 1, 1), nullptr));
    return version && (version->server_major_version > 1 ||
                       (version->server_major_version == 1 && version->server_minor_version >= 1));
}
#endif

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(SessionBus bus, QObject *parent, XServerHold xServerHold)
    : QObject(parent), m_bus(bus), m_xServerHold(xServerHold)
{
    m_reset.callOnTimeout(this, &ScreenSaverInhibitor::resetXServerSaver);
}

// A hold still there is given back without waiting: the desktop drops it anyway once the
// program leaves the bus.
ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    if (!m_holding) {
        return;
    }
    m_holding = false;
#ifdef DORMIVISTA_HAVE_DBUS
    if (m_route == Route::Desktop) {
        QDBusMessage unInhibit = screenSaverCall(QStringLiteral("UnInhibit"));
        unInhibit << m_cookie;
        QDBusConnection::sessionBus().send(unInhibit);
    }
#endif
#if defined(DORMIVISTA_HAVE_XCB) && defined(DORMIVISTA_HAVE_XCB_SCREENSAVER)
    if (m_route == Route::XServerSuspend) {
        xcb_screensaver_suspend(m_x, 0);
        xcb_flush(m_x);
    }
#endif
}

void ScreenSaverInhibitor::hold()
{
    if (m_holding) {
        return;
    }
    m_holding = true;
#ifdef DORMIVISTA_HAVE_DBUS
    if (m_bus.answers()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            QDBusMessage inhibit = screenSaverCall(QStringLiteral("Inhibit"));
            inhibit << QGuiApplication::applicationDisplayName()
                    << QStringLiteral("An exercise is running");
            m_asking = new QDBusPendingCallWatcher(bus.asyncCall(inhibit, kDesktopTimeoutMs), this);
            connect(m_asking, &QDBusPendingCallWatcher::finished, this,
                    &ScreenSaverInhibitor::desktopAnswered);
            m_route = Route::Asking;
            return;
        }
    }
#endif
    holdXServer();
}

void ScreenSaverInhibitor::release()
{
    if (!m_holding) {
        return;
    }
    m_holding = false;
#ifdef DORMIVISTA_HAVE_DBUS
    const QDeadlineTimer deadline(kReleaseBoundMs);
    if (m_asking && !waitForCall(m_asking, deadline)) {
        // No answer in time: leaving the bus takes back whatever the desktop holds for us.
        m_asking->disconnect(this);
        m_asking->deleteLater();
        m_asking = nullptr;
        m_route = Route::None;
    }
    delete m_desktopWatch;
    m_desktopWatch = nullptr;
#endif
    switch (m_route) {
    case Route::Desktop: {
#ifdef DORMIVISTA_HAVE_DBUS
        // Waits for the answer, within the bound, so that the release has reached a desktop
        // that is alive when the program goes on to exit.
        QDBusMessage unInhibit = screenSaverCall(QStringLiteral("UnInhibit"));
        unInhibit << m_cookie;
        QDBusPendingCallWatcher taken(QDBusConnection::sessionBus().asyncCall(
            unInhibit, std::max(1, int(deadline.remainingTime()))));
        waitForCall(&taken, deadline);
#endif
        break;
    }
    case Route::XServerSuspend:
#if defined(DORMIVISTA_HAVE_XCB) && defined(DORMIVISTA_HAVE_XCB_SCREENSAVER)
        xcb_screensaver_suspend(m_x, 0);
        xcb_flush(m_x);
#endif
        break;
    case Route::XServerReset:
        m_reset.stop();
        break;
    case Route::None:
    case Route::Asking:
        break;
    }
    m_route = Route::None;
}

void ScreenSaverInhibitor::desktopAnswered()
{
#ifdef DORMIVISTA_HAVE_DBUS
    const QDBusPendingReply<uint> reply = *m_asking;
    m_asking->deleteLater();
    m_asking = nullptr;
    if (reply.isError()) {
        // No desktop service (or one that failed): the X server's saver is what is left.
        m_route = Route::None;
        if (m_holding) {
            holdXServer();
        }
        return;
    }
    m_cookie = reply.value();
    m_route = Route::Desktop;
    if (m_holding) {
        m_desktopWatch = new QDBusServiceWatcher(kService, QDBusConnection::sessionBus(),
                                                 QDBusServiceWatcher::WatchForUnregistration, this);
        connect(m_desktopWatch, &QDBusServiceWatcher::serviceUnregistered, this,
                &ScreenSaverInhibitor::desktopLeft);
    }
#endif
}

// The desktop's service went away with the inhibition it held: the X server's saver is what
// is left to hold.
void ScreenSaverInhibitor::desktopLeft()
{
#ifdef DORMIVISTA_HAVE_DBUS
    m_desktopWatch->deleteLater();
    m_desktopWatch = nullptr;
    m_route = Route::None;
    if (m_holding) {
        holdXServer();
    }
#endif
}

void ScreenSaverInhibitor::holdXServer()
{
#if defined(DORMIVISTA_HAVE_XCB) && QT_CONFIG(xcb)
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return;
    }
    m_x = x11->connection();
#ifdef DORMIVISTA_HAVE_XCB_SCREENSAVER
    if (m_xServerHold == XServerHold::SuspendWhereAvailable && canSuspend(m_x)) {
        xcb_screensaver_suspend(m_x, 1);
        xcb_flush(m_x);
        m_route = Route::XServerSuspend;
        return;
    }
#endif
    m_route = Route::XServerReset;
    resetXServerSaver();
#endif
}

// The saver's timeout is read anew each time, so that a change the user makes meanwhile is
// followed.
void ScreenSaverInhibitor::resetXServerSaver()
{
#ifdef DORMIVISTA_HAVE_XCB
    xcb_force_screen_saver(m_x, XCB_SCREEN_SAVER_RESET);
    const xcb::Reply<xcb_get_screen_saver_reply_t> saver(
        xcb_get_screen_saver_reply(m_x, xcb_get_screen_saver(m_x), nullptr));
    const int timeoutMs = saver ? saver->timeout * 1000 : 0;
    m_reset.start(timeoutMs > 0 ? std::min(timeoutMs / kResetsPerTimeout, kLongestResetMs)
                                : kLongestResetMs);
#endif
}

} // namespace dormivista
