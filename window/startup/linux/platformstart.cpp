// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platformstart.h"

#include "runtimefolder.h"
#include "xscreenfacts.h"

namespace dormivista {

Host thisHost()
{
    return Host::Linux;
}

SessionBus findSessionBus()
{
    return SessionBus::find();
}

void prepareTheSession(const std::string &)
{
    giveQtASoundRuntimeFolder();
}

bool takesTheSystemsFaces()
{
    return true;
}

void cleanUpTheSession()
{
    removeRuntimeFolder();
}

// Only xcb's figures can be had before Qt: a Wayland compositor answers no one but the
// platform that connects to it.
std::optional<ScreenFacts> askTheDisplay(const std::string &platform, const std::string &display,
                                         bool *reached)
{
    if (!platform.empty() && platform != "xcb") {
        return std::nullopt;
    }
    return askTheXServer(display, reached);
}

} // namespace dormivista
