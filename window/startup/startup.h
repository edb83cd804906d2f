// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "commandline.h"
#include "launchnotice.h"
#include "platformstart.h"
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
    std::string platform;       // the Qt platforms asked for ("xcb", "wayland;xcb"), or empty
    std::string platformSource; // "-platform" or "QT_QPA_PLATFORM", where it was asked for
    std::string display;        // the X display given, by -display or DISPLAY
    std::string displaySource;  // "-display" or "DISPLAY"
    bool waylandSession = false;
    Host host = Host::Linux; // the system the program runs on, whose platform is Qt's default

    // The first platform Qt tries, without its options ("xcb:nomitshm"): empty for Qt's default.
    std::string firstPlatform() const;
};

// The platform's own name, without its options ("xcb:nomitshm" -> "xcb").
std::string platformName(const std::string &platform);

// The one line (without the program's name) that says why no platform could start, from what
// was asked for and the messages Qt gave while it tried, the last of them its fatal one.
std::string startFailure(const PlatformFacts &facts, const QStringList &messages);

// The start of the program, up to the one QApplication of the process on a screen the window
// can be drawn on; create it first thing in main(). What it judges before the application is
// made, and after, is told in docs/startup.md.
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

    // Qt's messages while it starts, held back until the application runs.
    struct HeldMessages;

private:
    void answerHelpOrVersion(const char *version) const;
    void refuseAMissingValue() const;
    void refuseForeignPlatforms() const;
    void planTheScale();
    void holdQtMessages();
    void judgeTheRunningScreen();
    void started();

    CommandLine m_line;
    PlatformFacts m_facts;
    ScaleSettings m_settings;
    SessionBus m_bus;
    LaunchNotice m_notice = LaunchNotice::fromEnvironment();
    int m_argc = 0;
    std::vector<char *> m_argv;
    std::unique_ptr<HeldMessages> m_held;
    std::unique_ptr<QApplication> m_application;
};

// Whether a Qt platform, by its name as -platform or QT_QPA_PLATFORM give it ("xcb",
// "wayland-egl", "windows", "offscreen:size=…"), shows the window on the display of a machine
// of the host: xcb, and wayland where it is asked for, on Linux; windows and direct2d on
// Windows. nullopt for a name the program does not know, which Qt itself is left to judge.
std::optional<bool> showsWindowOn(Host host, const std::string &platform);
// The same for the system this build runs on.
std::optional<bool> showsWindowHere(const std::string &platform);

// The platform Qt takes where none is asked for: xcb on Linux, windows on Windows.
std::string nativePlatform(Host host);

} // namespace dormivista
