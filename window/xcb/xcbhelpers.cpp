// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xcbhelpers.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace dormivista::xcb {

namespace {

// Interns the program's atoms as one table and reads window properties and screens through libxcb.
// applicationAtoms() builds the table for Qt's connection and rebuilds it when that connection
// changes; readProperty() collects a property's bytes, which items32() unpacks. The names stand in
// the order of enum Atom, since the constructor and nameOf() index them by its values.
constexpr std::array<std::string_view, kAtomCount> kAtomNames = {
    "_NET_ACTIVE_WINDOW",
    "_NET_FRAME_EXTENTS",
    "_NET_STARTUP_ID",
    "_NET_STARTUP_INFO",
    "_NET_STARTUP_INFO_BEGIN",
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_NAME",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WORKAREA",
    "UTF8_STRING",
    "_SCREENSAVER_VERSION",
    "SCREENSAVER",
    "DEACTIVATE",
};

std::atomic<int> g_tablesInterned{0};

} // namespace

Atoms::Atoms(xcb_connection_t *connection)
{
    std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
    for (std::size_t i = 0; i < kAtomCount; ++i) {
        cookies[i] = xcb_intern_atom(
            connection, 0, static_cast<std::uint16_t>(kAtomNames[i].size()), kAtomNames[i].data());
    }
    for (std::size_t i = 0; i < kAtomCount; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        // A failed request leaves none here, which readProperty() answers with nothing before it
        // sends a request.
        m_atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    ++g_tablesInterned;
}

std::string_view Atoms::nameOf(Atom atom)
{
    return kAtomNames[std::size_t(atom)];
}

int Atoms::tablesInterned()
{
    return g_tablesInterned;
}

const Atoms &applicationAtoms()
{
    // Kept while the application lasts: a later one has a connection of its own, perhaps to
    // another server, and gets a table of its own.
    static std::optional<Atoms> table;
    static xcb_connection_t *internedOn = nullptr;
    xcb_connection_t *connection = applicationConnection();
    if (!table || internedOn != connection) {
        table.emplace(connection);
        internedOn = connection;
        // A later application's connection could get the same address as the old one, so comparing
        // pointers alone might keep stale atoms.
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
            table.reset();
            internedOn = nullptr;
        });
    }
    return *table;
}

std::optional<Property> readProperty(xcb_connection_t *connection, xcb_window_t window,
                                     xcb_atom_t name, xcb_atom_t type, std::size_t limit)
{
    // As a type, none would mean any type to the server.
    if (name == XCB_ATOM_NONE || type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // The server counts offsets and lengths in 32-bit units.
    constexpr std::uint32_t kPieceUnits = 8192;
    Property property;
    std::uint32_t offsetUnits = 0;
    for (;;) {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, name, type, offsetUnits, kPieceUnits),
            nullptr));
        // For another type the server sends the actual type without a value, and for a missing
        // property type none and format 0. A property deleted between two pieces therefore yields
        // nothing, not half its bytes.
        if (!reply || reply->type != type || reply->format == 0) {
            return std::nullopt;
        }
        const int length = xcb_get_property_value_length(reply.get());
        property.type = reply->type;
        property.format = reply->format;
        property.bytes.append(static_cast<const char *>(xcb_get_property_value(reply.get())),
                              length);
        // The division is exact while more follows, as only the last piece can be short: 40000
        // bytes come as 32768, then 7232 from offset 8192.
        offsetUnits += std::uint32_t(length) / 4;
        if (reply->bytes_after == 0 || length <= 0 || std::size_t(property.bytes.size()) >= limit) {
            break;
        }
    }
    if (std::size_t(property.bytes.size()) > limit) {
        // The limit is tested after a whole piece is appended: with a limit of 40000, a longer
        // property may reach 65536 bytes before this cut.
        property.bytes.truncate(qsizetype(limit));
    }
    return property;
}

std::vector<std::uint32_t> items32(const std::optional<Property> &property)
{
    if (!property || property->format != 32) {
        return {};
    }
    // Bytes short of a whole item are dropped: 10 bytes give two items.
    std::vector<std::uint32_t> items(std::size_t(property->bytes.size()) / 4);
    std::memcpy(items.data(), property->bytes.constData(), items.size() * 4);
    return items;
}

xcb_screen_t *screenOf(xcb_connection_t *connection, int number)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < number && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    // With two screens, number 2 steps past both, leaving rem at 0, hence null; a negative number
    // skips the loop and is refused here.
    return number >= 0 && screens.rem > 0 ? screens.data : nullptr;
}

} // namespace dormivista::xcb
