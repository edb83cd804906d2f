// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandline.h"

#include "translation.h"

#include <QString>

#include <string_view>

namespace dormivista {

namespace {

// Qt spells its options with one dash or two.
bool isOption(std::string_view argument, std::string_view name)
{
    // Dropping one of two dashes lets a single comparison serve both spellings: "--platform"
    // becomes "-platform". With three dashes one too many is left, and the length test below turns
    // it down.
    if (argument.starts_with("--")) {
        argument.remove_prefix(1);
    }
    // The length is compared first, so front() and substr(1) only run on a string that has at
    // least the dash. The match is exact: "-platform=xcb" is longer than the nine characters of
    // "-platform" and counts as an unknown argument.
    return argument.size() == name.size() + 1 && argument.front() == '-' &&
           argument.substr(1) == name;
}

} // namespace

// One pass over the arguments fills the request and the two option values; the list for Qt is put
// together only after it, so repeated options have settled by then. Nothing is printed or ended
// here: the caller acts on request and missingValue, and both can be set by the same command line.
CommandLine readCommandLine(int argc, const char *const *argv)
{
    CommandLine line;
    // A process can be started with argc 0 or a null argv[0]; the fixed name then keeps the first
    // entry of qtArguments filled.
    const std::string name = argc > 0 && argv[0] ? argv[0] : "dormivista";
    // Kept apart from the strings because an empty value can be given too: -platform "" still
    // reaches Qt as an option with an empty value.
    bool platformGiven = false;
    bool displayGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A "--" right after -platform or -display never gets here, since the option has already
        // taken it as its value.
        if (argument == "--") {
            break;
        }
        if (argument == "--help" || argument == "-h") {
            // Only the untouched Run gives way, so "--version --help" stays Version.
            if (line.request == CommandLine::Request::Run) {
                line.request = CommandLine::Request::Help;
            }
        } else if (argument == "--version") {
            if (line.request == CommandLine::Request::Run) {
                line.request = CommandLine::Request::Version;
            }
        } else if (isOption(argument, "platform") || isOption(argument, "display")) {
            const bool platform = isOption(argument, "platform");
            // Reading on would hand the null at argv[argc] to a string. The option is named with
            // one dash even if it was typed with two, and a value from an earlier use stays.
            // Otherwise the next argument is the value whatever it looks like: "-platform --help"
            // asks for a platform named "--help" and no help.
            if (i + 1 == argc) {
                line.missingValue = platform ? "-platform" : "-display";
            } else {
                (platform ? line.platform : line.display) = argv[++i];
                (platform ? platformGiven : displayGiven) = true;
            }
        }
    }
    line.qtArguments.push_back(name);
    // The order is fixed, whatever the user's was: "-display :1 -platform xcb -display :2" gives
    // the name, -platform xcb, -display :2.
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
    // The options listed here have to agree with the ones readCommandLine() compares against, and
    // %1 must stay the only place marker, as a single arg() fills it.
    return translate("CommandLine",
                     "Usage: %1 [OPTION]...\n"
                     "Lucid-dream training with a rapid visual stimulus, in one window that stays "
                     "above the others.\n"
                     "Pick the speed mode and press the start button; the exercise ends by itself "
                     "after ten\n"
                     "minutes. Esc, or closing the window, ends it at once.\n"
                     "\n"
                     "Warning: the exercise flashes saturated red and blue pictures 12.5 to 25 "
                     "times a second.\n"
                     "Do not use it if you have epilepsy or are sensitive to flashing light.\n"
                     "\n"
                     "Options:\n"
                     "  -display DISPLAY  the X display to open the window on (default: "
                     "$DISPLAY)\n"
                     "  -platform NAME    the Qt platform to run on: xcb (the default; on a "
                     "Wayland session\n"
                     "                    through XWayland, so that the window can stay on top) "
                     "or wayland\n"
                     "  -h, --help        print this help and exit\n"
                     "  --version         print the version and exit\n"
                     "Any other argument is ignored.\n"
                     "\n"
                     "Exit status:\n"
                     "  0        the ten-minute limit ended the program, Esc was pressed or the "
                     "window was\n"
                     "           closed; also after --help and --version, and when an exercise "
                     "was already\n"
                     "           running in the session (its window is brought to the front "
                     "instead)\n"
                     "  1        the window could not be opened or was lost: there is no "
                     "display, the display\n"
                     "           or the Qt platform asked for cannot be used, the screen has "
                     "fewer than 15 bits\n"
                     "           per pixel, no scale gives a window that fits the screen, the X "
                     "server ended,\n"
                     "           or an exercise already running in the session did not answer\n"
                     "  128 + n  signal n ended the program at once: 143 for SIGTERM, 130 for "
                     "SIGINT (Ctrl+C),\n"
                     "           129 for SIGHUP\n"
                     "\n"
                     "More in the manual page: man dormivista\n")
        .arg(QString::fromStdString(programName))
        .toStdString();
}

std::string versionText(const std::string &version)
{
    // The line break is part of the text, so it can be written out as it is.
    return translate("CommandLine", "dormivista %1\n")
        .arg(QString::fromStdString(version))
        .toStdString();
}

} // namespace dormivista
