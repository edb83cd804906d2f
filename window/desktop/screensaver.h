// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sessionbus.h"

#include <QObject>

namespace dormivista {

// Keeps the screen saver and the display's sleep off from hold() to release(), as a video
// player does while it plays: ten minutes of staring without input must not be cut by it.
//
// hold() comes with the start click, release() with the end however it comes, once the window
// is gone; a second hold() before release() does nothing, and release() without a hold does
// nothing. release() gives the hold back within a bound of its platform, so that a program that
// exits right after it leaves nothing held. A hold still there when the object goes is given
// back without waiting.
class ScreenSaverHold : public QObject
{
    Q_OBJECT
public:
    virtual void hold() = 0;
    virtual void release() = 0;

protected:
    using QObject::QObject;
};

// The platform's way of holding the saver off: on Linux the desktop's service on `bus` (used
// only where it answered at start), else the X server's own saver; on Windows the thread's
// execution state.
ScreenSaverHold *makeScreenSaverHold(SessionBus bus, QObject *parent);

} // namespace dormivista
