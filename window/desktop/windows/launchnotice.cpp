// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows has no launcher's notification to end: its busy cursor ends by itself once the
// program shows a window or waits for input. The window is brought to the front as Qt does it
// (SetForegroundWindow), which Windows allows where the start that asks for it allowed this
// process to (AllowSetForegroundWindow).

#include "launchnotice.h"

#include <QWidget>

namespace dormivista {

void LaunchNotice::end() const {}

void LaunchNotice::activate(QWidget *window) const
{
    window->activateWindow();
}

} // namespace dormivista
