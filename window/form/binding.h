// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exercise.h"

#include <QObject>

#include <chrono>

class QLabel;
class QPushButton;

namespace dormivista {

class Canvas;
class PageControl;
class TickSource;

// What the window shows of the exercise and what drives it. The widgets of the window
// definition are the ones that play these roles there (rowbuilder.h).
struct BoundWidgets
{
    QWidget *window;
    PageControl *pages;
    Canvas *canvas;
    QWidget *controlPanel;
    QPushButton *startButton;
    QPushButton *modeButton;
    QLabel *webAddress;
    TickSource *tickTimer;
    TickSource *timeLimit;
};

// How the window follows the model: runs one handler of the exercise for each click and tick,
// then applies to the widgets and timers only what the handler changed.
class Binding : public QObject
{
    Q_OBJECT
public:
    // Connects the buttons and timers to their handlers and starts the timers as the model has
    // them. The exercise and the widgets outlive the binding.
    Binding(Exercise &exercise, const BoundWidgets &widgets);

    // Ends the exercise at once: the timers stop and the window is hidden first, then those
    // that give something back at the end (ending()) have their turn, then the event loop
    // ends with the given code. Nothing of the exercise runs after it.
    void end(int exitCode);

    // The start handler started the time limit and the exercise has not ended.
    bool exerciseRunning() const { return m_started && !m_ended; }

signals:
    // The exercise has begun: the start handler started the time limit, which ends it after
    // `timeLimit`.
    void exerciseStarted(std::chrono::milliseconds timeLimit);
    // The program ends, by any way that ends it; the window is hidden already.
    void ending();

private:
    using Handler = void (Exercise::*)();

    void run(Handler handler);
    void apply(const Elements &before);

    Exercise &m_exercise;
    BoundWidgets m_widgets;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace dormivista
