// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platformstart.h"
#include "startup.h"

#include "translation.h"

#include <windows.h>

#include <shellscalingapi.h>

namespace dormivista {

namespace {

// Reads the system in device pixels and effective dpi, as a per-monitor aware process sees
// it, whatever the process's own awareness is yet (Qt sets it when the application is made):
// the thread's awareness is changed for the reading only.
class PerMonitorAwareness
{
public:
    PerMonitorAwareness()
        : m_previous(SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
    {}
    ~PerMonitorAwareness()
    {
        if (m_previous) {
            SetThreadDpiAwarenessContext(m_previous);
        }
    }
    PerMonitorAwareness(const PerMonitorAwareness &) = delete;
    PerMonitorAwareness &operator=(const PerMonitorAwareness &) = delete;

private:
    DPI_AWARENESS_CONTEXT m_previous;
};

} // namespace

Host thisHost()
{
    return Host::Windows;
}

// Windows has no session bus: the rooms that would use one are given none.
SessionBus findSessionBus()
{
    return SessionBus(SessionBus::State::None);
}

// Qt needs no runtime folder on Windows, and signals end no process there that a handler
// could tidy after; what is left is the font engine.
void prepareTheSession(const std::string &platformsAsked)
{
    if (platformsAsked.empty()) {
        handToQt({.platform = QByteArray("windows:fontengine=freetype")});
    }
}

void cleanUpTheSession() {}

bool takesTheSystemsFaces()
{
    return false;
}

// The window opens on the primary monitor (the one holding the origin): its work area, the
// effective dpi Windows gives it (the user's 100 to 500 %, as Qt takes it for its device pixel
// ratio) and the desktop's colour depth. Windows keeps no physical size worth reading here.
std::optional<ScreenFacts> askTheDisplay(const std::string &platform, const std::string &, bool *)
{
    if (!platform.empty() && platform != "windows" && platform != "direct2d") {
        return std::nullopt;
    }
    const PerMonitorAwareness awareness;
    const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (!monitor || !GetMonitorInfoW(monitor, &info) ||
        GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK || dpiY == 0) {
        return std::nullopt;
    }
    ScreenFacts facts;
    facts.available =
        QSize(int(info.rcWork.right - info.rcWork.left), int(info.rcWork.bottom - info.rcWork.top));
    facts.xftDpi =
        XftDpi{int(dpiY), QStringLiteral("%1 %").arg(MulDiv(int(dpiY), 100, 96)).toStdString(),
               translate("Scale", "the display scale").toStdString()};
    if (const HDC screen = GetDC(nullptr)) {
        facts.depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
        ReleaseDC(nullptr, screen);
    }
    return facts;
}

void keepOneMemoryArena() {}

// A Windows process opens as many handles as it needs: no user sets a limit on them.
std::optional<DescriptorRoom> descriptorRoom(int)
{
    return std::nullopt;
}

// Windows sets no limit on a process's address space that a user gives it.
std::optional<long long> tooLowAddressSpaceLimit(std::size_t)
{
    return std::nullopt;
}

} // namespace dormivista
