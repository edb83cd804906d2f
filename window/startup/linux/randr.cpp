// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xmonitors.h"

#include <xcb/randr.h>

namespace dormivista {

// Qt makes a screen of each monitor RandR 1.5 lists.
QList<Monitor> monitorsOf(xcb_connection_t *connection, xcb_window_t root)
{
    QList<Monitor> monitors;
    // The reply is null when the request fails, which is handled like a version that is too old.
    const xcb::Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    // The monitor request came with 1.5, so a server at 1.4 gets the empty list.
    if (!version || (version->major_version == 1 && version->minor_version < 5)) {
        return monitors;
    }
    // The last argument, 1, asks for active monitors only.
    const xcb::Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
    if (!reply) {
        return monitors;
    }
    // The iterator points into the reply's memory, so reply has to outlive the loop; the values
    // are copied out.
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        monitors.append(
            {QRect(it.data->x, it.data->y, it.data->width, it.data->height), it.data->primary != 0,
             QSize(int(it.data->width_in_millimeters), int(it.data->height_in_millimeters))});
    }
    return monitors;
}

} // namespace dormivista
