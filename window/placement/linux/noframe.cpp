// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowframe.h"

namespace dormivista {

// Built without xcb: the window is centred once when it is shown, by Qt's figures, and a frame
// the window manager adds later does not move it.
Centring centring()
{
    return Centring::VirtualScreen;
}

bool mayBringTheFrame(const QByteArray &, void *)
{
    return false;
}

std::optional<QSize> exactDeviceFrameSize(const QWindow *, QSize)
{
    return std::nullopt;
}

std::optional<QRect> exactDeviceVirtualScreen(const QScreen *)
{
    return std::nullopt;
}

std::optional<QRect> exactDeviceWorkArea(const QWindow *)
{
    return std::nullopt;
}

} // namespace dormivista
