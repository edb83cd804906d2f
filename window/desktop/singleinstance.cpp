// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "singleinstance.h"

#include "say.h"
#include "translation.h"

#include <algorithm>

namespace dormivista {

// Holds both sides of a second start that need no platform code. In the running program,
// setWindow() supplies the window that activate() later restores and raises. In the later start,
// conclude() turns the holder's answer into one printed line and into m_handedOver, the exit code
// that handedOver() gives out. The window is held by a QPointer, so activate() also does nothing
// once the window has been destroyed.
void SingleInstance::setWindow(QWidget *window, std::function<bool()> exerciseRunning)
{
    m_window = window;
    m_exerciseRunning = std::move(exerciseRunning);
}

void SingleInstance::activate(const LaunchNotice &notice)
{
    if (!m_window) {
        return;
    }
    // Clears the minimised bit alone, so a window that was maximised or full screen before comes
    // back that way.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    // The longer of the two decides: one oversized value drops both, while a length of exactly
    // kLongestTaken still passes.
    const qsizetype longest = std::max(notice.startupId.size(), notice.activationToken.size());
    if (longest > LaunchNotice::kLongestTaken) {
        say(translate("SingleInstance", "a later start passed on a startup id or activation token "
                                        "of %1 bytes, more than %2; the window is brought to "
                                        "the front without it")
                .arg(longest)
                .arg(LaunchNotice::kLongestTaken));
        LaunchNotice().activate(m_window);
        return;
    }
    notice.activate(m_window);
}

void SingleInstance::conclude(Answer answer, const QString &appId, const QString &detail)
{
    // The first two answers set 0 and return; the others print their line and break to the shared
    // exit code 1 at the end.
    switch (answer) {
    case Answer::ExerciseRunning:
        say(translate("SingleInstance",
                      "an exercise is already running; its window is brought to the front"));
        m_handedOver = 0;
        return;
    case Answer::Open:
        say(translate("SingleInstance",
                      "the program is already open; its window is brought to the front"));
        m_handedOver = 0;
        return;
    case Answer::NoAnswer:
        // The division is in whole seconds: 5000 ms is shown as 5, but a bound of 1500 ms would be
        // shown as 1.
        say(translate("SingleInstance", "the program that holds %1 on the session bus did not "
                                        "answer within %2 s; no exercise is started")
                .arg(appId)
                .arg(kAnswerTimeoutMs / 1000));
        break;
    case Answer::NotForward:
        // The reason on one line: some end in a newline, others hold several lines.
        say(translate("SingleInstance", "the program that holds %1 on the session bus did not "
                                        "bring its window forward (%2); no exercise is started")
                .arg(appId, detail.simplified()));
        break;
    case Answer::Foreign:
        say(translate("SingleInstance", "another program holds %1 on the session bus; it was "
                                        "asked to bring its window forward, and no exercise is "
                                        "started")
                .arg(appId));
        break;
    }
    m_handedOver = 1;
}

} // namespace dormivista
