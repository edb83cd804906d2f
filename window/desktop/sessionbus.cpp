// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sessionbus.h"

#include "translation.h"

namespace dormivista {

// Builds the two lines that tell the user the session bus is not being used, one for a bus that
// stayed silent past kAnswerBoundMs and one for a bus that could not be asked. Both only return
// text; printing it is left to the caller.
std::string SessionBus::silentLine(const std::string &address)
{
    return translate("SessionBus", "the session bus (%1) did not answer within %2 ms; going on "
                                   "without it: without one exercise a session and without the "
                                   "desktop's screen-saver service")
        .arg(QString::fromStdString(address))
        .arg(kAnswerBoundMs)
        .toStdString();
}

std::string SessionBus::unaskedLine(const std::string &address, const std::string &reason)
{
    // Both values go in through one arg() call, so a percent sequence inside the address, such as
    // an escaped byte, is not taken for a place marker.
    return translate("SessionBus", "the session bus (%1) could not be asked (%2); going on "
                                   "without it: without one exercise a session and without the "
                                   "desktop's screen-saver service")
        .arg(QString::fromStdString(address), QString::fromStdString(reason))
        .toStdString();
}

} // namespace dormivista
