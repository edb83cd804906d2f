// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windows/executionstatehold.h"
#include "windows/taskbarlistprogress.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace dormivista;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kHeld = ES_CONTINUOUS | ES_DISPLAY_REQUIRED;
constexpr std::uint32_t kReleased = ES_CONTINUOUS;
// While the exercise runs, no more than one value a second.
constexpr int kSecondMs = 1000;

// One call on the taskbar button, with the moment it came since the start.
struct ButtonCall
{
    qint64 atMs = 0;
    bool isState = false;
    TaskbarButton::State state = TaskbarButton::State::NoProgress;
    std::uint64_t completed = 0;
    std::uint64_t total = 0;
};

// The taskbar's side: every call the button gets, into a list the test keeps.
class RecordingButton : public TaskbarButton
{
public:
    RecordingButton(QList<ButtonCall> &calls, const QElapsedTimer &clock)
        : m_calls(calls), m_clock(clock)
    {}
    void setState(State state) override { m_calls.append({m_clock.elapsed(), true, state, 0, 0}); }
    void setValue(std::uint64_t completed, std::uint64_t total) override
    {
        m_calls.append({m_clock.elapsed(), false, State::NoProgress, completed, total});
    }

private:
    QList<ButtonCall> &m_calls;
    const QElapsedTimer &m_clock;
};

int valueCount(const QList<ButtonCall> &calls)
{
    return int(std::count_if(calls.begin(), calls.end(),
                             [](const ButtonCall &call) { return !call.isState; }));
}

// The thread's execution state as the system has it, read by setting the same state again
// and then the one it gave back.
std::uint32_t threadState()
{
    const EXECUTION_STATE state = SetThreadExecutionState(kHeld);
    SetThreadExecutionState(state);
    return std::uint32_t(state);
}

} // namespace

// The Windows ways of the desktop's services, with stand-ins for the system that record what
// it is told (Wine shows neither the display's sleep nor the taskbar's bar), and the real
// system calls once, which must neither fail nor crash where the system lacks the service.
class TestWindowsDesktop : public QObject
{
    Q_OBJECT
private slots:
    void executionState_data();
    void executionState();
    void realExecutionState();
    void taskbar_data();
    void taskbar();
    void realTaskbar();
};

void TestWindowsDesktop::executionState_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<std::uint32_t>>("calls");
    QTest::newRow("nothing before the start") << QStringList() << QList<std::uint32_t>();
    QTest::newRow("held") << QStringList{QStringLiteral("hold")} << QList<std::uint32_t>{kHeld};
    QTest::newRow("held and released")
        << QStringList{QStringLiteral("hold"), QStringLiteral("release")}
        << QList<std::uint32_t>{kHeld, kReleased};
    QTest::newRow("a second hold") << QStringList{QStringLiteral("hold"), QStringLiteral("hold")}
                                   << QList<std::uint32_t>{kHeld};
    QTest::newRow("a second release")
        << QStringList{QStringLiteral("hold"), QStringLiteral("release"), QStringLiteral("release")}
        << QList<std::uint32_t>{kHeld, kReleased};
    QTest::newRow("a release without a hold")
        << QStringList{QStringLiteral("release")} << QList<std::uint32_t>();
    QTest::newRow("gone while held")
        << QStringList{QStringLiteral("hold"), QStringLiteral("destroy")}
        << QList<std::uint32_t>{kHeld, kReleased};
    QTest::newRow("gone after the release")
        << QStringList{QStringLiteral("hold"), QStringLiteral("release"), QStringLiteral("destroy")}
        << QList<std::uint32_t>{kHeld, kReleased};
    QTest::newRow("gone without a hold")
        << QStringList{QStringLiteral("destroy")} << QList<std::uint32_t>();
    QTest::newRow("held again") << QStringList{QStringLiteral("hold"), QStringLiteral("release"),
                                               QStringLiteral("hold"), QStringLiteral("release")}
                                << QList<std::uint32_t>{kHeld, kReleased, kHeld, kReleased};
}

void TestWindowsDesktop::executionState()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<std::uint32_t>, calls);
    QList<std::uint32_t> told;
    auto hold = std::make_unique<ExecutionStateHold>([&told](std::uint32_t flags) {
        told.append(flags);
        return std::uint32_t(ES_CONTINUOUS);
    });
    for (const QString &step : steps) {
        if (step == QStringLiteral("hold")) {
            hold->hold();
        } else if (step == QStringLiteral("release")) {
            hold->release();
        } else {
            hold.reset();
        }
    }
    QCOMPARE(told, calls);
}

// The program's own, on the system's call: the state is the thread's from the hold to the
// release.
void TestWindowsDesktop::realExecutionState()
{
    ScreenSaverHold *hold = makeScreenSaverHold(SessionBus(), this);
    QVERIFY(qobject_cast<ExecutionStateHold *>(hold));
    hold->hold();
    QCOMPARE(threadState(), kHeld);
    hold->release();
    QCOMPARE(threadState(), kReleased);
    hold->hold();
    delete hold;
    QCOMPARE(threadState(), kReleased);
}

void TestWindowsDesktop::taskbar_data()
{
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<int>("values");
    QTest::addColumn<int>("endAtMs");
    // Ended between two values, so that the end stands apart from the one before it.
    QTest::newRow("ended before the limit") << 600000 << 3 << 2400;
    // The last value shows the whole limit; the bar stays until the end.
    QTest::newRow("ended after the limit") << 1500 << 3 << 2400;
}

// What the taskbar button is told of one exercise: nothing before the start; at the start the
// normal bar and a value near 0, then a value about once a second, rising with the time since
// the start; at the end no bar, and nothing after.
void TestWindowsDesktop::taskbar()
{
    QFETCH(int, limitMs);
    QFETCH(int, values);
    QFETCH(int, endAtMs);
    QList<ButtonCall> calls;
    QElapsedTimer clock;
    TaskbarListProgress progress(std::make_unique<RecordingButton>(calls, clock));
    progress.finish();
    QTest::qWait(200);
    QCOMPARE(calls.size(), 0);

    clock.start();
    progress.start(std::chrono::milliseconds(limitMs));
    QCOMPARE(calls.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(valueCount(calls) >= values, 3 * values * kSecondMs + 5000);
    QTest::qWait(int(std::max<qint64>(endAtMs - clock.elapsed(), 0)));
    const qint64 endedAt = clock.elapsed();
    progress.finish();
    QTest::qWait(kSecondMs + 300);
    progress.finish();

    // The bar and its value at the start, values in between, no bar at the end.
    QVERIFY2(calls.size() == values + 2, QByteArray::number(calls.size()));
    QVERIFY(calls.first().isState);
    QCOMPARE(calls.first().state, TaskbarButton::State::Normal);
    QVERIFY(calls.last().isState);
    QCOMPARE(calls.last().state, TaskbarButton::State::NoProgress);
    QVERIFY(calls.last().atMs >= endedAt);
    std::uint64_t previous = 0;
    qint64 previousAt = -1;
    for (int i = 1; i <= values; ++i) {
        const ButtonCall &call = calls[i];
        const QByteArray where = "call " + QByteArray::number(i) + " at " +
                                 QByteArray::number(call.atMs) + " ms shows " +
                                 QByteArray::number(qulonglong(call.completed)) + " ms";
        QVERIFY2(!call.isState, where);
        QCOMPARE(call.total, std::uint64_t(limitMs));
        // The value is the time since the start as the call leaves, never beyond the limit.
        const auto passed = std::uint64_t(std::min<qint64>(call.atMs, limitMs));
        QVERIFY2(call.completed <= passed + 5, where);
        QVERIFY2(call.completed + 250 >= passed, where);
        QVERIFY2(call.completed >= previous, where);
        // Once a second: never sooner, and not much later on a busy machine.
        if (previousAt >= 0) {
            QVERIFY2(call.atMs - previousAt >= kSecondMs - 1, where);
            QVERIFY2(call.atMs - previousAt <= 2 * kSecondMs, where);
        }
        previous = call.completed;
        previousAt = call.atMs;
    }
    QVERIFY2(calls[1].completed < 250, QByteArray::number(qulonglong(calls[1].completed)));
    if (endedAt >= limitMs + kSecondMs) {
        QCOMPARE(calls[values].completed, std::uint64_t(limitMs));
    }
}

// The program's own, on the system's taskbar: where COM or the taskbar is missing there is none
// and nothing is shown; where it is there, an exercise's calls all return.
void TestWindowsDesktop::realTaskbar()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TaskbarProgress *progress = makeTaskbarProgress(SessionBus(), &window);
    if (!progress) {
        qInfo("The system's taskbar cannot be reached: nothing is shown on it");
        return;
    }
    QVERIFY(qobject_cast<TaskbarListProgress *>(progress));
    QCOMPARE(progress->parent(), &window);
    progress->start(1500ms);
    QTest::qWait(kSecondMs + 500);
    QVERIFY(progress->running());
    progress->finish();
    QVERIFY(!progress->running());
    QTest::qWait(200);
    qInfo("The system's taskbar was told the progress");
}

QTEST_MAIN(TestWindowsDesktop)
#include "tst_windowsdesktop.moc"
