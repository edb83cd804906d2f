// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "launchnotice.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include "xcbhelpers.h"

#include <algorithm>
#include <cstring>

namespace dormivista {

namespace {

xcb_window_t rootWindow(xcb_connection_t *connection)
{
    return xcb::screenOf(connection, 0)->root;
}

// The startup notification protocol: the message with its terminating zero, in pieces of 20
// bytes, the first of type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, sent to the
// root window by a window of the sender's.
void sendStartupMessage(xcb_connection_t *connection, const QByteArray &message)
{
    const xcb_window_t root = rootWindow(connection);
    const xcb_window_t sender = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb::Atoms &atoms = xcb::applicationAtoms();
    const xcb_atom_t begin = atoms[xcb::Atom::NetStartupInfoBegin];
    const xcb_atom_t more = atoms[xcb::Atom::NetStartupInfo];
    const QByteArray text = message + '\0';
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, text.constData() + at,
                    std::size_t(std::min<qsizetype>(20, text.size() - at)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_destroy_window(connection, sender);
    xcb_flush(connection);
}

// The EWMH's request to activate a window, from an application, at the given time.
void askToActivate(xcb_connection_t *connection, xcb_window_t window, xcb_timestamp_t time)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = xcb::applicationAtoms()[xcb::Atom::NetActiveWindow];
    event.data.data32[0] = 1;
    event.data.data32[1] = time;
    xcb_send_event(connection, 0, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

// Asks to activate the window at the X server's time, as the change of one of its properties
// gives it (the PropertyNotify that Qt's window receives), where the startup id gives none
// (gtk-launch's ends in "_TIME0"): a window manager takes a request at time 0 for a buggy
// client's. Gives up where the notification has not come within a second; it ends with the window.
class ActivationAtServerTime : public QObject, public QAbstractNativeEventFilter
{
public:
    ActivationAtServerTime(xcb_connection_t *connection, QWidget *window, xcb_atom_t property)
        : QObject(window), m_connection(connection), m_window(xcb_window_t(window->winId())),
          m_property(property)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(1000, this, &QObject::deleteLater);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (m_done || eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
            return false;
        }
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (change->window == m_window && change->atom == m_property) {
            m_done = true;
            askToActivate(m_connection, m_window, change->time);
            deleteLater();
        }
        return false;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window;
    xcb_atom_t m_property;
    bool m_done = false;
};

void activateOnX11(xcb_connection_t *connection, QWidget *window, const QByteArray &startupId)
{
    const auto id = xcb_window_t(window->winId());
    const xcb::Atoms &atoms = xcb::applicationAtoms();
    const xcb_atom_t property = atoms[xcb::Atom::NetStartupId];
    const quint32 time = LaunchNotice::timeOf(startupId);
    if (time == 0) {
        // Before the change, so that its notification is not missed.
        new ActivationAtServerTime(connection, window, property);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property,
                        atoms[xcb::Atom::Utf8String], 8, std::uint32_t(startupId.size()),
                        startupId.constData());
    xcb_flush(connection);
    if (time != 0) {
        // At the launcher's time.
        askToActivate(connection, id, time);
    }
}

} // namespace

void LaunchNotice::end() const
{
    if (startupId.isEmpty()) {
        return;
    }
    if (xcb_connection_t *connection = xcb::applicationConnection()) {
        sendStartupMessage(connection, removeMessage(startupId));
    }
}

void LaunchNotice::activate(QWidget *window) const
{
    if (!activationToken.isEmpty() &&
        QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"))) {
        // Qt's Wayland platform activates the next window with the token it finds here.
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    }
    window->activateWindow();
    if (!startupId.isEmpty()) {
        if (xcb_connection_t *connection = xcb::applicationConnection()) {
            activateOnX11(connection, window, startupId);
        }
    }
}

} // namespace dormivista
