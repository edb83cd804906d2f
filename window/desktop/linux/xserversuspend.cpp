// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xserversaver.h"

#include "xcbhelpers.h"

#include <xcb/screensaver.h>

namespace dormivista {

namespace {

// Suspend came with version 1.1 of the extension.
bool canSuspend(xcb_connection_t *connection)
{
    // This reply belongs to the connection's cache and must not be freed, unlike the version reply
    // below.
    const xcb_query_extension_reply_t *extension =
        xcb_get_extension_data(connection, &xcb_screensaver_id);
    // Must come before the version query: xcb shuts down the connection when a request is made of
    // an extension the server lacks.
    if (!extension || !extension->present) {
        return false;
    }
    const xcb::Reply<xcb_screensaver_query_version_reply_t> version(
        xcb_screensaver_query_version_reply(
            connection, xcb_screensaver_query_version(connection, 1, 1), nullptr));
    // Versions 1.1 and 2.0 pass, 1.0 does not; a failed query counts as unable.
    return version && (version->server_major_version > 1 ||
                       (version->server_major_version == 1 && version->server_minor_version >= 1));
}

} // namespace

bool XServerSaver::suspend()
{
    if (!canSuspend(m_x)) {
        return false;
    }
    // The server counts suspensions for each client, so every successful suspend() needs its own
    // resume().
    xcb_screensaver_suspend(m_x, 1);
    xcb_flush(m_x);
    return true;
}

void XServerSaver::resume()
{
    xcb_screensaver_suspend(m_x, 0);
    xcb_flush(m_x);
}

} // namespace dormivista
