// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "binding.h"

#include "canvas.h"
#include "pagecontrol.h"
#include "ticksource.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace dormivista {

namespace {

// The model's captions are std::string; fromStdString reads their bytes as UTF-8.
QString text(const std::string &caption)
{
    return QString::fromStdString(caption);
}

} // namespace

Binding::Binding(Exercise &exercise, const BoundWidgets &widgets)
    : QObject(widgets.window), m_exercise(exercise), m_widgets(widgets)
{
    const Elements &model = m_exercise.elements();
    m_widgets.tickTimer->apply(model.tickTimer.enabled, model.tickTimer.interval);
    m_widgets.timeLimit->apply(model.timeLimit.enabled, model.timeLimit.interval);

    connect(m_widgets.startButton, &QPushButton::clicked, this, [this] { run(&Exercise::start); });
    connect(m_widgets.modeButton, &QPushButton::clicked, this,
            [this] { run(&Exercise::switchMode); });
    connect(m_widgets.tickTimer, &TickSource::tick, this, [this] { run(&Exercise::tick); });
    connect(m_widgets.timeLimit, &TickSource::tick, this,
            [this] { run(&Exercise::endAtTimeLimit); });
}

// Each click and tick passes through here: the state is copied, the handler changes the model, and
// apply() carries the differences to the widgets.
void Binding::run(Handler handler)
{
    // A click or tick that still arrives after end() must not reach the exercise.
    if (m_ended) {
        return;
    }
    if (handler == &Exercise::start) {
        // A click that comes before the canvas has drawn all the exercise shows starts it once
        // it has, which is now: no frame of the exercise goes without its pictures.
        m_widgets.canvas->prepareAll();
    }
    // This has to be a copy: a reference would show the handler's changes too, and apply() would
    // find no difference.
    const Elements before = m_exercise.elements();
    (m_exercise.*handler)();
    apply(before);
}

void Binding::apply(const Elements &before)
{
    const Elements &after = m_exercise.elements();
    // A requested exit comes first, so the handler's other changes never reach the widgets.
    if (after.exitRequested) {
        end(after.exitCode);
        return;
    }
    if (before.mainTab.caption != after.mainTab.caption) {
        m_widgets.pages->setTabText(0, text(after.mainTab.caption));
    }
    if (before.helpTab.caption != after.helpTab.caption) {
        m_widgets.pages->setTabText(1, text(after.helpTab.caption));
    }
    if (before.helpTab.tabVisible != after.helpTab.tabVisible) {
        m_widgets.pages->setTabVisible(1, after.helpTab.tabVisible);
    }
    if (before.webAddress.visible != after.webAddress.visible) {
        m_widgets.webAddress->setVisible(after.webAddress.visible);
    }
    if (before.controlPanel.visible != after.controlPanel.visible) {
        m_widgets.controlPanel->setVisible(after.controlPanel.visible);
        // With the panel hidden, the window itself takes the keyboard focus, so Qt's choice of the
        // next widget does not stand.
        if (!after.controlPanel.visible) {
            m_widgets.window->setFocus(Qt::OtherFocusReason);
        }
    }
    if (before.modeButton.caption != after.modeButton.caption) {
        m_widgets.modeButton->setText(text(after.modeButton.caption));
    }
    if (before.tickTimer != after.tickTimer) {
        m_widgets.tickTimer->apply(after.tickTimer.enabled, after.tickTimer.interval);
    }
    if (before.timeLimit != after.timeLimit) {
        m_widgets.timeLimit->apply(after.timeLimit.enabled, after.timeLimit.interval);
        // Only the step from disabled to enabled counts as the beginning; a new interval on a
        // running limit re-applies the timer without a second signal. m_started is set first, so a
        // directly connected slot already sees exerciseRunning() as true.
        if (after.timeLimit.enabled && !before.timeLimit.enabled) {
            m_started = true;
            emit exerciseStarted(std::chrono::milliseconds(after.timeLimit.interval));
        }
    }
    m_widgets.canvas->updateChanged(after);
}

void Binding::end(int exitCode)
{
    // The first call decides the exit code: after end(0), a later end(1) returns here.
    if (m_ended) {
        return;
    }
    // Set before the signal below, so that a slot of ending() that calls end() again returns at
    // once.
    m_ended = true;
    const Elements &model = m_exercise.elements();
    m_widgets.tickTimer->apply(false, model.tickTimer.interval);
    m_widgets.timeLimit->apply(false, model.timeLimit.interval);
    m_widgets.window->hide();
    emit ending();
    // This only tells the event loop to leave; control still returns through apply() and run().
    QCoreApplication::exit(exitCode);
}

} // namespace dormivista
