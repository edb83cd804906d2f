// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One exercise a session on Windows. The program that runs is played by this test; a later
// start is this test's executable run again with "--later-start ID", which tries to take the
// name, prints how long that took and ends with the start's exit code, or 3 where it runs on
// its own.

#include "singleinstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <windows.h>

#include <cstdio>
#include <cstring>

using namespace dormivista;

namespace {

constexpr int kRanAlone = 3;

int laterStart(const QString &appId)
{
    QElapsedTimer taking;
    taking.start();
    const SingleInstance instance(appId, SessionBus());
    std::printf("took %lld\n", static_cast<long long>(taking.elapsed()));
    std::fflush(stdout);
    return instance.handedOver().value_or(kRanAlone);
}

// How a later start ended, what it said, and how long it took to try the name.
struct Start
{
    int exitCode = -1;
    QByteArray said;
    qint64 tookMs = -1;
};

// Whether this process handles window messages while the later start runs: the running
// program's event loop, or a program that never answers.
enum class Meanwhile
{
    Answer,
    Block
};

Start startLater(const QString &appId, Meanwhile meanwhile)
{
    QProcess later;
    later.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--later-start"), appId});
    Start start;
    if (!later.waitForStarted(30000)) {
        return start;
    }
    // Answering, this thread handles its messages, the receiver's among them, until the start
    // ends; blocked, it handles none.
    const bool ended =
        meanwhile == Meanwhile::Answer
            ? QTest::qWaitFor([&later] { return later.state() == QProcess::NotRunning; }, 60000)
            : later.waitForFinished(60000);
    if (!ended) {
        later.kill();
        later.waitForFinished();
        return start;
    }
    start.exitCode = later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
    // Its lines end as text lines do on Windows.
    start.said = later.readAllStandardError().replace("\r\n", "\n");
    const QByteArray out = later.readAllStandardOutput().trimmed();
    if (out.startsWith("took ")) {
        start.tookMs = out.mid(5).toLongLong();
    }
    return start;
}

// The program's window, minimised, as a user leaves it.
class MinimisedWindow : public QWidget
{
public:
    MinimisedWindow()
    {
        resize(200, 100);
        showMinimized();
    }
    bool minimised() const { return isMinimized() || ::IsIconic(HWND(winId())); }
};

QString testId(const char *tag)
{
    return QStringLiteral("org.dormivista.Test.%1.%2")
        .arg(QLatin1StringView(tag))
        .arg(::GetCurrentProcessId());
}

} // namespace

class TestWindowsSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void handsOver_data();
    void handsOver();
    void holderWithoutAWindow();
    void holderThatNeverAnswers();
    void nameHeldByAnotherProgram();
    void runsAloneOnceTheFirstEnded();
};

void TestWindowsSingleInstance::handsOver_data()
{
    QTest::addColumn<bool>("exercising");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("exercise running")
        << true
        << QByteArray("dormivista: an exercise is already running; its window is brought to the "
                      "front\n");
    QTest::newRow("idle")
        << false
        << QByteArray(
               "dormivista: the program is already open; its window is brought to the front\n");
}

// A later start brings the first's window back from its minimised state and ends with 0.
void TestWindowsSingleInstance::handsOver()
{
    QFETCH(bool, exercising);
    QFETCH(QByteArray, line);
    const QString appId = testId(exercising ? "Running" : "Idle");
    SingleInstance first(appId, SessionBus());
    QVERIFY(!first.handedOver());
    MinimisedWindow window;
    QTRY_VERIFY(window.minimised());
    int asked = 0;
    first.setWindow(&window, [&asked, exercising] {
        ++asked;
        return exercising;
    });
    const Start later = startLater(appId, Meanwhile::Answer);
    QCOMPARE(later.said, line);
    QCOMPARE(later.exitCode, 0);
    QCOMPARE(asked, 1);
    QTRY_VERIFY(!window.minimised());
    QVERIFY(window.isVisible());
}

// The first asked before it has a window answers as on Linux: open, nothing brought forward.
void TestWindowsSingleInstance::holderWithoutAWindow()
{
    const QString appId = testId("NoWindow");
    const SingleInstance first(appId, SessionBus());
    QVERIFY(!first.handedOver());
    const Start later = startLater(appId, Meanwhile::Answer);
    QCOMPARE(later.said,
             "dormivista: the program is already open; its window is brought to the front\n");
    QCOMPARE(later.exitCode, 0);
}

// A first that handles no messages (stopped, or busy without end) costs a later start its
// bound and no more.
void TestWindowsSingleInstance::holderThatNeverAnswers()
{
    const QString appId = testId("Silent");
    SingleInstance first(appId, SessionBus());
    QVERIFY(!first.handedOver());
    int asked = 0;
    QWidget window;
    first.setWindow(&window, [&asked] {
        ++asked;
        return true;
    });
    QElapsedTimer waiting;
    waiting.start();
    const Start later = startLater(appId, Meanwhile::Block);
    const qint64 waitedMs = waiting.elapsed();
    QCOMPARE(asked, 0);
    QCOMPARE(later.said, "dormivista: the program that holds " + appId.toUtf8() +
                             " on the session bus did not answer within 5 s; no exercise is "
                             "started\n");
    QCOMPARE(later.exitCode, 1);
    QVERIFY2(later.tookMs >= SingleInstance::kAnswerTimeoutMs - 100 &&
                 later.tookMs < SingleInstance::kAnswerTimeoutMs + 2000,
             qPrintable(QStringLiteral("the later start waited %1 ms").arg(later.tookMs)));
    QVERIFY2(
        waitedMs >= later.tookMs,
        qPrintable(QStringLiteral("%1 ms in all, %2 ms said").arg(waitedMs).arg(later.tookMs)));
}

// A program that is not this one holds the name: nobody to ask, said with the system's reason.
void TestWindowsSingleInstance::nameHeldByAnotherProgram()
{
    const QString appId = testId("Foreign");
    const HANDLE name =
        ::CreateMutexW(nullptr, TRUE, (QStringLiteral("Local\\") + appId).toStdWString().c_str());
    QVERIFY(name);
    const Start later = startLater(appId, Meanwhile::Answer);
    ::ReleaseMutex(name);
    ::CloseHandle(name);
    const QByteArray start = "dormivista: the program that holds " + appId.toUtf8() +
                             " on the session bus did not bring its window forward (";
    const QByteArray end = "); no exercise is started\n";
    QVERIFY2(later.said.startsWith(start) && later.said.endsWith(end), later.said.constData());
    QCOMPARE(later.said.count('\n'), 1);
    QVERIFY2(later.said.size() > start.size() + end.size(), "the reason is empty");
    QCOMPARE(later.exitCode, 1);
}

// The name is given back when the first ends: the next start takes it and runs, silently, and
// a start after that one hands over to it no more.
void TestWindowsSingleInstance::runsAloneOnceTheFirstEnded()
{
    const QString appId = testId("Ended");
    {
        SingleInstance first(appId, SessionBus());
        QVERIFY(!first.handedOver());
        int asked = 0;
        QWidget window;
        first.setWindow(&window, [&asked] { return ++asked > 0; });
        const Start later = startLater(appId, Meanwhile::Answer);
        QCOMPARE(later.exitCode, 0);
        QCOMPARE(asked, 1);
    }
    for (const char *which : {"the start after the first", "the start after that one"}) {
        const Start alone = startLater(appId, Meanwhile::Answer);
        QVERIFY2(alone.exitCode == kRanAlone, qPrintable(QStringLiteral("%1 ended with %2")
                                                             .arg(QLatin1StringView(which))
                                                             .arg(alone.exitCode)));
        QCOMPARE(alone.said, QByteArray());
    }
    const SingleInstance next(appId, SessionBus());
    QVERIFY(!next.handedOver());
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--later-start") == 0) {
        QCoreApplication app(argc, argv);
        return laterStart(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestWindowsSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
