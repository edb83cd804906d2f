// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "taskbarprogress.h"

#include <cstdint>
#include <memory>

namespace dormivista {

// The progress bar on the window's taskbar button, as ITaskbarList3 has it, or a test's
// stand-in that records the calls.
class TaskbarButton
{
public:
    enum class State
    {
        NoProgress, // TBPF_NOPROGRESS: no bar
        Normal,     // TBPF_NORMAL: the bar, filled by the value
    };

    virtual ~TaskbarButton() = default;
    // SetProgressState.
    virtual void setState(State state) = 0;
    // SetProgressValue: `completed` of `total`.
    virtual void setValue(std::uint64_t completed, std::uint64_t total) = 0;
};

// The time passed on the window's taskbar button on Windows: from start() the bar in its normal
// state, filled by the milliseconds passed of the time limit, at once and then once a second;
// at finish() no bar. Each call returns at once.
class TaskbarListProgress : public TaskbarProgress
{
    Q_OBJECT
public:
    TaskbarListProgress(std::unique_ptr<TaskbarButton> button, QObject *parent = nullptr);

protected:
    void show() override;

private:
    std::unique_ptr<TaskbarButton> m_button;
    bool m_shown = false;
};

} // namespace dormivista
