// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xscreenfacts.h"

#include <QtMath>

#ifdef DORMIVISTA_HAVE_XCB
#include "xcbhelpers.h"
#ifdef DORMIVISTA_HAVE_XCB_RANDR
#include <xcb/randr.h>
#endif
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace dormivista {

namespace {

// Qt reads an integer first and takes a decimal rounded where that fails (desktops have
// written "96.0"). A decimal beyond int's range becomes what the processor's conversion gives:
// on x86-64 the lowest int, a density Qt then ignores; here every such value counts as none.
std::optional<int> xftDpiValue(const QByteArray &text)
{
    bool ok = false;
    const int whole = text.toInt(&ok);
    if (ok) {
        return whole;
    }
    const double decimal = text.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    // Written as a negation so that NaN, which fails both comparisons, lands here too. The result
    // is 0 rather than nullopt because the line did hold a number: in xftDpiOf it must still
    // displace an earlier line's value.
    if (!(decimal > double(INT_MIN) && decimal < double(INT_MAX))) {
        return 0;
    }
    return qRound(decimal);
}

} // namespace

std::optional<XftDpi> xftDpiOf(const QByteArray &resources)
{
    static const QByteArray key = QByteArrayLiteral("Xft.dpi:\t");
    std::optional<XftDpi> found;
    for (const QByteArray &line : resources.split('\n')) {
        if (!line.startsWith(key)) {
            continue;
        }
        const QByteArray text = line.mid(key.size());
        if (const std::optional<int> value = xftDpiValue(text)) {
            // A zero or negative number overwrites an earlier good one, while text that is no
            // number leaves it: 96 then 0 ends as nothing, 96 then "abc" stays 96.
            found = XftDpi{*value, text.trimmed().toStdString()};
        }
    }
    // The sign is tested only after the loop, so that the last number decides even when it cancels
    // the setting.
    return found && found->dpi > 0 ? found : std::nullopt;
}

std::optional<Monitor> openingMonitor(const QRect &screen, const QList<Monitor> &monitors)
{
    std::optional<Monitor> chosen;
    for (const Monitor &monitor : monitors) {
        // A monitor at x 1000, 1920 wide, on a screen 1920 wide counts as 920 wide.
        const QRect onScreen = monitor.area.intersected(screen);
        if (onScreen.isEmpty()) {
            continue;
        }
        // The first visible monitor holds the place until a primary one turns up; after that
        // nothing replaces it, not even a second primary.
        if (!chosen || (monitor.primary && !chosen->primary)) {
            chosen = Monitor{onScreen, monitor.primary, monitor.millimetres};
        }
    }
    return chosen;
}

QRect availableArea(const QRect &monitor, const std::optional<QRect> &workArea)
{
    // Without the overlap test a work area lying elsewhere would give an empty rectangle, and so
    // no room for the window at all.
    if (workArea && monitor.intersects(*workArea)) {
        return monitor.intersected(*workArea);
    }
    return monitor;
}

#ifdef DORMIVISTA_HAVE_XCB
namespace {

QList<Monitor> monitorsOf(xcb_connection_t *connection, xcb_window_t root)
{
    QList<Monitor> monitors;
#ifdef DORMIVISTA_HAVE_XCB_RANDR
    // Qt makes a screen of each monitor RandR 1.5 lists.
    const xcb::Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    // An empty list is no failure: askTheXServer then takes the whole X screen as one monitor.
    if (!version || (version->major_version == 1 && version->minor_version < 5)) {
        return monitors;
    }
    const xcb::Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
    if (!reply) {
        return monitors;
    }
    // Each entry is followed by its own list of outputs, so entries differ in length and only the
    // iterator can step from one to the next.
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        monitors.append(
            {QRect(it.data->x, it.data->y, it.data->width, it.data->height), it.data->primary != 0,
             QSize(int(it.data->width_in_millimeters), int(it.data->height_in_millimeters))});
    }
#else
    Q_UNUSED(connection)
    Q_UNUSED(root)
#endif
    return monitors;
}

// The work area of the first desktop, as EWMH window managers publish it.
std::optional<QRect> workAreaOf(xcb_connection_t *connection, xcb_window_t root)
{
    const std::vector<std::uint32_t> values = xcb::items32(xcb::readProperty(
        connection, root, xcb::existingAtom(connection, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 16));
    // Each desktop has four values: x, y, width and height. Those after the first four belong to
    // further desktops and are ignored.
    if (values.size() < 4) {
        return std::nullopt;
    }
    // Capped while still unsigned: 4294967295 becomes 65535, where a plain conversion to int would
    // give -1.
    const auto coordinate = [](std::uint32_t value) {
        return int(std::min<uint32_t>(value, 65535));
    };
    return QRect(coordinate(values[0]), coordinate(values[1]), coordinate(values[2]),
                 coordinate(values[3]));
}

} // namespace

std::optional<XScreenFacts> askTheXServer(const std::string &display, bool *reached)
{
    int screenNumber = 0;
    // A null name makes libxcb use DISPLAY. The screen number comes from the name's suffix, so
    // ":0.1" gives 1.
    const xcb::Connection connection(
        xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber));
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    // `reached` is only ever set to false; the caller must initialise it.
    if (xcb_connection_has_error(connection.get())) {
        if (reached) {
            *reached = false;
        }
        return std::nullopt;
    }
    const xcb_screen_t *screen = xcb::screenOf(connection.get(), screenNumber);
    // The server did answer here, so `reached` is left as it was.
    if (!screen) {
        return std::nullopt;
    }
    XScreenFacts facts;
    facts.depth = screen->root_depth;
    const QRect whole(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const Monitor monitor =
        openingMonitor(whole, monitorsOf(connection.get(), screen->root))
            .value_or(Monitor{whole, true,
                              QSize(screen->width_in_millimeters, screen->height_in_millimeters)});
    facts.physical = PhysicalScreen{monitor.area.size(), monitor.millimetres};
    facts.available =
        availableArea(monitor.area, workAreaOf(connection.get(), screen->root)).size();
    // Only 8-bit data is text; in any other format, or without the property, xftDpi stays empty
    // and the other facts still stand.
    if (const std::optional<xcb::Property> resources = xcb::readProperty(
            connection.get(), screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING);
        resources && resources->format == 8) {
        facts.xftDpi = xftDpiOf(resources->bytes);
    }
    return facts;
}
#else
std::optional<XScreenFacts> askTheXServer(const std::string &, bool *)
{
    return std::nullopt;
}
#endif

} // namespace dormivista
