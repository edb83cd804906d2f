// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace dormivista {

// What an X11 window manager says of itself on the root window, as the EWMH asks of it: the
// window named by _NET_SUPPORTING_WM_CHECK, which names itself back in the same property, with
// the manager's _NET_WM_NAME; and the hints it supports, listed in _NET_SUPPORTED.
struct WindowManagerFacts
{
    // A supporting window that names itself back: a window manager runs now.
    bool announced = false;
    QString name;
    // _NET_SUPPORTED lists _NET_WM_STATE and _NET_WM_STATE_ABOVE.
    bool keepsAbove = false;
};

// The line to say at start where the window manager cannot keep the window above the others
// (weston's X11 window manager has no such state), or an empty string: nothing is said where
// no window manager has announced itself (one may still come) or where it keeps windows above.
// The manager's name is said as printable text on one line, at most kLongestNameShown
// characters: any X client can set it, with newlines or terminal escapes in it.
QString stackingWarning(const WindowManagerFacts &facts);

inline constexpr int kLongestNameShown = 64;

// The text as it may go to a terminal: controls and line breaks become spaces, runs of them
// one, nothing at either end, cut to the given length with an ellipsis.
QString printableText(const QString &text, int longest);

// The facts of the X11 window manager the application runs under; none on other platforms.
WindowManagerFacts windowManagerFacts();

// Says the stacking warning for the window manager running now on stderr, where there is one.
void warnIfNotKeptOnTop();

} // namespace dormivista
