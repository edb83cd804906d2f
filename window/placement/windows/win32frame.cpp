// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowframe.h"

#include <QWindow>

#include <windows.h>

namespace dormivista {

namespace {

HWND windowHandle(const QWindow *window)
{
    return window->handle() ? reinterpret_cast<HWND>(window->winId()) : nullptr;
}

} // namespace

Centring centring()
{
    return Centring::WorkArea;
}

// Qt sets the window's frame itself when it makes the window, as Windows will draw it.
bool mayBringTheFrame(const QByteArray &, void *)
{
    return false;
}

// The window's rectangle, its frame as Windows draws it, in device pixels: Qt makes the
// program per-monitor aware.
std::optional<QSize> exactDeviceFrameSize(const QWindow *window, QSize client)
{
    RECT frame{};
    const HWND handle = windowHandle(window);
    if (!handle || !GetWindowRect(handle, &frame)) {
        return std::nullopt;
    }
    const QSize size(int(frame.right - frame.left), int(frame.bottom - frame.top));
    if (size.width() < client.width() || size.height() < client.height()) {
        return std::nullopt; // not a frame around this client area
    }
    return size;
}

std::optional<QRect> exactDeviceVirtualScreen(const QScreen *)
{
    return std::nullopt;
}

// The work area of the monitor the window is on: the monitor less the taskbar and the bars
// docked to its edges.
std::optional<QRect> exactDeviceWorkArea(const QWindow *window)
{
    const HWND handle = windowHandle(window);
    const HMONITOR monitor = handle ? MonitorFromWindow(handle, MONITOR_DEFAULTTOPRIMARY)
                                    : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) {
        return std::nullopt;
    }
    return QRect(QPoint(int(info.rcWork.left), int(info.rcWork.top)),
                 QSize(int(info.rcWork.right - info.rcWork.left),
                       int(info.rcWork.bottom - info.rcWork.top)));
}

} // namespace dormivista
