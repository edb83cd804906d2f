// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowplacer.h"

#include "placement.h"
#include "windowframe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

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

// The window system's own events: where one may have brought the frame (linux/x11frame.cpp),
// look once Qt has handled it, since Qt reads the frame anew after each of them.
void WindowPlacer::nativeEvent(const QByteArray &eventType, void *message)
{
    if (!m_framed && mayBringTheFrame(eventType, message)) {
        QMetaObject::invokeMethod(this, &WindowPlacer::centreOnceFramed, Qt::QueuedConnection);
    }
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

// The frame's size in device pixels: the window system's own figure where it gives one, else
// Qt's, whose borders are in logical pixels, each rounded.
QSize deviceFrameSize(const QWindow *window, double ratio)
{
    const QSize client(int(std::lround(window->width() * ratio)),
                       int(std::lround(window->height() * ratio)));
    if (const std::optional<QSize> exact = exactDeviceFrameSize(window, client)) {
        return *exact;
    }
    const QSize logical = outerSize(window->frameGeometry(), window->geometry());
    return {int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio))};
}

QRect inDevicePixels(const QRect &logical, double ratio)
{
    const auto scaled = [ratio](int value) { return int(std::lround(value * ratio)); };
    return {QPoint(scaled(logical.left()), scaled(logical.top())),
            QSize(scaled(logical.width()), scaled(logical.height()))};
}

// The virtual screen in device pixels: Qt's logical figures round the screen's size (1024 at
// 1.5 is 683, and back 1025), so the window system's own figure is taken where it gives one.
QRect deviceVirtualScreen(const QScreen *primary, double ratio)
{
    return exactDeviceVirtualScreen(primary).value_or(
        inDevicePixels(primary->virtualGeometry(), ratio));
}

// A screen's area in device pixels about the screen's corner, which Qt keeps at the same place
// in logical and device pixels.
QRect inDevicePixels(const QRect &logical, QPoint origin, double ratio)
{
    return inDevicePixels(logical.translated(-origin), ratio).translated(origin);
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
    const double ratio = window->devicePixelRatio();
    const QSize frame = deviceFrameSize(window, ratio);
    if (centring() == Centring::WorkArea) {
        const QScreen *screen =
            window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QPoint origin = screen->geometry().topLeft();
        const QRect area = exactDeviceWorkArea(window)
                               .value_or(inDevicePixels(screen->availableGeometry(), origin, ratio))
                               .translated(-origin);
        window->setFramePosition(centredPosition(frame, area, {area}, area, ratio) + origin);
        return;
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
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
    window->setFramePosition(centredPosition(frame, virtualScreen, screens, primaryArea, ratio));
}

} // namespace dormivista
