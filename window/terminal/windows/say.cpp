// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "say.h"
#include "terminal.h"

#include <windows.h>

namespace dormivista {

namespace {

// The Win32 side of the program's words. A GUI program starts with no console: its standard
// handles are a pipe or a file where the starter redirected them, and nothing otherwise.
class Win32Terminal : public TerminalSystem
{
public:
    Handle handle(Stream stream) override
    {
        const HANDLE given = streamHandle(stream);
        if (given == nullptr || given == INVALID_HANDLE_VALUE) {
            return m_console ? Handle::Console : Handle::Missing;
        }
        DWORD mode = 0;
        if (GetConsoleMode(given, &mode)) {
            return Handle::Console;
        }
        return GetFileType(given) == FILE_TYPE_UNKNOWN ? Handle::Missing : Handle::Bytes;
    }

    // The console's screen buffer, opened by name once attached: the standard handles a GUI
    // program was started with stay as they were.
    bool attachParentConsole() override
    {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
            return false;
        }
        const HANDLE console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        m_console = console == INVALID_HANDLE_VALUE ? nullptr : console;
        return m_console != nullptr;
    }

    bool writeConsole(Stream stream, const QString &text) override
    {
        const HANDLE console = writable(stream);
        const auto *next = reinterpret_cast<const wchar_t *>(text.utf16());
        DWORD left = DWORD(text.size());
        while (left > 0) {
            DWORD written = 0;
            if (!WriteConsoleW(console, next, left, &written, nullptr) || written == 0) {
                return false;
            }
            next += written;
            left -= written;
        }
        return true;
    }

    bool writeBytes(Stream stream, const QByteArray &text) override
    {
        const HANDLE file = writable(stream);
        const char *next = text.constData();
        DWORD left = DWORD(text.size());
        while (left > 0) {
            DWORD written = 0;
            if (!WriteFile(file, next, left, &written, nullptr) || written == 0) {
                return false;
            }
            next += written;
            left -= written;
        }
        return true; // WriteFile keeps nothing back to flush
    }

    void showMessageBox(const QString &title, const QString &text) override
    {
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()),
                    reinterpret_cast<const wchar_t *>(title.utf16()),
                    MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }

private:
    static HANDLE streamHandle(Stream stream)
    {
        return GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    }

    HANDLE writable(Stream stream) const
    {
        const HANDLE given = streamHandle(stream);
        return given == nullptr || given == INVALID_HANDLE_VALUE ? m_console : given;
    }

    HANDLE m_console = nullptr;
};

Terminal &terminal()
{
    static Win32Terminal system;
    static Terminal terminal(system);
    return terminal;
}

} // namespace

void say(const QString &line, Ending ending)
{
    terminal().sayLine(line, ending);
}

void say(std::string_view utf8Line, Ending ending)
{
    say(QString::fromUtf8(utf8Line.data(), qsizetype(utf8Line.size())), ending);
}

bool answer(std::string_view utf8Text)
{
    return terminal().answer(QString::fromUtf8(utf8Text.data(), qsizetype(utf8Text.size())));
}

} // namespace dormivista
