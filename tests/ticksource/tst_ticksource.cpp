// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder.h"
#include "ticksource.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

using namespace dormivista;
using namespace ticktest;
using namespace std::chrono_literals;
using Backend = TickSource::Backend;

Q_DECLARE_METATYPE(TickSource::Backend)

namespace {

// The system timer this build wakes with, as the build chose it: timerfd, waitable or none.
constexpr std::string_view kSystemTimer = DORMIVISTA_TEST_SYSTEM_TIMER;

// Keeps the thread busy, as a long handler or a stalled machine would.
void block(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

void addBackendRows(const char *name)
{
    QTest::addRow("%s, system timer", name) << Backend::System;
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
    void gridKeptOverManyTicks_data();
    void gridKeptOverManyTicks();
};

void TestTickSource::backendIsChosen()
{
    TickSource automatic;
    TickSource system(Backend::System);
    TickSource qt(Backend::Qt);
    const Backend expected = kSystemTimer == "none" ? Backend::Qt : Backend::System;
    QCOMPARE(automatic.backend(), expected);
    QCOMPARE(system.backend(), expected);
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
        for (const Backend backend : {Backend::System, Backend::Qt}) {
            QTest::addRow("%s, %s", row.name, backend == Backend::System ? "system" : "Qt")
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
    for (const Backend backend : {Backend::System, Backend::Qt}) {
        const char *name = backend == Backend::System ? "system" : "Qt";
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
    for (const Backend backend : {Backend::System, Backend::Qt}) {
        const char *name = backend == Backend::System ? "system" : "Qt";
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

void TestTickSource::gridKeptOverManyTicks_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("interval");
    for (const Backend backend : {Backend::System, Backend::Qt}) {
        const char *name = backend == Backend::System ? "system" : "Qt";
        QTest::addRow("40 ms, %s", name) << backend << 40;
        QTest::addRow("20 ms, %s", name) << backend << 20;
    }
}

// A second of ticks at the exercise's intervals. Each tick stands for a grid point: the first
// after the start, then one further for each tick and each period it counted as missed. No tick
// comes before its grid point, and a tick that came within half a period of it names the next
// grid point as its successor's due time, so lateness never moves the grid: a source that
// measured each period from the tick before would drift off it by the time a wake takes.
void TestTickSource::gridKeptOverManyTicks()
{
    QFETCH(Backend, backend);
    QFETCH(int, interval);
    const auto P = std::chrono::milliseconds(interval);
    const std::size_t count = std::size_t(1000 / interval);
    TickSource source(backend);
    Recorder recorder(source);
    source.apply(true, interval);
    QVERIFY(recorder.waitFor(count, P * std::int64_t(count) + kSlack));

    const auto origin = source.origin();
    const auto gridPoint = [&](std::uint64_t index) { return origin + std::int64_t(index) * P; };
    std::size_t onTime = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t index = i + 1 + recorder.missed[i];
        QVERIFY2(recorder.times[i] >= gridPoint(index),
                 qPrintable(QStringLiteral("tick %1 came %2 us before its grid point")
                                .arg(i)
                                .arg((gridPoint(index) - recorder.times[i]) / 1us)));
        if (recorder.times[i] - gridPoint(index) <= P / 2) {
            ++onTime;
            QVERIFY2(recorder.dues[i] == gridPoint(index + 1),
                     qPrintable(QStringLiteral("after tick %1 the next is due %2 us off the grid")
                                    .arg(i)
                                    .arg((recorder.dues[i] - gridPoint(index + 1)) / 1us)));
        }
    }
    // Some ticks came in time, even on a busy machine, or the check above saw nothing.
    QVERIFY2(onTime > 0, "no tick came within half a period of its grid point");
    // Wall-clock time over the whole run: the last tick came at its grid point, late by less
    // than a loose bound.
    const auto last = gridPoint(count + recorder.missed.back());
    QVERIFY2(recorder.times.back() - last < kSlack,
             qPrintable(QString::number((recorder.times.back() - last) / 1us)));
}

QTEST_GUILESS_MAIN(TestTickSource)

#include "tst_ticksource.moc"
