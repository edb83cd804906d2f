// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>

#include <optional>
#include <string>

namespace dormivista {

// The X server's own figures for the screen the window opens on, asked on a connection of the
// program's own before Qt connects: its size and the work area windows may take, in device pixels,
// and the Xft.dpi resource. Nothing when the display cannot be reached (Qt then fails to start and
// says why).
struct XScreenFacts
{
    QSize available;
    std::optional<std::string> xftDpi;
    int depth = 0;
};

std::optional<XScreenFacts> askTheXServer(const std::string &display);

} // namespace dormivista
