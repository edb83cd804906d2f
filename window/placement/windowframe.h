// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>

#include <optional>

class QScreen;
class QWindow;

namespace dormivista {

// What the window system tells of the window's frame and screens beyond Qt's logical figures,
// for WindowPlacer; defined in linux/ (X11, or nothing where the build has no xcb) and
// windows/ (Win32).

// Where the window is centred when it is first shown.
enum class Centring
{
    VirtualScreen, // on the screen that spans all monitors (X11), on the primary one where the
                   // window would straddle two
    WorkArea,      // on the work area of its monitor (Windows: what the taskbar leaves)
};
Centring centring();

// Whether a native event of the window (QWidget::nativeEvent) may have brought its frame: on
// X11 the window manager reparents the window, moves it and announces the frame some time after
// it is shown, even after its first paint. Never on Windows, where Qt knows the frame as soon
// as the window is shown.
bool mayBringTheFrame(const QByteArray &eventType, void *message);

// The frame's size in device pixels, exactly as the window system gives it (X11's
// _NET_FRAME_EXTENTS, the window's rectangle on Windows); nothing where it gives none, and Qt's
// logical frame, rounded, stands in for it.
std::optional<QSize> exactDeviceFrameSize(const QWindow *window, QSize deviceClient);

// The screen that spans all monitors in device pixels, exactly (the X screen's size); nothing
// where only Qt's rounded figures are to be had.
std::optional<QRect> exactDeviceVirtualScreen(const QScreen *primary);

// The work area of the window's monitor in device pixels, exactly (Windows' monitor info);
// nothing where only Qt's rounded figures are to be had.
std::optional<QRect> exactDeviceWorkArea(const QWindow *window);

} // namespace dormivista
