// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "taskbarlistprogress.h"

#include <QWidget>

#include <windows.h>

#include <shobjidl.h>

#include <cmath>
#include <utility>

namespace dormivista {

namespace {

// The taskbar button of a window, through the shell's ITaskbarList3. The window's handle is
// read at each call, so that it is the window's as it is shown then.
class TaskbarList : public TaskbarButton
{
public:
    // The shell's taskbar, or nullptr where COM or the taskbar cannot be reached (no shell, an
    // older system): then the program shows nothing there.
    static std::unique_ptr<TaskbarList> create(QWidget *window)
    {
        // Qt's platform plugin has COM set up on this thread already; a second initialisation
        // is counted and given back, one in another model leaves it as it is.
        const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        const bool ownsCom = SUCCEEDED(initialised);
        ITaskbarList3 *list = nullptr;
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&list)))) {
            list = nullptr;
        } else if (FAILED(list->HrInit())) {
            list->Release();
            list = nullptr;
        }
        if (!list) {
            if (ownsCom) {
                CoUninitialize();
            }
            return nullptr;
        }
        return std::unique_ptr<TaskbarList>(new TaskbarList(list, window, ownsCom));
    }

    ~TaskbarList() override
    {
        m_list->Release();
        if (m_ownsCom) {
            CoUninitialize();
        }
    }

    // A call that fails (the button not there yet, the shell restarting) changes nothing on
    // the taskbar; the next one tries again.
    void setState(State state) override
    {
        m_list->SetProgressState(handle(), state == State::Normal ? TBPF_NORMAL : TBPF_NOPROGRESS);
    }

    void setValue(std::uint64_t completed, std::uint64_t total) override
    {
        m_list->SetProgressValue(handle(), completed, total);
    }

private:
    TaskbarList(ITaskbarList3 *list, QWidget *window, bool ownsCom)
        : m_list(list), m_window(window), m_ownsCom(ownsCom)
    {}

    HWND handle() const { return reinterpret_cast<HWND>(m_window->window()->winId()); }

    ITaskbarList3 *m_list;
    QWidget *m_window;
    bool m_ownsCom;
};

} // namespace

TaskbarProgress *makeTaskbarProgress(SessionBus, QWidget *window)
{
    std::unique_ptr<TaskbarList> button = TaskbarList::create(window);
    if (!button) {
        return nullptr;
    }
    return new TaskbarListProgress(std::move(button), window);
}

TaskbarListProgress::TaskbarListProgress(std::unique_ptr<TaskbarButton> button, QObject *parent)
    : TaskbarProgress(parent), m_button(std::move(button))
{}

void TaskbarListProgress::show()
{
    if (!running()) {
        m_button->setState(TaskbarButton::State::NoProgress);
        m_shown = false;
        return;
    }
    if (!m_shown) {
        m_button->setState(TaskbarButton::State::Normal);
        m_shown = true;
    }
    const auto total = std::uint64_t(timeLimit().count());
    m_button->setValue(std::uint64_t(std::llround(share() * double(total))), total);
}

} // namespace dormivista
