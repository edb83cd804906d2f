// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "commandline.h"
#include "launchnotice.h"
#include "platformstart.h"
#include "screencheck.h"
#include "sessionbus.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QApplication;

namespace dormivista {

// What start-up hands Qt through the environment before the application is made, each where
// start-up has something to hand; nothing else of the environment is written for Qt. (libdbus
// is handed DBUS_SESSION_BUS_ADDRESS by findSessionBus() on Linux: the address that answered,
// or "disabled:" where a bus was silent or none was named, so that neither Qt nor libdbus waits
// on one or starts one.)
struct QtEnvironment
{
    // QT_QPA_PLATFORM, where nobody asked for a platform: xcb in a Wayland session (Wayland
    // gives a window no way to stay above the others), Windows' own with the FreeType font
    // engine on Windows (prepareTheSession()).
    std::optional<QByteArray> platform = std::nullopt;
    // XDG_RUNTIME_DIR, a folder Qt accepts where the session's is not sound (Linux,
    // linux/runtimefolder.h).
    std::optional<QByteArray> runtimeFolder = std::nullopt;
    // The scale of the plan where it replaces Qt's, through Qt's documented variables: with its
    // scaling by the density off (QT_ENABLE_HIGHDPI_SCALING=0), QT_SCALE_FACTOR is the whole
    // device pixel ratio and QT_FONT_DPI the texts' dpi; QT_SCREEN_SCALE_FACTORS,
    // QT_USE_PHYSICAL_DPI, QT_SCALE_FACTOR_ROUNDING_POLICY and QT_DPI_ADJUSTMENT_POLICY, which
    // would change either, are unset.
    std::optional<Scale> scale = std::nullopt;
};

// One variable as it is written: its value, or none where it is unset.
struct EnvironmentWrite
{
    QByteArray name;
    std::optional<QByteArray> value;
    bool operator==(const EnvironmentWrite &) const = default;
};

// The variables `handed` writes, in the order they are written.
QList<EnvironmentWrite> environmentWrites(const QtEnvironment &handed);

// Writes them into the process's environment, where Qt reads them as the application is made.
void handToQt(const QtEnvironment &handed);

// Ends the process from start-up's one place: what prepareTheSession() made is undone, the
// line is said (where there is one) as the program's last, the C library's streams are
// flushed and the process ends with `code` at once, without destructors or other threads'
// work (std::_Exit). Every end that start-up, its memory watch and its threads take
// themselves goes through it.
[[noreturn]] void endStart(int code, const QString &line);
[[noreturn]] void endStart(int code, std::string_view utf8Line = {});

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
    void refuseTooFewDescriptors() const;
    void refuseTooLittleMemory() const;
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

// The files the window opens beyond those open at the start, on X11: the X connection, the
// wakeup of each of the four threads' event loops (the window's, Qt's X event reader, the
// session bus's and the one drawing thread), the two tick timers, one more while Qt takes the
// X server's shared memory, and the bus's connection where a session bus answers. With fewer,
// the window shows but takes no click or key.
int descriptorsNeeded(const SessionBus &bus);

// The address space the window takes beyond what the process has at its start, on X11 at a
// ratio of 1: Qt's libraries and platform, the fonts, the pictures, the window's image and the
// threads' stacks (44 MB of the 125 MB it runs in). Below it Qt's platform cannot even be
// loaded, and the program says so; what a larger scale needs beyond it, and anything else that
// runs out, ends the program with the line that memory ran out (`Startup` watches for it).
inline constexpr std::size_t kAddressSpaceNeeded = std::size_t(44) << 20;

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
