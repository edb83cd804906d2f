// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "runtimefolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace dormivista {

namespace {

// The folder made here, empty where none was: a static plain array, since the signal handler
// that removes it can be given nothing else.
char g_runtimeFolder[PATH_MAX] = {};

void removeRuntimeFolderAndEnd(int signal)
{
    if (g_runtimeFolder[0] != '\0') {
        ::rmdir(g_runtimeFolder); // async-signal-safe
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// As Qt judges the folder: a folder itself, not a link to one (lstat), the user's own, 0700.
bool soundRuntimeFolder(const QByteArray &path)
{
    struct stat status
    {};
    return !path.isEmpty() && ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
}

// Every signal whose default action ends the process (POSIX's "T" and "A" actions).
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

} // namespace

void removeRuntimeFolder()
{
    if (g_runtimeFolder[0] != '\0') {
        ::rmdir(g_runtimeFolder);
        g_runtimeFolder[0] = '\0';
    }
}

std::optional<QByteArray> soundRuntimeFolderForQt()
{
    if (soundRuntimeFolder(qgetenv("XDG_RUNTIME_DIR"))) {
        return std::nullopt;
    }
    const QByteArray temp = QFile::encodeName(QDir::tempPath());
    const struct passwd *user = ::getpwuid(::geteuid());
    if (user && user->pw_name) {
        const QByteArray fallback = temp + "/runtime-" + user->pw_name;
        if (soundRuntimeFolder(fallback)) {
            return fallback;
        }
    }
    QByteArray pattern = temp + "/dormivista-runtime-XXXXXX";
    if (size_t(pattern.size()) >= sizeof g_runtimeFolder || !::mkdtemp(pattern.data())) {
        return std::nullopt; // Qt cannot make one there either
    }
    std::memcpy(g_runtimeFolder, pattern.constData(), size_t(pattern.size()) + 1);
    std::atexit(removeRuntimeFolder);
    for (const int signal : kEndingSignals) {
        struct sigaction previous
        {};
        ::sigaction(signal, nullptr, &previous);
        if (previous.sa_handler == SIG_DFL) { // an ignored signal stays ignored
            struct sigaction action
            {};
            action.sa_handler = removeRuntimeFolderAndEnd;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND;
            ::sigaction(signal, &action, nullptr);
        }
    }
    return pattern;
}

} // namespace dormivista
