// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stacking.h"

#include "say.h"
#include "translation.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if defined(DORMIVISTA_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define DORMIVISTA_ASKS_X11 1
#endif

namespace dormivista {

namespace {

#ifdef DORMIVISTA_ASKS_X11

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The atom of the name, or none where the server has never heard of it: then no window
// manager has set a property with it either.
xcb_atom_t existingAtom(xcb_connection_t *connection, const char *name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's property of the name, where it has one of the type.
ReplyPointer<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window,
                                                xcb_atom_t name, xcb_atom_t type)
{
    if (name == XCB_ATOM_NONE || type == XCB_ATOM_NONE) {
        return nullptr;
    }
    ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->type != type) {
        return nullptr;
    }
    return reply;
}

std::vector<std::uint32_t> values(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto *begin = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    return {begin, begin + xcb_get_property_value_length(reply) / 4};
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, or none.
xcb_window_t supportingWindow(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t check)
{
    const std::vector<std::uint32_t> named =
        values(property(connection, window, check, XCB_ATOM_WINDOW).get());
    return named.empty() ? xcb_window_t(XCB_WINDOW_NONE) : named.front();
}

WindowManagerFacts askX11(xcb_connection_t *connection)
{
    WindowManagerFacts facts;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        return facts;
    }
    const xcb_atom_t check = existingAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t supporting = supportingWindow(connection, screen->root, check);
    // A property left by a window manager that has gone names a window that is gone too, or
    // one that does not name itself.
    facts.announced = supporting != XCB_WINDOW_NONE &&
                      supportingWindow(connection, supporting, check) == supporting;
    if (!facts.announced) {
        return facts;
    }
    const xcb_atom_t utf8 = existingAtom(connection, "UTF8_STRING");
    if (const auto name =
            property(connection, supporting, existingAtom(connection, "_NET_WM_NAME"), utf8)) {
        facts.name =
            QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(name.get())),
                              xcb_get_property_value_length(name.get()));
    }
    const std::vector<std::uint32_t> supported =
        values(property(connection, screen->root, existingAtom(connection, "_NET_SUPPORTED"),
                        XCB_ATOM_ATOM)
                   .get());
    const auto lists = [&supported](xcb_atom_t atom) {
        return atom != XCB_ATOM_NONE &&
               std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    facts.keepsAbove = lists(existingAtom(connection, "_NET_WM_STATE")) &&
                       lists(existingAtom(connection, "_NET_WM_STATE_ABOVE"));
    return facts;
}

#endif

} // namespace

QString printableText(const QString &text, int longest)
{
    QList<char32_t> shown;
    bool gap = false;
    for (const char32_t c : text.toUcs4()) {
        // Spaces of every kind and controls are gaps; the replacement of broken UTF-8 stays,
        // as it shows.
        if (!QChar::isPrint(c) || QChar::isSpace(c)) {
            gap = !shown.isEmpty();
            continue;
        }
        if (gap) {
            shown.append(U' ');
            gap = false;
        }
        shown.append(c);
    }
    if (shown.size() > longest) {
        shown.resize(longest - 1);
        while (!shown.isEmpty() && shown.back() == U' ') {
            shown.removeLast();
        }
        shown.append(U'\u2026');
    }
    return QString::fromUcs4(shown.constData(), shown.size());
}

QString stackingWarning(const WindowManagerFacts &facts)
{
    if (!facts.announced || facts.keepsAbove) {
        return {};
    }
    const QString name = printableText(facts.name, kLongestNameShown);
    if (name.isEmpty()) {
        return translate("Stacking", "the window manager cannot keep the window above other "
                                     "windows; other windows may cover it during the exercise");
    }
    return translate("Stacking", "the window manager \"%1\" cannot keep the window above other "
                                 "windows; other windows may cover it during the exercise")
        .arg(name);
}

WindowManagerFacts windowManagerFacts()
{
#ifdef DORMIVISTA_ASKS_X11
    if (const auto *x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t *connection = x11->connection()) {
            return askX11(connection);
        }
    }
#endif
    return {};
}

void warnIfNotKeptOnTop()
{
    const QString line = stackingWarning(windowManagerFacts());
    if (!line.isEmpty()) {
        say(line);
    }
}

} // namespace dormivista
