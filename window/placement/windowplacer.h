// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWindow>

class QScreen;
class QWidget;

namespace dormivista {

// Puts a top-level widget in its place: centred when it is first shown, once more when the
// window manager has framed it (by the frame, never again after that), and back onto its screen
// when the screen's area changes under it. The placer is the widget's child.
class WindowPlacer : public QObject
{
    Q_OBJECT
public:
    explicit WindowPlacer(QWidget *window);

    // The window system's own events for the widget (QWidget::nativeEvent): on X11 the window
    // manager frames the window some time after it is shown, even after its first paint. The
    // widget passes them on; they are only looked at.
    void nativeEvent(const QByteArray &eventType, void *message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centre();
    void centreOnceFramed();
    void watchScreen(QScreen *screen);
    // Centres the window again on its screen where it would stand partly off it.
    void followScreen();

    QWidget *m_window;
    // The frame is known, and the window centred by it, once the window manager has framed it.
    bool m_framed = false;
    QPointer<QWindow> m_followed;
    QMetaObject::Connection m_screenWatch[2];
};

} // namespace dormivista
