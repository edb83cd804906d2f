// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One exercise a session on Windows. The name is a mutex in the user's session, "Local\" and
// the application's id, owned by the thread of the program that runs. Beside it, a shared
// memory of the same session names that program's process and a hidden window of its own, a
// message-only window that answers a message registered for the id: the program brings its
// own window forward and answers whether its exercise runs. A lock of the same session is held
// while a start takes the name and names its window, and while a later start reads whom to
// ask, so that a later start never finds the name taken and nobody named.

#include "singleinstance.h"

#include <QDeadlineTimer>
#include <QtGlobal>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace dormivista {

namespace {

// What the program that holds the name answers to the message; a window that does not know the
// message answers 0.
constexpr LRESULT kAnsweredOpen = 0x44560001;
constexpr LRESULT kAnsweredRunning = 0x44560002;

const wchar_t kReceiverClass[] = L"DormivistaSingleInstance";

// What the shared memory holds.
struct Reach
{
    quint32 processId;
    quint32 unused;
    quint64 window;
};

struct HandleCloser
{
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// A kernel object's name in the user's session.
std::wstring sessionName(const QString &appId, const char *suffix = "")
{
    return (QStringLiteral("Local\\") + appId + QLatin1StringView(suffix)).toStdWString();
}

// Takes the mutex for this thread where it is free within the wait, or was left by a program
// that ended without giving it back.
bool take(HANDLE mutex, DWORD waitMs)
{
    const DWORD got = ::WaitForSingleObject(mutex, waitMs);
    return got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
}

// Holds the start's lock while it lives, where the lock was had within the name's bound; a
// start that stopped while it held it delays the others by no more than that.
class StartLock
{
public:
    explicit StartLock(HANDLE lock)
        : m_lock(lock && take(lock, SingleInstance::kNameBoundMs) ? lock : nullptr)
    {}
    ~StartLock()
    {
        if (m_lock) {
            ::ReleaseMutex(m_lock);
        }
    }
    StartLock(const StartLock &) = delete;
    StartLock &operator=(const StartLock &) = delete;

private:
    HANDLE m_lock;
};

QString systemText(DWORD error)
{
    return qt_error_string(int(error));
}

} // namespace

struct SingleInstance::Platform
{
    Platform(SingleInstance *owner, const QString &appId);
    ~Platform();
    Platform(const Platform &) = delete;
    Platform &operator=(const Platform &) = delete;

    // Takes the name where it is free and names the receiver beside it; true where this
    // program holds it now. Called under the start's lock.
    bool takeName();
    // The program to ask, or the system's reason why there is none. Called under the start's
    // lock.
    std::optional<Reach> readReach(QString &why) const;

    struct Asked
    {
        Answer answer;
        QString detail;
    };
    // Asks the program that holds the name to bring its window forward; nothing where it gave
    // the name up while it was asked and this program took it.
    std::optional<Asked> ask(const Reach &reach);

    static LRESULT CALLBACK receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    SingleInstance *m_owner;
    UINT m_message;
    std::wstring m_reachName;
    Handle m_startLock;
    Handle m_name;
    Handle m_reach;
    bool m_holdsName = false;
    HWND m_receiver = nullptr;
};

SingleInstance::Platform::Platform(SingleInstance *owner, const QString &appId)
    : m_owner(owner), m_message(::RegisterWindowMessageW(sessionName(appId, ".activate").c_str())),
      m_reachName(sessionName(appId, ".window")),
      m_startLock(::CreateMutexW(nullptr, FALSE, sessionName(appId, ".start").c_str())),
      m_name(::CreateMutexW(nullptr, FALSE, sessionName(appId).c_str()))
{}

SingleInstance::Platform::~Platform()
{
    if (!m_holdsName) {
        return;
    }
    // A later start that reads whom to ask from now on finds the name free.
    const StartLock lock(m_startLock.get());
    if (m_receiver) {
        ::DestroyWindow(m_receiver);
    }
    m_reach.reset();
    ::ReleaseMutex(m_name.get());
}

bool SingleInstance::Platform::takeName()
{
    if (!take(m_name.get(), 0)) {
        return false;
    }
    m_holdsName = true;
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW receiverClass{};
    receiverClass.cbSize = sizeof(receiverClass);
    receiverClass.lpfnWndProc = &Platform::receive;
    receiverClass.hInstance = module;
    receiverClass.lpszClassName = kReceiverClass;
    // Registered once a process; a second instance of the class's registration fails, harmlessly.
    ::RegisterClassExW(&receiverClass);
    m_receiver = ::CreateWindowExW(0, kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   module, nullptr);
    if (!m_receiver) {
        return true;
    }
    ::SetWindowLongPtrW(m_receiver, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_reach.reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       sizeof(Reach), m_reachName.c_str()));
    if (!m_reach) {
        return true;
    }
    if (void *view = ::MapViewOfFile(m_reach.get(), FILE_MAP_WRITE, 0, 0, sizeof(Reach))) {
        const Reach reach{quint32(::GetCurrentProcessId()), 0,
                          quint64(reinterpret_cast<quintptr>(m_receiver))};
        std::memcpy(view, &reach, sizeof(reach));
        ::UnmapViewOfFile(view);
    }
    return true;
}

std::optional<Reach> SingleInstance::Platform::readReach(QString &why) const
{
    const Handle shared(::OpenFileMappingW(FILE_MAP_READ, FALSE, m_reachName.c_str()));
    if (!shared) {
        why = systemText(::GetLastError());
        return std::nullopt;
    }
    const void *view = ::MapViewOfFile(shared.get(), FILE_MAP_READ, 0, 0, sizeof(Reach));
    if (!view) {
        why = systemText(::GetLastError());
        return std::nullopt;
    }
    Reach reach{};
    std::memcpy(&reach, view, sizeof(reach));
    ::UnmapViewOfFile(view);
    return reach;
}

std::optional<SingleInstance::Platform::Asked> SingleInstance::Platform::ask(const Reach &reach)
{
    const auto window = reinterpret_cast<HWND>(quintptr(reach.window));
    DWORD windowProcess = 0;
    // A window of another process than the one named is not asked: the name's holder is gone
    // and its window's handle was given anew.
    if (!window || !::GetWindowThreadProcessId(window, &windowProcess) ||
        windowProcess != reach.processId) {
        return Asked{Answer::NotForward, systemText(ERROR_INVALID_WINDOW_HANDLE)};
    }
    // The holder may take the foreground only where this start, which the user just started,
    // lets it.
    ::AllowSetForegroundWindow(reach.processId);
    DWORD_PTR answer = 0;
    const QDeadlineTimer deadline(kAnswerTimeoutMs, Qt::PreciseTimer);
    const LRESULT sent = ::SendMessageTimeoutW(
        window, m_message, 0, 0, SMTO_NORMAL | SMTO_ERRORONEXIT, UINT(kAnswerTimeoutMs), &answer);
    if (sent) {
        switch (LRESULT(answer)) {
        case kAnsweredRunning:
            return Asked{Answer::ExerciseRunning, {}};
        case kAnsweredOpen:
            return Asked{Answer::Open, {}};
        default:
            return Asked{Answer::Foreign, {}};
        }
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_TIMEOUT || deadline.hasExpired()) {
        return Asked{Answer::NoAnswer, {}};
    }
    // A holder that ended while it was asked leaves the name free.
    {
        const StartLock lock(m_startLock.get());
        if (takeName()) {
            return std::nullopt;
        }
    }
    return Asked{Answer::NotForward, systemText(error)};
}

LRESULT CALLBACK SingleInstance::Platform::receive(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam)
{
    const auto *platform =
        reinterpret_cast<const Platform *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!platform || message != platform->m_message) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    platform->m_owner->activate({});
    return platform->m_owner->exerciseRunning() ? kAnsweredRunning : kAnsweredOpen;
}

SingleInstance::SingleInstance(const QString &appId, SessionBus bus, LaunchNotice notice,
                               QObject *parent)
    : QObject(parent), m_platform(std::make_unique<Platform>(this, appId))
{
    // Windows has no session bus: the name lives in the user's session.
    Q_UNUSED(bus)
    if (!m_platform->m_name) {
        return;
    }
    std::optional<Reach> reach;
    QString why;
    {
        const StartLock lock(m_platform->m_startLock.get());
        if (m_platform->takeName()) {
            return;
        }
        reach = m_platform->readReach(why);
    }
    const std::optional<Platform::Asked> asked =
        reach ? m_platform->ask(*reach) : Platform::Asked{Answer::NotForward, why};
    // However the holder answers, this start is over for the launcher.
    notice.end();
    if (asked) {
        conclude(asked->answer, appId, asked->detail);
    }
}

SingleInstance::~SingleInstance() = default;

} // namespace dormivista
