#include "ticksource.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>
#include <vector>

using namespace dormivista;
using namespace std::chrono_literals;
using Backend = TickSource::Backend;
using Clock = TickSource::Clock;

Q_DECLARE_METATYPE(TickSource::Backend)

namespace {

// Real time is involved, so every upper bound leaves room for a busy machine; lower bounds
// are exact, since a timer never fires early.
constexpr auto kSlack = 400ms;

// Records the moment of every tick.
struct Recorder
{
    explicit Recorder(TickSource &source)
    {
        QObject::connect(&source, &TickSource::tick, &source, [this] {
            times.push_back(Clock::now());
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
};

void TestTickSource::backendIsChosen()
{
    TickSource automatic;
    TickSource qt(Backend::Qt);
#ifdef Q_OS_LINUX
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
    QCoreApplication::processEvents();
    QCOMPARE(recorder.times.size(), std::size_t(2));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.times.size(), std::size_t(2));
    // A busy machine may add to the periods missed, never take from them.
    QVERIFY2(source.missedTicks() >= std::uint64_t(missed),
             qPrintable(QString::number(source.missedTicks())));

    QVERIFY(recorder.waitFor(6, period * 4 + kSlack));
    for (std::size_t i = 2; i < recorder.times.size(); ++i) {
        const auto gap = recorder.times[i] - recorder.times[i - 1];
        // The recorder notes each tick a little after it was delivered.
        QVERIFY2(gap >= period / 2 - 1ms, qPrintable(QString::number(gap / 1us)));
    }
    const auto late = (recorder.times.back() - source.origin()) % period;
    QVERIFY2(late < period / 2, qPrintable(QString::number(late / 1us)));
}

QTEST_GUILESS_MAIN(TestTickSource)

#include "tst_ticksource.moc"
