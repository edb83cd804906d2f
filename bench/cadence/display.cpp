// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <poll.h>

namespace cadence {

// Times drawing as the X server reports it. A DisplayObserver has a connection and a thread of its
// own; watch() asks for damage reports on a window, the thread stamps each with the monotonic
// clock and stores it under a mutex, and notifications() or stop() picks out one window's times. A
// FloorWindow draws through a second connection, so its fills reach the observer by way of the
// server, as another program's would.
std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

namespace {

// xcb_connect returns an object even when it fails, so the error has to be asked for, and the
// failed object still has to be released.
xcb_connection_t *connect()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return connection;
}

} // namespace

DisplayObserver::DisplayObserver()
{
    if (!std::getenv("DISPLAY") || !(m_connection = connect())) {
        return;
    }
    const xcb_query_extension_reply_t *damage =
        xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        return;
    }
    // The DAMAGE protocol wants the version agreed before any other of its requests.
    xcb_damage_query_version_reply_t *version = xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr);
    if (!version) {
        return;
    }
    std::free(version);
    // The server assigns an extension's event numbers when it runs, so the code is a base plus an
    // offset.
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    m_thread = std::thread([this] { run(); });
}

DisplayObserver::~DisplayObserver()
{
    m_stop = true;
    // The thread reads from the connection, so it has to end before the disconnect.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

void DisplayObserver::watch(std::uint32_t window)
{
    if (!isOpen()) {
        return;
    }
    // Raw rectangles: one notification per drawing request, none merged and none held back.
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), window,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Without the flush the request would wait in the client's buffer and early frames would go
    // unreported.
    xcb_flush(m_connection);
}

void DisplayObserver::run()
{
    pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    while (!m_stop) {
        // The 20 ms limit bounds how long a quiet connection can delay the look at the stop flag.
        if (poll(&socket, 1, 20) <= 0) {
            continue;
        }
        // Taken once on waking, so events read in one batch share a time and handling them adds
        // nothing to it.
        const std::int64_t arrived = monotonicNs();
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The mask removes the top bit, which marks events sent by another client.
            if ((event->response_type & 0x7f) == m_damageEvent) {
                const auto *notify = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                const std::lock_guard lock(m_mutex);
                m_events.emplace_back(notify->drawable, arrived);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection)) {
            return;
        }
    }
}

std::vector<std::int64_t> DisplayObserver::stop(std::uint32_t window)
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return notifications(window);
}

std::vector<std::int64_t> DisplayObserver::notifications(std::uint32_t window) const
{
    const std::lock_guard lock(m_mutex);
    std::vector<std::int64_t> times;
    for (const auto &[drawable, arrived] : m_events) {
        if (drawable == window) {
            times.push_back(arrived);
        }
    }
    return times;
}

FloorWindow::FloorWindow()
{
    if (!std::getenv("DISPLAY") || !(m_connection = connect())) {
        return;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_colours[0] = screen->white_pixel;
    m_colours[1] = screen->black_pixel;
    m_window = xcb_generate_id(m_connection);
    // Values follow the order of their mask bits: background first, then override-redirect, which
    // keeps a window manager from handling the window.
    const std::uint32_t values[] = {screen->white_pixel, 1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 32, 32, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    m_gc = xcb_generate_id(m_connection);
    const std::uint32_t noExposures[] = {0};
    xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    xcb_map_window(m_connection, m_window);
    // Mapped and drawn before the first fill.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

FloorWindow::~FloorWindow()
{
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

void FloorWindow::fill()
{
    if (!isOpen()) {
        return;
    }
    const std::uint32_t colour[] = {m_colours[m_next]};
    // The colours take turns, so each fill changes what is shown.
    m_next = 1 - m_next;
    xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, colour);
    const xcb_rectangle_t all{0, 0, 32, 32};
    xcb_poly_fill_rectangle(m_connection, m_window, m_gc, 1, &all);
    xcb_flush(m_connection);
}

} // namespace cadence
