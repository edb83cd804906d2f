// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandline.h"

#include <string_view>

namespace dormivista {

namespace {

// Qt spells its options with one dash or two.
bool isOption(std::string_view argument, std::string_view name)
{
    if (argument.starts_with("--")) {
        argument.remove_prefix(1);
    }
    return argument.size() == name.size() + 1 && argument.front() == '-' &&
           argument.substr(1) == name;
}

} // namespace

CommandLine readCommandLine(int argc, const char *const *argv)
{
    CommandLine line;
    const std::string name = argc > 0 && argv[0] ? argv[0] : "dormivista";
    bool platformGiven = false;
    bool displayGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            break;
        }
        if (argument == "--help" || argument == "-h") {
            if (line.request == CommandLine::Request::Run) {
                line.request = CommandLine::Request::Help;
            }
        } else if (argument == "--version") {
            if (line.request == CommandLine::Request::Run) {
                line.request = CommandLine::Request::Version;
            }
        } else if (isOption(argument, "platform") || isOption(argument, "display")) {
            const bool platform = isOption(argument, "platform");
            if (i + 1 == argc) {
                line.missingValue = platform ? "-platform" : "-display";
            } else {
                (platform ? line.platform : line.display) = argv[++i];
                (platform ? platformGiven : displayGiven) = true;
            }
        }
    }
    line.qtArguments.push_back(name);
    if (platformGiven) {
        line.qtArguments.insert(line.qtArguments.end(), {"-platform", line.platform});
    }
    if (displayGiven) {
        line.qtArguments.insert(line.qtArguments.end(), {"-display", line.display});
    }
    return line;
}

std::string helpText(const std::string &programName)
{
    return "Usage: " + programName + R"( [OPTION]...
Lucid-dream training with a rapid visual stimulus, in one window that stays above the others.
Pick the speed mode and press the start button; the exercise ends by itself after ten
minutes. Esc, or closing the window, ends it at once.

Warning: the exercise flashes saturated red and blue pictures 12.5 to 25 times a second.
Do not use it if you have epilepsy or are sensitive to flashing light.

Options:
  -display DISPLAY  the X display to open the window on (default: $DISPLAY)
  -platform NAME    the Qt platform to run on: xcb (the default; on a Wayland session
                    through XWayland, so that the window can stay on top) or wayland
  -h, --help        print this help and exit
  --version         print the version and exit
Any other argument is ignored.

Exit status:
  0        the ten-minute limit ended the program, Esc was pressed or the window was
           closed; also after --help and --version, and when an exercise was already
           running in the session (its window is brought to the front instead)
  1        the window could not be opened or was lost: there is no display, the display
           or the Qt platform asked for cannot be used, the screen has fewer than 15 bits
           per pixel, no scale gives a window that fits the screen, the X server ended,
           or an exercise already running in the session did not answer
  128 + n  signal n ended the program at once: 143 for SIGTERM, 130 for SIGINT (Ctrl+C),
           129 for SIGHUP
)";
}

std::string versionText(const std::string &version)
{
    return "dormivista " + version + "\n";
}

} // namespace dormivista
