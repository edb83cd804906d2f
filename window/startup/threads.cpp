// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "threads.h"

#include "platformstart.h"
#include "say.h"
#include "startup.h"
#include "translation.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <cstdlib>
#include <memory>
#include <vector>

namespace dormivista {

namespace {

// The X event reader, the session bus and the drawing pool (on Windows only the pool's runs;
// probing three costs nothing there).
constexpr int kQtThreads = 3;

QString noThreadLine()
{
    return translate("Threads", "cannot start a thread: the system's limits leave no room for one");
}

void sayNoThread()
{
    say(noThreadLine(), Ending::EndsTheProgram);
}

// Whether kQtThreads threads can run at the same time. Each waits until all have started;
// once they have ended, the C library keeps their stacks and gives them to the next threads.
bool threadsCanStart()
{
    QSemaphore allStarted;
    std::vector<std::unique_ptr<QThread>> probes;
    bool started = true;
    for (int i = 0; i < kQtThreads && started; ++i) {
        probes.emplace_back(QThread::create([&allStarted] { allStarted.acquire(); }));
        probes.back()->start();
        // A thread that could not start is neither running nor finished.
        started = probes.back()->isRunning() || probes.back()->isFinished();
    }
    allStarted.release(kQtThreads);
    for (const auto &probe : probes) {
        probe->wait();
    }
    return started;
}

} // namespace

bool reserveThreads()
{
    keepOneMemoryArena();
    if (!threadsCanStart()) {
        sayNoThread();
        return false;
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    const auto ran = std::make_shared<QSemaphore>();
    pool->start([ran] { ran->release(); });
    if (!ran->tryAcquire(1, 3000)) {
        // Three such threads ran a moment ago, yet the pool's could not start: the pool keeps
        // waiting for it, and an ordinary exit would wait with it.
        endStart(1, noThreadLine());
    }
    return true;
}

} // namespace dormivista
