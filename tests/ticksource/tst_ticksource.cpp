// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ticksource.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#ifdef DORMIVISTA_KERNEL_TICKS
#include <cerrno>
#include <sys/timerfd.h>
#endif

using namespace dormivista;
using namespace std::chrono_literals;
using Backend = TickSource::Backend;
using Clock = TickSource::Clock;

Q_DECLARE_METATYPE(TickSource::Backend)

namespace {

// Real time is involved: lower bounds are exact, since a timer never fires early, and a wait
// for ticks that must come gives up only after a time no busy machine comes near, so that it
// fails on a source that froze and never on a slow one.
constexpr auto kSlack = 5s;

// Records the moment of every tick, and when the source then means the next one to come.
struct Recorder
{
    explicit Recorder(TickSource &source)
    {
        QObject::connect(&source, &TickSource::tick, &source, [this, &source] {
            times.push_back(Clock::now());
            dues.push_back(source.nextTick());
            if (times.size() >= m_awaited) {
                m_loop.quit();
            }
        });
    }
    // Runs the event loop until the count of ticks reaches n or the time is up. Unlike
    // QTest::qWaitFor, which naps between its checks, this sees every tick when it comes.
    bool waitFor(std::size_t n, std::chrono::milliseconds timeout)
    {
        if (times.size() < n) {
            m_awaited = n;
            QTimer::singleShot(timeout, &m_loop, &QEventLoop::quit);
            m_loop.exec();
        }
        return times.size() >= n;
    }
    std::vector<Clock::time_point> times;
    std::vector<Clock::time_point> dues;

private:
    QEventLoop m_loop;
    std::size_t m_awaited = 0;
};

// Keeps the thread busy, as a long handler or a stalled machine would.
void block(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

void addBackendRows(const char *name)
{
    QTest::addRow("%s, kernel timer", name) << Backend::Kernel;
    QTest::addRow("%s, Qt timer", name) << Backend::Qt;
}

} // namespace

class TestTickSource : public QObject
{
    Q_OBJECT
private slots:
    void backendIsChosen();
    void restartsWithAFullPeriod_data();
    void restartsWithAFullPeriod();
    void equalValueChangesNothing_data();
    void equalValueChangesNothing();
    void noTicksWhenInactive_data();
    void noTicksWhenInactive();
    void oneTickPerWakeAfterAStall_data();
    void oneTickPerWakeAfterAStall();
    void kernelTimerRefused_data();
    void kernelTimerRefused();
};

void TestTickSource::backendIsChosen()
{
    TickSource automatic;
    TickSource qt(Backend::Qt);
#ifdef DORMIVISTA_KERNEL_TICKS
    QCOMPARE(automatic.backend(), Backend::Kernel);
#else
    QCOMPARE(automatic.backend(), Backend::Qt);
#endif
    QCOMPARE(qt.backend(), Backend::Qt);
    QVERIFY(!automatic.isActive());
}

// Each row starts a timer, keeps the thread busy for a while, then changes one value. The
// first tick must come one full new period after the change.
void TestTickSource::restartsWithAFullPeriod_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<int>("intervalBefore");
    QTest::addColumn<bool>("enabledAfter");
    QTest::addColumn<int>("intervalAfter");
    QTest::addColumn<int>("busyBefore");
    // busyBefore lets a tick of the old setting fall due, or brings it so close that a timer
    // left running would tick before the new full period is over.
    const struct
    {
        const char *name;
        bool enabledBefore;
        int intervalBefore;
        bool enabledAfter;
        int intervalAfter;
        int busyBefore;
    } rows[] = {
        {"longer interval", true, 20, true, 150, 30},
        {"shorter interval", true, 300, true, 120, 200},
        {"enabled", false, 150, true, 150, 30},
        {"interval from zero", true, 0, true, 150, 30},
    };
    for (const auto &row : rows) {
        for (const Backend backend : {Backend::Kernel, Backend::Qt}) {
            QTest::addRow("%s, %s", row.name, backend == Backend::Kernel ? "kernel" : "Qt")
                << backend << row.enabledBefore << row.intervalBefore << row.enabledAfter
                << row.intervalAfter << row.busyBefore;
        }
    }
}

void TestTickSource::restartsWithAFullPeriod()
{
    QFETCH(Backend, backend);
    QFETCH(bool, enabledBefore);
    QFETCH(int, intervalBefore);
    QFETCH(bool, enabledAfter);
    QFETCH(int, intervalAfter);
    QFETCH(int, busyBefore);

    TickSource source(backend);
    Recorder recorder(source);
    source.apply(enabledBefore, intervalBefore);
    block(std::chrono::milliseconds(busyBefore));
    const auto changed = Clock::now();
    source.apply(enabledAfter, intervalAfter);
    QVERIFY(source.origin() >= changed);

    QVERIFY(recorder.waitFor(1, std::chrono::milliseconds(intervalAfter) + kSlack));
    const auto first = recorder.times.front() - changed;
    QVERIFY2(first >= std::chrono::milliseconds(intervalAfter),
             qPrintable(QString::number(first / 1us)));
}

// Setting the values a running timer already has must keep its phase.
void TestTickSource::equalValueChangesNothing_data()
{
    QTest::addColumn<Backend>("backend");
    addBackendRows("running");
}

void TestTickSource::equalValueChangesNothing()
{
    QFETCH(Backend, backend);
    constexpr int interval = 300;
    TickSource source(backend);
    Recorder recorder(source);
    source.apply(true, interval);
    const auto origin = source.origin();
    QTest::qWait(interval / 2);
    source.apply(true, interval);
    QCOMPARE(source.origin(), origin);

    QVERIFY(recorder.waitFor(1, std::chrono::milliseconds(interval) + kSlack));
    // A restart would have put the tick at least 450 ms after the start.
    QVERIFY(recorder.times.front() - origin < std::chrono::milliseconds(interval * 3 / 2));
    QVERIFY(recorder.times.front() - origin >= std::chrono::milliseconds(interval));
}

void TestTickSource::noTicksWhenInactive_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    for (const Backend backend : {Backend::Kernel, Backend::Qt}) {
        const char *name = backend == Backend::Kernel ? "kernel" : "Qt";
        QTest::addRow("disabled, %s", name) << backend << false << 10;
        QTest::addRow("zero interval, %s", name) << backend << true << 0;
        QTest::addRow("negative interval, %s", name) << backend << true << -10;
    }
}

// A running timer is switched to the row's setting while a tick is pending: nothing may come.
void TestTickSource::noTicksWhenInactive()
{
    QFETCH(Backend, backend);
    QFETCH(bool, enabled);
    QFETCH(int, interval);
    TickSource source(backend);
    Recorder recorder(source);
    source.apply(true, 10);
    QVERIFY(recorder.waitFor(1, 10ms + kSlack));
    block(25ms);
    source.apply(enabled, interval);
    QVERIFY(!source.isActive());
    const auto seen = recorder.times.size();
    QTest::qWait(150);
    QCOMPARE(recorder.times.size(), seen);
}

// The thread is kept busy past the next grid point. Afterwards one tick comes at once and the
// periods missed meanwhile are dropped; no two ticks come closer than half a period, and the
// ticks return to the grid laid at the start.
void TestTickSource::oneTickPerWakeAfterAStall_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("busyPercent"); // of a period, after the first tick
    QTest::addColumn<int>("missed");
    for (const Backend backend : {Backend::Kernel, Backend::Qt}) {
        const char *name = backend == Backend::Kernel ? "kernel" : "Qt";
        QTest::addRow("four periods, %s", name) << backend << 450 << 3;
        QTest::addRow("late by more than half, %s", name) << backend << 170 << 0;
    }
}

void TestTickSource::oneTickPerWakeAfterAStall()
{
    QFETCH(Backend, backend);
    QFETCH(int, busyPercent);
    QFETCH(int, missed);
    constexpr auto period = 40ms;
    TickSource source(backend);
    Recorder recorder(source);
    source.apply(true, int(period.count()));
    QVERIFY(recorder.waitFor(1, period + kSlack));

    block(period * busyPercent / 100);
    // The late tick reads the clock after this, so its successor is due no sooner than half a
    // period after this moment.
    const auto stallEnd = Clock::now();
    QCoreApplication::processEvents();
    QCOMPARE(recorder.times.size(), std::size_t(2));
    QVERIFY2(recorder.dues[1] - stallEnd >= period / 2,
             qPrintable(QStringLiteral("the tick after the late one is due %1 us after it")
                            .arg((recorder.dues[1] - stallEnd) / 1us)));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.times.size(), std::size_t(2));
    // A busy machine may add to the periods missed, never take from them.
    QVERIFY2(source.missedTicks() >= std::uint64_t(missed),
             qPrintable(QString::number(source.missedTicks())));

    QVERIFY(recorder.waitFor(6, period * 4 + kSlack));
    // A timer never fires early, so each tick came no sooner than it was due; the source never
    // means two ticks to come closer than half a period.
    for (std::size_t i = 2; i < recorder.times.size(); ++i) {
        QVERIFY2(recorder.times[i] >= recorder.dues[i - 1],
                 qPrintable(QStringLiteral("tick %1 came %2 us early")
                                .arg(i)
                                .arg((recorder.dues[i - 1] - recorder.times[i]) / 1us)));
        const auto gap = recorder.dues[i] - recorder.dues[i - 1];
        QVERIFY2(gap >= period / 2, qPrintable(QStringLiteral("ticks %1 and %2 due %3 us apart")
                                                   .arg(i)
                                                   .arg(i + 1)
                                                   .arg(gap / 1us)));
    }
    // Back on the grid laid at the start. A tick that came late itself (a busy machine) puts
    // its successor off the grid, so one of the later ticks on it is enough.
    const bool onGrid = std::any_of(recorder.dues.begin() + 2, recorder.dues.end(), [&](auto due) {
        return (due - source.origin()) % period == Clock::duration::zero();
    });
    QVERIFY2(onGrid, "no tick after the stall was due on the grid laid at the start");
}

#ifdef DORMIVISTA_KERNEL_TICKS
namespace {

// Makes one call that sets the kernel timer fail, as the kernel might with EINVAL or ENOMEM,
// in every tick source while it lives.
class KernelTimerRefusal
{
public:
    explicit KernelTimerRefusal(int failingCall)
    {
        s_calls = 0;
        s_failingCall = failingCall;
        TickSource::setKernelTimerSetter(&refuse);
    }
    ~KernelTimerRefusal() { TickSource::setKernelTimerSetter(nullptr); }
    static int calls() { return s_calls; }

private:
    static int refuse(int fd, int flags, const itimerspec *value, itimerspec *old)
    {
        if (++s_calls == s_failingCall) {
            errno = EINVAL;
            return -1;
        }
        return ::timerfd_settime(fd, flags, value, old);
    }
    static inline int s_calls = 0;
    static inline int s_failingCall = 0;
};

} // namespace
#endif

enum class Refused
{
    Start,    // the first setting
    LateTick, // the one-off setting after a tick that came late
    Restart,  // the setting of a changed interval
    Stop,     // the setting that stops the timer
};
Q_DECLARE_METATYPE(Refused)

void TestTickSource::kernelTimerRefused_data()
{
    QTest::addColumn<Refused>("refused");
    QTest::newRow("start") << Refused::Start;
    QTest::newRow("after a late tick") << Refused::LateTick;
    QTest::newRow("restart") << Refused::Restart;
    QTest::newRow("stop") << Refused::Stop;
}

// Whichever setting the kernel refuses, the source says so once, goes over to the Qt timer and
// keeps ticking on the grid of its last restart; a refused stop still stops it.
void TestTickSource::kernelTimerRefused()
{
#ifndef DORMIVISTA_KERNEL_TICKS
    QSKIP("this build has no kernel timer");
#else
    QFETCH(Refused, refused);
    // Long enough that a tick kept back to three quarters of a period past the grid is late by
    // more than half a period even on a busy machine.
    constexpr auto period = 100ms;
    constexpr int interval = int(period.count());
    KernelTimerRefusal refusal(refused == Refused::Start ? 1 : 2);
    TickSource source(Backend::Kernel);
    QCOMPARE(source.backend(), Backend::Kernel);
    Recorder recorder(source);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The kernel timer cannot be set")));

    source.apply(true, interval);
    if (refused != Refused::Start) {
        QVERIFY(recorder.waitFor(1, period + kSlack));
        QCOMPARE(source.backend(), Backend::Kernel);
    }
    std::size_t before = recorder.times.size();
    auto changed = source.origin();
    switch (refused) {
    case Refused::Start:
        break;
    case Refused::LateTick:
        // Kept back to three quarters of a period past the grid, the tick is late by more than
        // half a period and the source sets the timer once for the next. A busy machine may
        // wake the thread too late for that, so it tries again; the late tick itself is the
        // kernel timer's.
        for (int attempt = 0; attempt < 20 && refusal.calls() < 2; ++attempt) {
            const auto since = Clock::now() - source.origin();
            std::this_thread::sleep_until(source.origin() + (since / period + 1) * period +
                                          period * 3 / 4);
            QCoreApplication::processEvents();
        }
        before = recorder.times.size();
        break;
    case Refused::Restart:
        source.apply(true, interval * 3 / 2);
        changed = source.origin();
        break;
    case Refused::Stop:
        source.apply(false, interval);
        QCOMPARE(source.backend(), Backend::Qt);
        QTest::qWait(3 * interval);
        QCOMPARE(recorder.times.size(), before);
        // Started again, it ticks with the Qt timer.
        source.apply(true, interval);
        changed = source.origin();
        break;
    }
    QCOMPARE(refusal.calls(), refused == Refused::Start ? 1 : 2);
    QCOMPARE(source.backend(), Backend::Qt);

    const auto P = std::chrono::milliseconds(source.interval());
    QVERIFY2(recorder.waitFor(before + 3, P * 3 + kSlack),
             qPrintable(
                 QStringLiteral("%1 ticks after the refusal").arg(recorder.times.size() - before)));
    if (refused != Refused::LateTick) {
        QVERIFY2(recorder.times[before] - changed >= P,
                 qPrintable(QStringLiteral("the first tick came %1 us after the setting")
                                .arg((recorder.times[before] - changed) / 1us)));
    }
    QCOMPARE(source.origin(), changed);
    const bool onGrid = std::any_of(
        recorder.dues.begin() + std::ptrdiff_t(before), recorder.dues.end(),
        [&](auto due) { return (due - source.origin()) % P == Clock::duration::zero(); });
    QVERIFY2(onGrid, "no tick with the Qt timer was due on the grid");
    // No more calls to the kernel: the Qt timer carries the ticks from now on.
    QCOMPARE(refusal.calls(), refused == Refused::Start ? 1 : 2);
#endif
}

QTEST_GUILESS_MAIN(TestTickSource)

#include "tst_ticksource.moc"
