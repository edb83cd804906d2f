// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xscreenfacts.h"

#include <QByteArray>
#include <QRect>
#include <QScopeGuard>

#ifdef DORMIVISTA_HAVE_XCB
#include <xcb/xcb.h>
#ifdef DORMIVISTA_HAVE_XCB_RANDR
#include <xcb/randr.h>
#endif
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace dormivista {

#ifdef DORMIVISTA_HAVE_XCB
namespace {

// Compares the key only at the start of each line, so the first line that begins with it wins and
// "app.Xft.dpi:" does not match. "Xft.dpi:\t192\n" gives "192"; a line with nothing after the
// colon gives an empty string, not nullopt.
std::optional<std::string> xftDpiOf(const std::string &resources)
{
    static const std::string key = "Xft.dpi:";
    size_t at = 0;
    while (at < resources.size()) {
        // find() gives npos for a last line without a newline; min() turns that into the text's
        // size, and the step past it then ends the loop.
        const size_t end = std::min(resources.find('\n', at), resources.size());
        if (resources.compare(at, key.size(), key) == 0) {
            const QByteArray value =
                QByteArray::fromStdString(resources.substr(at + key.size(), end - at - key.size()))
                    .trimmed();
            return value.toStdString();
        }
        at = end + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<XScreenFacts> askTheXServer(const std::string &display)
{
    int screenNumber = 0;
    // A display such as ":0.1" sets screenNumber to 1. xcb_connect() returns a connection object
    // even when it fails, so failure shows only in xcb_connection_has_error(), and the object
    // needs xcb_disconnect() in either case.
    xcb_connection_t *connection =
        xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    const auto close = qScopeGuard([connection] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection)) {
        return std::nullopt;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The screens can only be stepped through one by one. The check of rem stops the walk at the
    // end of the list, and the test after the loop turns a screen number past it into nullopt.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem <= 0) {
        return std::nullopt;
    }
    const xcb_screen_t *screen = screens.data;
    XScreenFacts facts;
    facts.depth = screen->root_depth;
    QRect area(0, 0, screen->width_in_pixels, screen->height_in_pixels);
#ifdef DORMIVISTA_HAVE_XCB_RANDR
    // Qt makes a screen of each monitor RandR 1.5 lists, and opens the window on the primary
    // one (or the first); the window must fit that monitor, not the whole X screen.
    if (xcb_randr_query_version_reply_t *version = xcb_randr_query_version_reply(
            connection, xcb_randr_query_version(connection, 1, 5), nullptr)) {
        // The server answers with the version it will speak, which can be lower than the 1.5 asked
        // for, and the monitor request exists only from 1.5 on.
        const bool monitors = version->major_version > 1 ||
                              (version->major_version == 1 && version->minor_version >= 5);
        std::free(version);
        if (monitors) {
            if (xcb_randr_get_monitors_reply_t *reply = xcb_randr_get_monitors_reply(
                    connection, xcb_randr_get_monitors(connection, screen->root, 1), nullptr)) {
                std::optional<QRect> chosen;
                for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0;
                     xcb_randr_monitor_info_next(&it)) {
                    const QRect monitor(it.data->x, it.data->y, it.data->width, it.data->height);
                    // The first monitor is kept in case none is primary; a primary one replaces it
                    // and ends the search.
                    if (!chosen || it.data->primary) {
                        chosen = monitor;
                    }
                    if (it.data->primary) {
                        break;
                    }
                }
                if (chosen && chosen->isValid()) {
                    area = *chosen;
                }
                std::free(reply);
            }
        }
    }
#endif

    // Reads without deleting, up to 65536 units of four bytes. The caller frees the reply, which
    // is null when the request fails.
    const auto property = [&](xcb_atom_t atom, xcb_atom_t type) {
        return xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, screen->root, atom, type, 0, 1 << 16),
            nullptr);
    };
    if (xcb_get_property_reply_t *reply = property(XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING)) {
        const int length = xcb_get_property_value_length(reply);
        if (reply->format == 8 && length > 0) {
            facts.xftDpi = xftDpiOf(std::string(
                static_cast<const char *>(xcb_get_property_value(reply)), size_t(length)));
        }
        std::free(reply);
    }
    // The work area of the first desktop, as EWMH window managers publish it; the screen's
    // part of it is where the window can go.
    const char name[] = "_NET_WORKAREA";
    if (xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr)) {
        // The request asks only for an atom that exists already, so NONE means that no client has
        // made the name known.
        if (atom->atom != XCB_ATOM_NONE) {
            if (xcb_get_property_reply_t *reply = property(atom->atom, XCB_ATOM_CARDINAL)) {
                // Sixteen bytes hold the four numbers of the first desktop: x, y, width and
                // height.
                if (reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
                    const auto *values =
                        static_cast<const uint32_t *>(xcb_get_property_value(reply));
                    const QRect work(int(std::min<uint32_t>(values[0], 65535)),
                                     int(std::min<uint32_t>(values[1], 65535)),
                                     int(std::min<uint32_t>(values[2], 65535)),
                                     int(std::min<uint32_t>(values[3], 65535)));
                    // The work area can span several monitors: with a monitor at 1920,0 of 1920 ×
                    // 1080 and a work area at 0,27 of 3840 × 1053, 1920 × 1053 remains. Without an
                    // overlap the area stays as it was.
                    if (area.intersects(work)) {
                        area = area.intersected(work);
                    }
                }
                std::free(reply);
            }
        }
        std::free(atom);
    }
    facts.available = area.size();
    return facts;
}
#else
std::optional<XScreenFacts> askTheXServer(const std::string &)
{
    return std::nullopt;
}
#endif

} // namespace dormivista
