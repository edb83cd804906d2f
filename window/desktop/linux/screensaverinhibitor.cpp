// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screensaverinhibitor.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace dormivista {

ScreenSaverHold *makeScreenSaverHold(SessionBus bus, QObject *parent)
{
    return new ScreenSaverInhibitor(bus, parent);
}

ScreenSaverInhibitor::ScreenSaverInhibitor(SessionBus bus, QObject *parent, XServerHold xServerHold)
    : ScreenSaverHold(parent), m_bus(bus), m_xServerHold(xServerHold),
      m_desktop(new DesktopScreenSaver(this))
{
    m_reset.callOnTimeout(this, &ScreenSaverInhibitor::resetXServerSaver);
    connect(m_desktop, &DesktopScreenSaver::held, this, &ScreenSaverInhibitor::desktopHeld);
    // No desktop service (or one that failed), or one that went away with the inhibition it
    // held: the X server's saver is what is left.
    connect(m_desktop, &DesktopScreenSaver::refused, this, &ScreenSaverInhibitor::desktopGone);
    connect(m_desktop, &DesktopScreenSaver::left, this, &ScreenSaverInhibitor::desktopGone);
}

// A hold still there is given back without waiting: the desktop drops it anyway once the
// program leaves the bus.
ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    if (!m_holding) {
        return;
    }
    m_holding = false;
    if (m_route == Route::Desktop) {
        m_desktop->giveBackNow();
    } else if (m_route == Route::XServerSuspend) {
        m_x.resume();
    }
}

void ScreenSaverInhibitor::hold()
{
    if (m_holding) {
        return;
    }
    m_holding = true;
    if (m_bus.answers() && m_desktop->ask(kDesktopTimeoutMs)) {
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
    switch (m_route) {
    case Route::Asking:
    case Route::Desktop:
        // Waits, within the bound, so that the release has reached a desktop that is alive
        // when the program goes on to exit.
        m_desktop->giveBack(QDeadlineTimer(kReleaseBoundMs));
        break;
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
    m_route = Route::Desktop;
}

void ScreenSaverInhibitor::desktopGone()
{
    m_route = Route::None;
    if (m_holding) {
        holdXServer();
    }
}

void ScreenSaverInhibitor::holdXServer()
{
    if (!m_x.open()) {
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

} // namespace dormivista
