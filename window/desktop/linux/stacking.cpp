// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stacking.h"

#include "xcbhelpers.h"

#include <algorithm>
#include <vector>

namespace dormivista {

namespace {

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

WindowManagerFacts askX11(xcb_connection_t *connection, const xcb::Atoms &atoms)
{
    WindowManagerFacts facts;
    const xcb_screen_t *screen = xcb::screenOf(connection, 0);
    if (!screen) {
        return facts;
    }
    const xcb_atom_t check = atoms[xcb::Atom::NetSupportingWmCheck];
    const xcb_window_t supporting = supportingWindow(connection, screen->root, check);
    // A property left by a window manager that has gone names a window that is gone too, or
    // one that does not name itself.
    facts.announced = supporting != XCB_WINDOW_NONE &&
                      supportingWindow(connection, supporting, check) == supporting;
    if (!facts.announced) {
        return facts;
    }
    if (const auto name = xcb::readProperty(connection, supporting, atoms[xcb::Atom::NetWmName],
                                            atoms[xcb::Atom::Utf8String], kLongestNameRead)) {
        facts.name = QString::fromUtf8(name->bytes);
    }
    const std::vector<std::uint32_t> supported = xcb::items32(
        xcb::readProperty(connection, screen->root, atoms[xcb::Atom::NetSupported], XCB_ATOM_ATOM));
    const auto lists = [&supported](xcb_atom_t atom) {
        return atom != XCB_ATOM_NONE &&
               std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    facts.keepsAbove =
        lists(atoms[xcb::Atom::NetWmState]) && lists(atoms[xcb::Atom::NetWmStateAbove]);
    return facts;
}

} // namespace

WindowManagerFacts windowManagerFacts()
{
    if (xcb_connection_t *connection = xcb::applicationConnection()) {
        return askX11(connection, xcb::applicationAtoms());
    }
    return {};
}

} // namespace dormivista
