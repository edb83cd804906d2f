// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xcbhelpers.h"

#include <algorithm>
#include <cstring>

namespace dormivista::xcb {

namespace {

// Wraps blocking requests to the X server: each lookup sends its request and waits for the reply,
// so it costs a round trip, and readProperty costs one per piece. Atoms come first, since a
// property is read by the atoms of its name and type; items32 then unpacks what readProperty
// returned. screenOf only walks setup data the connection already holds.
xcb_atom_t internAtom(xcb_connection_t *connection, std::string_view name, bool onlyIfExists)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, onlyIfExists ? 1 : 0,
                                              static_cast<std::uint16_t>(name.size()), name.data()),
                              nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

xcb_atom_t existingAtom(xcb_connection_t *connection, std::string_view name)
{
    return internAtom(connection, name, true);
}

xcb_atom_t atom(xcb_connection_t *connection, std::string_view name)
{
    return internAtom(connection, name, false);
}

std::optional<Property> readProperty(xcb_connection_t *connection, xcb_window_t window,
                                     xcb_atom_t name, xcb_atom_t type, std::size_t limit)
{
    // A type of none would mean any type to the server, so an atom that existingAtom didn't find
    // must stop here.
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
        // Checked for every piece: a property deleted or retyped between two requests discards the
        // pieces already gathered.
        if (!reply || reply->type != type || reply->format == 0) {
            return std::nullopt;
        }
        const int length = xcb_get_property_value_length(reply.get());
        property.type = reply->type;
        property.format = reply->format;
        property.bytes.append(static_cast<const char *>(xcb_get_property_value(reply.get())),
                              length);
        offsetUnits += std::uint32_t(length) / 4;
        // An empty piece would leave the offset where it was and repeat the request forever.
        if (reply->bytes_after == 0 || length <= 0 || std::size_t(property.bytes.size()) >= limit) {
            break;
        }
    }
    // Whole pieces of 32768 bytes can overshoot: a limit of 40000 may gather 65536 bytes first.
    if (std::size_t(property.bytes.size()) > limit) {
        property.bytes.truncate(qsizetype(limit));
    }
    return property;
}

std::vector<std::uint32_t> items32(const std::optional<Property> &property)
{
    if (!property || property->format != 32) {
        return {};
    }
    // The division drops an incomplete last item: 10 bytes give 2 items.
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
    // With two screens, number 2 steps twice, leaves rem at 0 and gives null. The screen belongs
    // to the connection, so callers must not free it.
    return number >= 0 && screens.rem > 0 ? screens.data : nullptr;
}

} // namespace dormivista::xcb
