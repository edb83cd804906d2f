// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal.h"

namespace dormivista {

// Sends each text by what its stream leads to: write() asks handle(), then passes UTF-16 to a
// console or UTF-8 bytes elsewhere, and its result tells sayLine() whether a message box is
// needed.
TerminalSystem::Handle Terminal::handle(Stream stream)
{
    TerminalSystem::Handle handle = m_system.handle(stream);
    if (handle == TerminalSystem::Handle::Missing && !m_attachTried) {
        // Set before the attempt and shared by both streams, so a failed attach is not tried
        // again.
        m_attachTried = true;
        if (m_system.attachParentConsole()) {
            handle = m_system.handle(stream);
        }
    }
    return handle;
}

bool Terminal::write(Stream stream, const QString &text)
{
    switch (handle(stream)) {
    case TerminalSystem::Handle::Console:
        return m_system.writeConsole(stream, text);
    case TerminalSystem::Handle::Bytes:
        return m_system.writeBytes(stream, text.toUtf8());
    case TerminalSystem::Handle::Missing:
        break;
    }
    return false;
}

bool Terminal::sayLine(const QString &line, Ending ending)
{
    if (write(Stream::Error, QStringLiteral("dormivista: ") + line + u'\n')) {
        return true;
    }
    // Reached also when the stream exists but writing to it failed, not only when it is missing.
    if (ending == Ending::EndsTheProgram) {
        m_system.showMessageBox(QStringLiteral("Dormivista"), line);
    }
    return false;
}

bool Terminal::answer(const QString &text)
{
    return write(Stream::Output, text);
}

} // namespace dormivista
