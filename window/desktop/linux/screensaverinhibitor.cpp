// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screensaverinhibitor.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

namespace dormivista {

namespace {

ScreenSaverInhibitor::Hold holdOf(DesktopScreenSaver::Service service)
{
    switch (service) {
    case DesktopScreenSaver::Service::FreedesktopScreenSaver:
        return ScreenSaverInhibitor::Hold::FreedesktopScreenSaver;
    case DesktopScreenSaver::Service::GnomeSession:
        return ScreenSaverInhibitor::Hold::GnomeSession;
    case DesktopScreenSaver::Service::MateScreenSaver:
        return ScreenSaverInhibitor::Hold::MateScreenSaver;
    case DesktopScreenSaver::Service::Portal:
        return ScreenSaverInhibitor::Hold::Portal;
    }
    return {};
}

} // namespace

ScreenSaverHold *makeScreenSaverHold(SessionBus bus, QObject *parent)
{
    return new ScreenSaverInhibitor(bus, parent);
}

ScreenSaverInhibitor::ScreenSaverInhibitor(SessionBus bus, QObject *parent, XServerHold xServerHold)
    : ScreenSaverHold(parent), m_bus(bus), m_xServerHold(xServerHold),
      m_desktops{new DesktopScreenSaver(DesktopScreenSaver::Service::FreedesktopScreenSaver, this),
                 new DesktopScreenSaver(DesktopScreenSaver::Service::GnomeSession, this),
                 new DesktopScreenSaver(DesktopScreenSaver::Service::MateScreenSaver, this),
                 new DesktopScreenSaver(DesktopScreenSaver::Service::Portal, this)}
{
    m_reset.callOnTimeout(this, &ScreenSaverInhibitor::resetXServerSaver);
    m_deactivate.callOnTimeout(this, &ScreenSaverInhibitor::deactivateXScreenSaver);
    for (DesktopScreenSaver *desktop : m_desktops) {
        connect(desktop, &DesktopScreenSaver::held, this, &ScreenSaverInhibitor::desktopHeld);
        // No such service (or one that failed), or one that went away with the inhibition it
        // held: where none is left, the X server's saver is what is left.
        connect(desktop, &DesktopScreenSaver::refused, this, &ScreenSaverInhibitor::desktopGone);
        connect(desktop, &DesktopScreenSaver::left, this, &ScreenSaverInhibitor::desktopGone);
    }
}

// A hold still there is given back without waiting: the desktop drops it anyway once the
// program leaves the bus.
ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    if (!m_holding) {
        return;
    }
    m_holding = false;
    for (DesktopScreenSaver *desktop : m_desktops) {
        desktop->giveBackNow();
    }
    if (m_route == Route::XServerSuspend) {
        m_x.resume();
    }
}

ScreenSaverInhibitor::Holds ScreenSaverInhibitor::holds() const
{
    Holds holds;
    for (const DesktopScreenSaver *desktop : m_desktops) {
        holds.setFlag(holdOf(desktop->service()), m_holding && desktop->holds());
    }
    holds.setFlag(Hold::XServerSuspend, m_route == Route::XServerSuspend);
    holds.setFlag(Hold::XServerReset, m_route == Route::XServerReset);
    holds.setFlag(Hold::XScreenSaver, m_holding && m_xscreensaver);
    return holds;
}

void ScreenSaverInhibitor::hold()
{
    if (m_holding) {
        return;
    }
    m_holding = true;
    m_xOpen = m_x.open();
    if (m_xOpen) {
        deactivateXScreenSaver();
    }
    bool asked = false;
    if (m_bus.answers()) {
        const std::uint32_t window = windowId();
        for (DesktopScreenSaver *desktop : m_desktops) {
            asked = desktop->ask(window, kDesktopTimeoutMs) || asked;
        }
    }
    if (asked) {
        m_route = Route::Asking;
        return;
    }
    holdXServer();
}

void ScreenSaverInhibitor::release()
{
    if (!m_holding) {
        return;
    }
    m_holding = false;
    m_deactivate.stop();
    m_xscreensaver = false;
    switch (m_route) {
    case Route::Asking:
    case Route::Desktop: {
        // Waits, within one bound for all, so that the releases have reached a desktop that is
        // alive when the program goes on to exit.
        const QDeadlineTimer deadline(kReleaseBoundMs);
        for (DesktopScreenSaver *desktop : m_desktops) {
            desktop->giveBack(deadline);
        }
        break;
    }
    case Route::XServerSuspend:
        m_x.resume();
        break;
    case Route::XServerReset:
        m_reset.stop();
        break;
    case Route::None:
        break;
    }
    m_route = Route::None;
}

void ScreenSaverInhibitor::desktopHeld()
{
    if (m_route == Route::XServerSuspend) {
        m_x.resume();
    }
    m_reset.stop();
    m_route = Route::Desktop;
}

void ScreenSaverInhibitor::desktopGone()
{
    if (!m_holding || m_route == Route::XServerSuspend || m_route == Route::XServerReset) {
        return;
    }
    const bool stillThere =
        std::any_of(m_desktops.begin(), m_desktops.end(), [](const DesktopScreenSaver *desktop) {
            return desktop->holds() || desktop->asking();
        });
    if (stillThere) {
        return;
    }
    m_route = Route::None;
    holdXServer();
}

void ScreenSaverInhibitor::holdXServer()
{
    if (!m_xOpen) {
        return;
    }
    if (m_xServerHold == XServerHold::SuspendWhereAvailable && m_x.suspend()) {
        m_route = Route::XServerSuspend;
        return;
    }
    m_route = Route::XServerReset;
    resetXServerSaver();
}

// The saver's timeout is read anew each time, so that a change the user makes meanwhile is
// followed.
void ScreenSaverInhibitor::resetXServerSaver()
{
    const int timeoutMs = m_x.resetIdle();
    m_reset.start(timeoutMs > 0 ? std::min(timeoutMs / kResetsPerTimeout, kLongestResetMs)
                                : kLongestResetMs);
}

// Looked for anew each time, so that an xscreensaver started or restarted meanwhile is held
// too; its helper, where it holds the inhibition, keeps it off itself.
void ScreenSaverInhibitor::deactivateXScreenSaver()
{
    const bool helperHolds = m_desktops[0]->holds();
    m_xscreensaver = !helperHolds && m_x.deactivateXScreenSaver();
    m_deactivate.start(kXScreenSaverDeactivateMs);
}

// The window's X11 id, for the services that tie an inhibition to a window; 0 off X11.
std::uint32_t ScreenSaverInhibitor::windowId() const
{
    const auto *widget = qobject_cast<const QWidget *>(parent());
    if (!widget || QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return 0;
    }
    return std::uint32_t(widget->window()->winId());
}

} // namespace dormivista
