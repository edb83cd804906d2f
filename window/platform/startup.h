// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "commandline.h"
#include "launchnotice.h"
#include "screencheck.h"
#include "sessionbus.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QApplication;

namespace dormivista {

// Where the window was to open when the platform failed to start.
struct PlatformFacts
{
    std::string platform;       // the Qt platform asked for, empty for Qt's default
    std::string platformSource; // "-platform" or "QT_QPA_PLATFORM", where it was asked for
    std::string display;        // the X display given, by -display or DISPLAY
    std::string displaySource;  // "-display" or "DISPLAY"
    bool waylandSession = false;
};

// The one line (without the program's name) that says why no platform could start, from what
// was asked for and the messages Qt gave while it tried, the last of them its fatal one.
std::string startFailure(const PlatformFacts &facts, const QStringList &messages);

// The start of the program, up to the one QApplication of the process on a screen the window
// can be drawn on. Create it first thing in main().
//
// Before the application exists:
// - The command line: --help and --version answer on stdout and end the program with 0; of
//   the rest only -platform and -display reach Qt (see CommandLine); either without its value
//   gets one line and exit code 1.
// - The platform: only xcb, and wayland where the user asks for it, show the window on this
//   machine's display; any other platform Qt knows (offscreen, minimal, vnc, linuxfb, eglfs…)
//   gets one line and exit code 1 before it can start (vnc would listen on the network). On a
//   Wayland session where the user chose no platform, the program runs through XWayland,
//   since Wayland gives a window no way to stay above the others.
// - The session bus is asked once, within a bound, whether it answers (SessionBus::find):
//   where the session has no bus, no bus is started (libdbus would otherwise launch a bus
//   daemon for Qt's accessibility bridge), and a silent one is said in one line.
// - Where XDG_RUNTIME_DIR is not a folder Qt accepts (ours, mode 0700), Qt would make one of
//   its own and leave it behind; the program gives Qt a private folder instead and removes it
//   when the process ends (see giveQtASoundRuntimeFolder in startup.cpp).
// - The scale. Qt reads its scale settings once, when the application is made, and offers no
//   documented way to change a device pixel ratio afterwards; a second application is not
//   allowed. So on X11 the program asks the X server itself, on a short connection of its
//   own to the display Qt will open, for the size of the monitor Qt opens the window on
//   (RandR 1.5), the work area and Xft.dpi, and judges the scale with planScale(). Where it is not
//   sound, one line says so and Qt is given the nearest sound scale through its documented
//   variables (QT_SCALE_FACTOR and QT_FONT_DPI, with QT_ENABLE_HIGHDPI_SCALING=0 so that nothing
//   else multiplies it); where none fits, the line and exit code 1.
// After it, once:
// - When no platform can start, one line on stderr names what failed and the program exits
//   with 1, instead of Qt's abort.
// - A platform that shows no window here, a screen of too few colours, or a scale that Qt
//   gives against the plan (a display the program could not measure first, as Wayland's) gets
//   one line on stderr and exit code 1.
// Qt's messages during all this are held back and passed on once the application runs, except
// its note that the session has no runtime folder.
class Startup
{
public:
    Startup(int argc, char **argv, const char *version);
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // The application, created on the first call; it lives as long as this object.
    QApplication &application();

    // Whether the session bus answered at start.
    SessionBus sessionBus() const { return m_bus; }
    // What the launcher gave this start, as it was before Qt took it.
    LaunchNotice launchNotice() const { return m_notice; }

private:
    void judgeTheRunningScreen();
    void started();

    CommandLine m_line;
    ScaleSettings m_settings;
    SessionBus m_bus;
    LaunchNotice m_notice = LaunchNotice::fromEnvironment();
    int m_argc = 0;
    std::vector<char *> m_argv;
    std::unique_ptr<QApplication> m_application;
};

// Whether a Qt platform, by its name as -platform or QT_QPA_PLATFORM give it ("xcb",
// "wayland-egl", "offscreen:size=…"), shows the window on this machine's display; nullopt for
// a name the program does not know, which Qt itself is left to judge.
std::optional<bool> showsWindowHere(const std::string &platform);

} // namespace dormivista
