// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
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

// The connection Qt's xcb platform holds for the application; null where the application runs
// on another platform, or before it is made. Requests sent on it follow Qt's own in order.
xcb_connection_t *applicationConnection();

// The atoms the program names itself. Each is made where the server has none yet: an atom
// costs the server a string, and a property no client set reads as none all the same.
enum class Atom
{
    NetActiveWindow,
    NetFrameExtents,
    NetStartupId,
    NetStartupInfo,
    NetStartupInfoBegin,
    NetSupported,
    NetSupportingWmCheck,
    NetWmName,
    NetWmState,
    NetWmStateAbove,
    NetWorkarea,
    Utf8String,
    ScreenSaverVersion,
    ScreenSaver,
    Deactivate,
};
inline constexpr std::size_t kAtomCount = std::size_t(Atom::Deactivate) + 1;

// Every atom of the list, interned on one connection in one batch: all the requests are sent
// before the first reply is read, so that the table costs one round trip to the server.
class Atoms
{
public:
    explicit Atoms(xcb_connection_t *connection);
    // The atom on the table's connection; none only where its request failed.
    xcb_atom_t operator[](Atom atom) const { return m_atoms[std::size_t(atom)]; }
    // The name the server knows the atom by.
    static std::string_view nameOf(Atom atom);
    // How many tables this process has interned, each a round trip.
    static int tablesInterned();

private:
    std::array<xcb_atom_t, kAtomCount> m_atoms{};
};

// The table of applicationConnection(), interned the first time it is asked for on that
// connection and kept while it lasts; only on the thread of the application's events, and only
// while applicationConnection() is not null.
const Atoms &applicationAtoms();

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
