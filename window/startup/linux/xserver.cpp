// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xmonitors.h"
#include "xscreenfacts.h"

#include "xcbhelpers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dormivista {

namespace {

// The work area of the first desktop, as EWMH window managers publish it.
std::optional<QRect> workAreaOf(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb::Atoms atoms(connection);
    const std::vector<std::uint32_t> values = xcb::items32(
        xcb::readProperty(connection, root, atoms[xcb::Atom::NetWorkarea], XCB_ATOM_CARDINAL, 16));
    // The property holds x, y, width and height for each desktop in turn, so the first four values
    // are the first desktop's. With fewer there is no rectangle to build.
    if (values.size() < 4) {
        return std::nullopt;
    }
    // The values are unsigned 32-bit numbers from another program: 4294967295 would become -1 as
    // an int. Capped at 65535, a position plus a size still fits an int.
    const auto coordinate = [](std::uint32_t value) {
        return int(std::min<uint32_t>(value, 65535));
    };
    return QRect(coordinate(values[0]), coordinate(values[1]), coordinate(values[2]),
                 coordinate(values[3]));
}

} // namespace

// reached is written only when the connection fails, so the caller sets it to true beforehand.
std::optional<XScreenFacts> askTheXServer(const std::string &display, bool *reached)
{
    int screenNumber = 0;
    // A null name makes xcb read DISPLAY itself. The screen number comes from the name: ":0.1"
    // gives 1.
    const xcb::Connection connection(
        xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber));
    // xcb_connect() returns an object even when it fails, so a null test would not notice.
    if (xcb_connection_has_error(connection.get())) {
        if (reached) {
            *reached = false;
        }
        return std::nullopt;
    }
    const xcb_screen_t *screen = xcb::screenOf(connection.get(), screenNumber);
    if (!screen) {
        return std::nullopt;
    }
    XScreenFacts facts;
    facts.depth = screen->root_depth;
    const QRect whole(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const QList<Monitor> monitors = monitorsOf(connection.get(), screen->root);
    facts.screen = whole.size();
    if (const std::optional<Monitor> qts = qtsMonitor(monitors);
        qts && !qts->area.intersects(whole)) {
        facts.unseenMonitor = qts->area;
    }
    // Where no monitor is chosen, the whole X screen stands in, with the millimetres the server
    // gives for it.
    const Monitor monitor =
        openingMonitor(whole, monitors)
            .value_or(Monitor{whole, true,
                              QSize(screen->width_in_millimeters, screen->height_in_millimeters)});
    facts.physical = PhysicalScreen{monitor.area.size(), monitor.millimetres};
    facts.available =
        availableArea(monitor.area, workAreaOf(connection.get(), screen->root)).size();
    // Format 8 means plain bytes; with another format xftDpi stays empty.
    if (const std::optional<xcb::Property> resources = xcb::readProperty(
            connection.get(), screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING);
        resources && resources->format == 8) {
        facts.xftDpi = xftDpiOf(resources->bytes);
    }
    return facts;
}

} // namespace dormivista
