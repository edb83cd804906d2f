// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/kerneltimer.h"
#include "recorder.h"
#include "ticksource.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/timerfd.h>
#include <thread>

using namespace dormivista;
using namespace ticktest;
using namespace std::chrono_literals;
using Backend = TickSource::Backend;

// The kernel timer's own failures, made to happen through the call that sets it.
class TestKernelTimer : public QObject
{
    Q_OBJECT
private slots:
    void kernelTimerRefused_data();
    void kernelTimerRefused();
};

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
        setKernelTimerSetter(&refuse);
    }
    ~KernelTimerRefusal() { setKernelTimerSetter(nullptr); }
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

enum class Refused
{
    Start,    // the first setting
    LateTick, // the one-off setting after a tick that came late
    Restart,  // the setting of a changed interval
    Stop,     // the setting that stops the timer
};
Q_DECLARE_METATYPE(Refused)

void TestKernelTimer::kernelTimerRefused_data()
{
    QTest::addColumn<Refused>("refused");
    QTest::newRow("start") << Refused::Start;
    QTest::newRow("after a late tick") << Refused::LateTick;
    QTest::newRow("restart") << Refused::Restart;
    QTest::newRow("stop") << Refused::Stop;
}

// Whichever setting the kernel refuses, the source says so once, goes over to the Qt timer and
// keeps ticking on the grid of its last restart; a refused stop still stops it.
void TestKernelTimer::kernelTimerRefused()
{
    QFETCH(Refused, refused);
    // Long enough that a tick kept back to three quarters of a period past the grid is late by
    // more than half a period even on a busy machine.
    constexpr auto period = 100ms;
    constexpr int interval = int(period.count());
    KernelTimerRefusal refusal(refused == Refused::Start ? 1 : 2);
    TickSource source(Backend::System);
    QCOMPARE(source.backend(), Backend::System);
    Recorder recorder(source);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The kernel timer cannot be set")));

    source.apply(true, interval);
    if (refused != Refused::Start) {
        QVERIFY(recorder.waitFor(1, period + kSlack));
        QCOMPARE(source.backend(), Backend::System);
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
}

QTEST_GUILESS_MAIN(TestKernelTimer)

#include "tst_kerneltimer.moc"
