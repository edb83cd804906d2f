// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "say.h"

#include <QByteArray>
#include <QString>

namespace dormivista {

// The standard streams the program writes to.
enum class Stream
{
    Output,
    Error,
};

// What a GUI program's standard streams lead to, and the calls that write there: the Windows
// console's (windows/say.cpp), or a fake that records them. Qt and standard types only.
class TerminalSystem
{
public:
    enum class Handle
    {
        Missing, // no stream given, or none that can be written to: no console attached yet
        Console, // a console: written in UTF-16, which no code page can spoil
        Bytes,   // a pipe, a file or a device: written as UTF-8 bytes
    };

    virtual ~TerminalSystem() = default;
    virtual Handle handle(Stream stream) = 0;
    // Attaches the process to the console of the process that started it, where it has one;
    // the streams that were missing then lead to it.
    virtual bool attachParentConsole() = 0;
    virtual bool writeConsole(Stream stream, const QString &text) = 0;
    virtual bool writeBytes(Stream stream, const QByteArray &text) = 0;
    virtual void showMessageBox(const QString &title, const QString &text) = 0;
};

// Where a GUI program's words go: to the stream where one was given (redirected to a pipe or a
// file, or a console), else to the console of the process that started it, attached on the
// first word that needs it (once); started with no console at all, a line that ends the
// program is shown in a message box with the program's name as its title, and other words are
// dropped.
class Terminal
{
public:
    explicit Terminal(TerminalSystem &system) : m_system(system) {}

    // The line on stderr after the program's name; false where it reached nobody.
    bool sayLine(const QString &line, Ending ending);
    // The text on stdout as it is.
    bool answer(const QString &text);

private:
    TerminalSystem::Handle handle(Stream stream);
    bool write(Stream stream, const QString &text);

    TerminalSystem &m_system;
    bool m_attachTried = false;
};

} // namespace dormivista
