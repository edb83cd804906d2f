// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One exercise a session where the program was built without Qt's D-Bus module or libdbus:
// there is no name to take, so every start runs on its own.

#include "singleinstance.h"

namespace dormivista {

struct SingleInstance::Platform
{};

SingleInstance::SingleInstance(const QString &appId, SessionBus bus, LaunchNotice notice,
                               QObject *parent)
    : QObject(parent)
{
    Q_UNUSED(appId)
    Q_UNUSED(bus)
    Q_UNUSED(notice)
}

SingleInstance::~SingleInstance() = default;

} // namespace dormivista
