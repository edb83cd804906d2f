// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screencheck.h"

#include <QByteArray>
#include <QList>
#include <QRect>

#include <optional>
#include <string>

namespace dormivista {

// The X server's own figures for the screen the window opens on, asked on a connection of the
// program's own before Qt connects: the part of it windows may take, in device pixels, the
// Xft.dpi resource as Qt reads it, the monitor's physical size and the colour depth. Nothing
// when the display cannot be reached; then `reached`, where given, is set false (libxcb has
// said the server's refusal, if it gave one). Defined in linux/xserver.cpp, or, in a build
// without libxcb, in linux/noxserver.cpp, which reaches no server.
using XScreenFacts = ScreenFacts;

std::optional<XScreenFacts> askTheXServer(const std::string &display, bool *reached = nullptr);

// The pieces of that reading, each as Qt 6.4's xcb platform takes the same figures.

// Xft.dpi from the text of RESOURCE_MANAGER: every line is read, and the last that begins
// "Xft.dpi:" and a tab and holds a number wins, an integer as QByteArray::toInt reads it in base
// 10, else a decimal rounded to the nearest; nothing where no line gives a density above zero.
std::optional<XftDpi> xftDpiOf(const QByteArray &resources);

// A monitor as RandR 1.5 lists it.
struct Monitor
{
    QRect area;
    bool primary = false;
    QSize millimetres;
};

// The monitor the window opens on: the primary one, else the first, of those with some part
// on the X screen; only that part counts. Nothing where none lies on the screen.
std::optional<Monitor> openingMonitor(const QRect &screen, const QList<Monitor> &monitors);

// The part of the monitor windows may take: its part of the work area the window manager
// publishes (_NET_WORKAREA), where the two overlap; the whole monitor otherwise.
QRect availableArea(const QRect &monitor, const std::optional<QRect> &workArea);

} // namespace dormivista
