// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stacking.h"

#include "say.h"
#include "translation.h"

#include <QGuiApplication>

#include <algorithm>
#include <vector>

#if defined(DORMIVISTA_HAVE_XCB) && QT_CONFIG(xcb)
#include "xcbhelpers.h"
#define DORMIVISTA_ASKS_X11 1
#endif

namespace dormivista {

namespace {

#ifdef DORMIVISTA_ASKS_X11

// The most of the window manager's name that is read: far more than is ever shown, and a
// name of megabytes is not fetched.
constexpr std::size_t kLongestNameRead = 4096 * 4;

// The window a window's _NET_SUPPORTING_WM_CHECK names, or none.
xcb_window_t supportingWindow(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t check)
{
    const std::vector<std::uint32_t> named =
        xcb::items32(xcb::readProperty(connection, window, check, XCB_ATOM_WINDOW));
    return named.empty() ? xcb_window_t(XCB_WINDOW_NONE) : named.front();
}

WindowManagerFacts askX11(xcb_connection_t *connection)
{
    WindowManagerFacts facts;
    const xcb_screen_t *screen = xcb::screenOf(connection, 0);
    if (!screen) {
        return facts;
    }
    const xcb_atom_t check = xcb::existingAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t supporting = supportingWindow(connection, screen->root, check);
    // A property left by a window manager that has gone names a window that is gone too, or
    // one that does not name itself.
    facts.announced = supporting != XCB_WINDOW_NONE &&
                      supportingWindow(connection, supporting, check) == supporting;
    if (!facts.announced) {
        return facts;
    }
    const xcb_atom_t utf8 = xcb::existingAtom(connection, "UTF8_STRING");
    if (const auto name =
            xcb::readProperty(connection, supporting, xcb::existingAtom(connection, "_NET_WM_NAME"),
                              utf8, kLongestNameRead)) {
        facts.name = QString::fromUtf8(name->bytes);
    }
    const std::vector<std::uint32_t> supported = xcb::items32(xcb::readProperty(
        connection, screen->root, xcb::existingAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM));
    const auto lists = [&supported](xcb_atom_t atom) {
        return atom != XCB_ATOM_NONE &&
               std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    facts.keepsAbove = lists(xcb::existingAtom(connection, "_NET_WM_STATE")) &&
                       lists(xcb::existingAtom(connection, "_NET_WM_STATE_ABOVE"));
    return facts;
}

#endif

} // namespace

QString printableText(const QString &text, int longest)
{
    QList<char32_t> shown;
    bool gap = false;
    for (const char32_t c : text.toUcs4()) {
        // Spaces of every kind and controls are gaps; the replacement of broken UTF-8 stays,
        // as it shows.
        if (!QChar::isPrint(c) || QChar::isSpace(c)) {
            gap = !shown.isEmpty();
            continue;
        }
        if (gap) {
            shown.append(U' ');
            gap = false;
        }
        shown.append(c);
    }
    if (shown.size() > longest) {
        shown.resize(longest - 1);
        while (!shown.isEmpty() && shown.back() == U' ') {
            shown.removeLast();
        }
        shown.append(U'\u2026');
    }
    return QString::fromUcs4(shown.constData(), shown.size());
}

QString stackingWarning(const WindowManagerFacts &facts)
{
    if (!facts.announced || facts.keepsAbove) {
        return {};
    }
    const QString name = printableText(facts.name, kLongestNameShown);
    if (name.isEmpty()) {
        return translate("Stacking", "the window manager cannot keep the window above other "
                                     "windows; other windows may cover it during the exercise");
    }
    return translate("Stacking", "the window manager \"%1\" cannot keep the window above other "
                                 "windows; other windows may cover it during the exercise")
        .arg(name);
}

WindowManagerFacts windowManagerFacts()
{
#ifdef DORMIVISTA_ASKS_X11
    if (const auto *x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t *connection = x11->connection()) {
            return askX11(connection);
        }
    }
#endif
    return {};
}

void warnIfNotKeptOnTop()
{
    const QString line = stackingWarning(windowManagerFacts());
    if (!line.isEmpty()) {
        say(line);
    }
}

} // namespace dormivista
