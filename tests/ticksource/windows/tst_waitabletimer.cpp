// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder.h"
#include "ticksource.h"
#include "windows/waitabletimer.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>

#include <windows.h>

using namespace dormivista;
using namespace ticktest;
using namespace std::chrono_literals;
using Backend = TickSource::Backend;

namespace {

// Windows as a test wants it, recording what was asked of it: the timers are Windows' own, but
// whether it has a high-resolution timer, whether it grants the finer timer step and whether a
// setting is refused are the test's to say. Wine shows neither the resolution nor the step.
class FakeTimers final : public WaitableTimerSystem
{
public:
    bool highResolution = true;     // a high-resolution timer is made
    bool highResolutionSets = true; // and can be set
    bool finePeriod = true;         // timeBeginPeriod(1) succeeds
    int refusedSetting = 0;         // the setting, counted from 1, that is refused; 0 for none
    int createdHigh = 0;
    int createdDefault = 0;
    int settings = 0;
    int begun = 0;
    int ended = 0;

    void *createTimer(TimerResolution resolution) override
    {
        if (resolution == TimerResolution::High) {
            ++createdHigh;
            if (!highResolution) {
                return nullptr;
            }
            // Wine may lack the flag; the timer behind the pretence need not have it.
            m_high = windowsTimers().createTimer(TimerResolution::Default);
            return m_high;
        }
        ++createdDefault;
        return windowsTimers().createTimer(TimerResolution::Default);
    }
    bool setTimer(void *timer, std::int64_t due) override
    {
        if (++settings == refusedSetting || (timer == m_high && !highResolutionSets)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        return windowsTimers().setTimer(timer, due);
    }
    bool beginFinePeriod() override
    {
        ++begun;
        return finePeriod;
    }
    void endFinePeriod() override { ++ended; }
    // The finer step is in force now as often as it was granted and not given back.
    int inForce() const { return (finePeriod ? begun : 0) - ended; }

private:
    void *m_high = nullptr;
};

std::unique_ptr<TickSource> sourceOn(FakeTimers &system)
{
    return std::make_unique<TickSource>([&system](QObject *owner, WakeFunction wake) {
        return makeWaitableTimer(owner, std::move(wake), system);
    });
}

enum class Windows
{
    HighResolution,        // the high-resolution timer
    NoHighResolution,      // no such timer: a plain one with the finer step
    HighResolutionRefused, // the timer is made but refuses its first setting
    NoFineStep,            // neither: the default step, said once
};

} // namespace

Q_DECLARE_METATYPE(Windows)

class TestWaitableTimer : public QObject
{
    Q_OBJECT
private slots:
    void resolution_data();
    void resolution();
    void waitableTimerRefused();
};

void TestWaitableTimer::resolution_data()
{
    QTest::addColumn<Windows>("windows");
    QTest::addColumn<int>("timersMade"); // of the default resolution
    QTest::addColumn<bool>("fineStep");  // timeBeginPeriod(1) asked for
    QTest::newRow("high resolution") << Windows::HighResolution << 0 << false;
    QTest::newRow("no high resolution") << Windows::NoHighResolution << 1 << true;
    QTest::newRow("high resolution refused") << Windows::HighResolutionRefused << 1 << true;
    QTest::newRow("no fine step") << Windows::NoFineStep << 1 << true;
}

// However fine Windows lets the timer be, the source ticks with the waitable timer; the finer
// timer step is asked for only without the high-resolution timer, once for as long as the source
// runs, however often it is set, and given back when it stops and when it goes while running.
// Where Windows grants neither, one line says so and the ticks go on.
void TestWaitableTimer::resolution()
{
    QFETCH(Windows, windows);
    QFETCH(int, timersMade);
    QFETCH(bool, fineStep);
    constexpr auto period = 20ms;
    constexpr int interval = int(period.count());
    FakeTimers system;
    system.highResolution =
        windows == Windows::HighResolution || windows == Windows::HighResolutionRefused;
    system.highResolutionSets = windows != Windows::HighResolutionRefused;
    system.finePeriod = windows != Windows::NoFineStep;
    if (windows == Windows::NoFineStep) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Windows gives neither a high-resolution timer")));
    }

    auto source = sourceOn(system);
    QCOMPARE(source->backend(), Backend::System);
    Recorder recorder(*source);
    QCOMPARE(system.begun, 0);
    source->apply(true, interval);
    QVERIFY(recorder.waitFor(5, period * 5 + kSlack));
    // A change while running keeps the step asked for at the start.
    source->apply(true, interval * 2);
    QVERIFY(recorder.waitFor(8, period * 6 + kSlack));
    QCOMPARE(source->backend(), Backend::System);
    QCOMPARE(system.createdDefault, timersMade);
    QCOMPARE(system.begun, fineStep ? 1 : 0);
    QCOMPARE(system.inForce(), fineStep && system.finePeriod ? 1 : 0);

    // Stopped, it gives the step back; started again, it asks anew, and gives it back when it
    // goes while running.
    source->apply(false, interval);
    QCOMPARE(system.inForce(), 0);
    const int begunBefore = system.begun;
    source->apply(true, interval);
    QVERIFY(recorder.waitFor(9, period + kSlack));
    QCOMPARE(system.begun, begunBefore + (fineStep && system.finePeriod ? 1 : 0));
    source.reset();
    QCOMPARE(system.inForce(), 0);
    QCOMPARE(system.begun == 0, !fineStep);
}

// A refused setting hands the ticks to the Qt timer on the same grid, with one line, and gives
// the finer step back with the waitable timer.
void TestWaitableTimer::waitableTimerRefused()
{
    constexpr auto period = 40ms;
    constexpr int interval = int(period.count());
    FakeTimers system;
    system.highResolution = false;
    system.refusedSetting = 3;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The waitable timer of Windows cannot "
                                                           "be set")));
    auto source = sourceOn(system);
    Recorder recorder(*source);
    source->apply(true, interval);
    QVERIFY(recorder.waitFor(4, period * 4 + kSlack));
    QCOMPARE(source->backend(), Backend::Qt);
    QCOMPARE(system.settings, 3);
    QCOMPARE(system.begun, 1);
    QCOMPARE(system.inForce(), 0);
    const auto P = std::chrono::milliseconds(interval);
    const bool onGrid = std::any_of(recorder.dues.begin() + 2, recorder.dues.end(), [&](auto due) {
        return (due - source->origin()) % P == Clock::duration::zero();
    });
    QVERIFY2(onGrid, "no tick with the Qt timer was due on the grid");
}

QTEST_GUILESS_MAIN(TestWaitableTimer)

#include "tst_waitabletimer.moc"
