// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xserversaver.h"

#include "xcbhelpers.h"

#include <QGuiApplication>

namespace dormivista {

bool XServerSaver::open()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return false;
    }
    m_x = x11->connection();
    return true;
}

int XServerSaver::resetIdle()
{
    xcb_force_screen_saver(m_x, XCB_SCREEN_SAVER_RESET);
    const xcb::Reply<xcb_get_screen_saver_reply_t> saver(
        xcb_get_screen_saver_reply(m_x, xcb_get_screen_saver(m_x), nullptr));
    return saver ? saver->timeout * 1000 : 0;
}

} // namespace dormivista
