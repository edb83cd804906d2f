// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exercise.h"
#include "sessionbus.h"

#include <QWidget>

namespace dormivista {

class Binding;
class WindowPlacer;

// The program's one window, Form1: the page control with the main tab and the help tab, the
// web-address panel, the two timers, and the exercise they all show and drive.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // Drawn in the application's style, which main() sets to the classic "Windows" look. The
    // program keeps the ten-minute time limit; tests give a shorter one.
    explicit MainWindow(Clock clock = utcMillisecondOfDay, int timeLimitMs = kTimeLimit,
                        QWidget *parent = nullptr);
    // The same, with the session bus that answered at start for the desktop's services.
    explicit MainWindow(SessionBus bus, Clock clock = utcMillisecondOfDay,
                        int timeLimitMs = kTimeLimit, QWidget *parent = nullptr);

    const Elements &model() const { return m_exercise.elements(); }
    // The exercise has started and not ended.
    bool exerciseRunning() const;

protected:
    // Closing the window ends the exercise as Esc does: no tick runs after the close.
    void closeEvent(QCloseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    Exercise m_exercise;
    Binding *m_binding;
    WindowPlacer *m_placer = nullptr;
};

} // namespace dormivista
