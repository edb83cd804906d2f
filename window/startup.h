#pragma once

namespace dormivista {

// Prepares the start of the Qt application; create it before the QApplication and call
// started() right after that.
//
// On a Wayland session where the user chose no Qt platform, the program runs through XWayland,
// since Wayland gives a window no way to stay above the others. When no platform can start
// because there is no display, the program prints one line to stderr and exits with code 1,
// instead of Qt's abort; the messages Qt gives while it tries are held back until then and
// passed on once the application has started.
class StartupGuard
{
public:
    StartupGuard(int argc, char **argv);
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    void started();
};

} // namespace dormivista
