// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace dormivista {

// What the program's command line asks for. The program takes no options of its own but the
// two a Linux user expects; of Qt's options only the two that say where the window opens pass
// on, so that nothing on the command line changes the window's layout or style or makes the
// program read a file (-reverse, -style, -stylesheet, -qwindowgeometry and the like).
struct CommandLine
{
    enum class Request
    {
        Run,
        Help,
        Version,
    };

    Request request = Request::Run;
    // The arguments to give QApplication: the program's name, then "-platform NAME" and
    // "-display NAME" as the user gave them, the last of each.
    std::vector<std::string> qtArguments;
    // The values of those two options, empty when not given.
    std::string platform;
    std::string display;
    // "-display" or "-platform" where the command line ends without the value it needs.
    std::string missingValue;
};

// Reads argv[0] to argv[argc - 1]. "--help" or "-h" and "--version" answer and end the
// program; the first of them wins. Everything after "--" is an operand and, like any other
// argument, ignored.
CommandLine readCommandLine(int argc, const char *const *argv);

// The text of --help, and the line of --version.
std::string helpText(const std::string &programName);
std::string versionText(const std::string &version);

} // namespace dormivista
