// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace dormivista::xcb {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
// A reply of libxcb, freed with the pointer; null where the request failed.
template <typename ReplyType> using Reply = std::unique_ptr<ReplyType, FreeReply>;

// A connection of the program's own, closed with the pointer; check it with
// xcb_connection_has_error, as xcb_connect never returns null.
struct Disconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// The atom of the name, or none where the server has never heard of it: then no client has
// set a property with it either.
xcb_atom_t existingAtom(xcb_connection_t *connection, std::string_view name);

// The atom of the name, made where the server has none yet (for a property or a message the
// program sets itself); none only where the request failed.
xcb_atom_t atom(xcb_connection_t *connection, std::string_view name);

// A window's property as the server holds it: its type, its format (8, 16 or 32 bits an item)
// and its bytes.
struct Property
{
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0;
    QByteArray bytes;
};

// The window's property of the name and type, read whole in pieces as Qt reads its own, but
// no more than `limit` bytes; nothing where the window has none of that type.
std::optional<Property> readProperty(xcb_connection_t *connection, xcb_window_t window,
                                     xcb_atom_t name, xcb_atom_t type,
                                     std::size_t limit = std::size_t(1) << 24);

// The 32-bit items of a property of format 32 (CARDINAL, WINDOW, ATOM); none for another.
std::vector<std::uint32_t> items32(const std::optional<Property> &property);

// The screen of that number of the connection's setup, or null.
xcb_screen_t *screenOf(xcb_connection_t *connection, int number);

} // namespace dormivista::xcb
