// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built without D-Bus: no desktop service is asked, and the X server's saver is held instead.

#include "desktopscreensaver.h"

namespace dormivista {

DesktopScreenSaver::DesktopScreenSaver(Service service, QObject *parent)
    : QObject(parent), m_service(service)
{}

bool DesktopScreenSaver::ask(std::uint32_t, int)
{
    return false;
}

void DesktopScreenSaver::giveBack(const QDeadlineTimer &) {}

void DesktopScreenSaver::giveBackNow() {}

void DesktopScreenSaver::ownerAnswered() {}

void DesktopScreenSaver::inhibitAnswered() {}

void DesktopScreenSaver::dropAsking() {}

QDBusPendingCallWatcher *DesktopScreenSaver::sendRelease(int)
{
    return nullptr;
}

void DesktopScreenSaver::serviceLeft() {}

} // namespace dormivista
