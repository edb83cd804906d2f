// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sessionbus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

class QWidget;

namespace dormivista {

// The share of the time limit that has passed, from 0 at the start to 1 at the limit and after.
double timeLimitShare(std::chrono::nanoseconds elapsed, std::chrono::milliseconds timeLimit);

// Shows how much of the exercise has passed on the program's taskbar or dock entry.
//
// Nothing is shown before start(). From start() the share of the time limit is shown at once
// and then once a second, from a timer of its own; finish() shows it once more, as the end
// finds it, and takes the progress away; nothing follows. Each platform says it its own way
// (show()), without waiting, so that neither the window's ticks nor its end ever wait for it.
class TaskbarProgress : public QObject
{
    Q_OBJECT
public:
    // The exercise has begun and ends after `timeLimit`.
    void start(std::chrono::milliseconds timeLimit);
    // The exercise has ended, by any way; the progress is no longer shown.
    void finish();

    // Between start() and finish().
    bool running() const { return m_running; }
    // The share of the time limit passed since start(), 0 before it.
    double share() const;
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

protected:
    explicit TaskbarProgress(QObject *parent);

    // Says share() to the taskbar: at start(), then once a second while running(), and once at
    // finish() with running() false.
    virtual void show() = 0;

private:
    // No more than one progress message a second goes out while the exercise runs.
    static constexpr std::chrono::milliseconds kInterval{1000};

    void update();

    QTimer m_next;
    QElapsedTimer m_sinceStart;
    std::chrono::milliseconds m_timeLimit{0};
    bool m_running = false;
};

// What the platform offers for the taskbar entry of `window` (which owns it), or nullptr where
// it offers nothing: on Linux the launcher entry's signal on `bus`, where the bus answered at
// start and the application names its desktop entry; on Windows the taskbar button's progress,
// where the system's taskbar can be reached.
TaskbarProgress *makeTaskbarProgress(SessionBus bus, QWidget *window);

} // namespace dormivista
