// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built without D-Bus: no desktop service is asked, and the X server's saver is held instead.

#include "desktopscreensaver.h"

namespace dormivista {

DesktopScreenSaver::DesktopScreenSaver(QObject *parent) : QObject(parent) {}

bool DesktopScreenSaver::ask(int)
{
    return false;
}

void DesktopScreenSaver::giveBack(const QDeadlineTimer &) {}

void DesktopScreenSaver::giveBackNow() {}

void DesktopScreenSaver::answered() {}

void DesktopScreenSaver::serviceLeft() {}

} // namespace dormivista
