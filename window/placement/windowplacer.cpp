// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowplacer.h"

#include "placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

#ifdef DORMIVISTA_HAVE_XCB
#include "xcbhelpers.h"

#include <QGuiApplication>
#endif

#include <cmath>

namespace dormivista {

WindowPlacer::WindowPlacer(QWidget *window) : QObject(window), m_window(window)
{
    m_window->installEventFilter(this);
    connect(qApp, &QGuiApplication::screenAdded, this, &WindowPlacer::followScreen,
            Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::screenRemoved, this, &WindowPlacer::followScreen,
            Qt::QueuedConnection);
}

bool WindowPlacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        // The widget's own show: the filter sees it before the widget's showEvent, as the
        // widget's showEvent saw it first before; the platform window exists by now.
        if (!event->spontaneous() && !m_framed) {
            centre();
        }
        // Qt makes a new platform window where the widget's flags change after a show.
        if (QWindow *window = m_window->windowHandle(); window && window != m_followed) {
            m_followed = window;
            connect(window, &QWindow::screenChanged, this, &WindowPlacer::watchScreen);
            watchScreen(window->screen());
        }
    }
    return QObject::eventFilter(watched, event);
}

// The screen's area changes under the window: the window follows, once Qt has moved it to the
// screen it is on now where one went away.
void WindowPlacer::watchScreen(QScreen *screen)
{
    disconnect(m_screenWatch[0]);
    disconnect(m_screenWatch[1]);
    if (!screen) {
        return;
    }
    m_screenWatch[0] = connect(screen, &QScreen::availableGeometryChanged, this,
                               &WindowPlacer::followScreen, Qt::QueuedConnection);
    m_screenWatch[1] = connect(screen, &QScreen::geometryChanged, this, &WindowPlacer::followScreen,
                               Qt::QueuedConnection);
}

void WindowPlacer::followScreen()
{
    QWindow *window = m_window->windowHandle();
    if (!m_window->isVisible() || !window || !window->screen() ||
        (window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    if (const auto place =
            placeOnChangedScreen(window->frameGeometry(), window->screen()->availableGeometry())) {
        window->setFramePosition(*place);
    }
}

// The window manager reparents the window, moves it and announces the frame in a property of
// the window; Qt reads the frame anew after each of these, so look once Qt has handled the event.
void WindowPlacer::nativeEvent(const QByteArray &eventType, void *message)
{
#ifdef DORMIVISTA_HAVE_XCB
    if (!m_framed && eventType == "xcb_generic_event_t") {
        switch (static_cast<const xcb_generic_event_t *>(message)->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
            QMetaObject::invokeMethod(this, &WindowPlacer::centreOnceFramed, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
}

// The window is centred once more by its frame as soon as the frame is known.
void WindowPlacer::centreOnceFramed()
{
    // While the window manager reparents the window, Qt may read the frame of a parent that
    // is not laid out yet; only a believable frame around the whole window is the real one.
    const QWindow *window = m_window->windowHandle();
    if (m_framed || !m_window->isVisible() || !window) {
        return;
    }
    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    if (frame == client || outerSize(frame, client) == outerSize(client, client)) {
        return;
    }
    m_framed = true;
    centre();
}

namespace {

// The frame's size in device pixels. Qt gives the frame's borders in logical pixels, each
// rounded; on X11 the window manager's own figures (_NET_FRAME_EXTENTS) are exact.
QSize deviceFrameSize(const QWindow *window, double ratio)
{
    const QSize client(int(std::lround(window->width() * ratio)),
                       int(std::lround(window->height() * ratio)));
#if defined(DORMIVISTA_HAVE_XCB) && QT_CONFIG(xcb)
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr) {
        const std::vector<std::uint32_t> extents = xcb::items32(xcb::readProperty(
            connection, xcb_window_t(window->winId()),
            xcb::existingAtom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 16));
        if (extents.size() == 4 && extents[0] + extents[1] <= std::uint32_t(client.width()) &&
            extents[2] + extents[3] <= std::uint32_t(client.height())) {
            return {client.width() + int(extents[0] + extents[1]),
                    client.height() + int(extents[2] + extents[3])};
        }
    }
#endif
    const QSize logical = outerSize(window->frameGeometry(), window->geometry());
    return {int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio))};
}

QRect inDevicePixels(const QRect &logical, double ratio)
{
    const auto scaled = [ratio](int value) { return int(std::lround(value * ratio)); };
    return {QPoint(scaled(logical.left()), scaled(logical.top())),
            QSize(scaled(logical.width()), scaled(logical.height()))};
}

// The virtual screen in device pixels. Qt's logical figures round the screen's size (1024 at
// 1.5 is 683, and back 1025); on X11 it is the X screen, whose size the server gives exactly.
QRect deviceVirtualScreen(const QScreen *primary, double ratio)
{
#if defined(DORMIVISTA_HAVE_XCB) && QT_CONFIG(xcb)
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr) {
        if (const xcb_screen_t *screen = xcb::screenOf(connection, 0);
            screen && primary->virtualSiblings().size() == 1) {
            return {0, 0, screen->width_in_pixels, screen->height_in_pixels};
        }
    }
#endif
    return inDevicePixels(primary->virtualGeometry(), ratio);
}

} // namespace

void WindowPlacer::centre()
{
    // The frame as the platform knows it now, and placed as a frame: the window manager puts
    // the frame's corner there, whatever Qt has seen of the frame so far.
    QWindow *window = m_window->windowHandle();
    if (!window) {
        return;
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    const double ratio = window->devicePixelRatio();
    const QRect virtualScreen = deviceVirtualScreen(primary, ratio);
    QList<QRect> screens;
    for (const QScreen *screen : primary->virtualSiblings()) {
        screens.append(inDevicePixels(screen->geometry(), ratio));
    }
    const QRect primaryArea =
        screens.size() == 1 ? virtualScreen : inDevicePixels(primary->geometry(), ratio);
    if (screens.size() == 1) {
        screens = {virtualScreen};
    }
    window->setFramePosition(centredPosition(deviceFrameSize(window, ratio), virtualScreen, screens,
                                             primaryArea, ratio));
}

} // namespace dormivista
