#pragma once

#include "commandline.h"
#include "screencheck.h"

#include <QStringList>

#include <memory>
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

// The start of the program, up to a running QApplication on a screen the window can be drawn
// on. Create it first thing in main().
//
// - The command line: --help and --version answer on stdout and end the program with 0; of
//   the rest only -platform and -display reach Qt (see CommandLine).
// - On a Wayland session where the user chose no Qt platform, the program runs through
//   XWayland, since Wayland gives a window no way to stay above the others.
// - Where the session has no bus, no bus is started: libdbus would otherwise launch a bus
//   daemon (and write its address under ~/.dbus) for Qt's accessibility bridge.
// - When no platform can start, one line on stderr names what failed and the program exits
//   with 1, instead of Qt's abort.
// - A screen of too few colours gets one line on stderr and exit code 1. A scale that cannot
//   give a window that fits the screen with readable texts gets one line on stderr; the
//   program goes on at the nearest sound scale (see chooseScale), or exits with 1 when there
//   is none. A new scale factor takes a new QApplication, so application() may create and
//   destroy some before it returns the one the program runs on.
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

private:
    void createApplication();
    ScaleChoice startAtSoundFactor(Scale asked);
    void started();

    CommandLine m_line;
    int m_argc = 0;
    std::vector<char *> m_argv;
    std::unique_ptr<QApplication> m_application;
};

} // namespace dormivista
