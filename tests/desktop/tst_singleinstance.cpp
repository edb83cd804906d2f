// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "singleinstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>

#include <signal.h>
#include <unistd.h>

using namespace dormivista;

namespace {

// What the program says on stderr while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        // The redirection works on the descriptor, so it catches text written through stdio as
        // well as straight to descriptor 2. Flushing first sends what is already buffered to the
        // old target. If the file does not open, m_saved stays -1 and stderr is left as it was.
        if (m_file.open()) {
            std::fflush(stderr);
            m_saved = ::dup(STDERR_FILENO);
            ::dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    ~StderrCapture() { restore(); }
    QByteArray text()
    {
        // Restoring first flushes the last text into the file and ends the capture. Descriptor 2
        // shared its offset with m_file and left it after the last byte written, hence the seek
        // before reading.
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            // Marks the descriptor as given back, so the destructor after text() neither restores
            // nor closes it a second time.
            m_saved = -1;
        }
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void takesTheName_data();
    void takesTheName();
};

void TestSingleInstance::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
             "run under a session bus of its own (dbus-run-session)");
    // Connected and greeted before the bus is stopped, as after the start's own question.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestSingleInstance::takesTheName_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<bool>("stopsTheBus");
    QTest::newRow("the bus answers") << QStringLiteral("org.dormivista.Test.Answers") << false;
    QTest::newRow("the bus stopped after it answered the start")
        << QStringLiteral("org.dormivista.Test.Stopped") << true;
}

// A bus that stops after the start found it answering costs the start no more than the
// name's bound: the program goes on on its own and says so once.
void TestSingleInstance::takesTheName()
{
    QFETCH(QString, appId);
    QFETCH(bool, stopsTheBus);
    QDBusConnection bus = QDBusConnection::sessionBus();
    pid_t daemon = 0;
    if (stopsTheBus) {
        // The pid has to be asked for while the bus still answers. SIGSTOP freezes the daemon but
        // leaves its socket open, so later calls wait for a reply instead of failing at once.
        daemon = pid_t(bus.interface()->servicePid(QStringLiteral("org.freedesktop.DBus")).value());
        // A failed reply would give 0, and kill() with pid 0 signals the caller's whole process
        // group.
        QVERIFY(daemon > 0);
        QCOMPARE(::kill(daemon, SIGSTOP), 0);
    }
    QElapsedTimer taking;
    QByteArray said;
    std::optional<int> handedOver;
    {
        StderrCapture capture;
        taking.start();
        const SingleInstance instance(appId, SessionBus(SessionBus::State::Answers));
        const qint64 tookMs = taking.elapsed();
        handedOver = instance.handedOver();
        said = capture.text();
        // The daemon is woken before the timing checks, because a failed QVERIFY2 returns from the
        // function and would leave the bus stopped. The instance, destroyed at the end of the
        // block, then also meets a running bus.
        if (daemon > 0) {
            ::kill(daemon, SIGCONT);
        } else {
            QCOMPARE(bus.interface()->serviceOwner(appId).value(), bus.baseService());
        }
        QVERIFY2(tookMs < SingleInstance::kNameBoundMs + 700,
                 qPrintable(QStringLiteral("taking the name took %1 ms").arg(tookMs)));
        if (stopsTheBus) {
            QVERIFY2(tookMs >= SingleInstance::kNameBoundMs - 50,
                     qPrintable(QStringLiteral("the bound was not waited: %1 ms").arg(tookMs)));
        }
    }
    QVERIFY(!handedOver);
    if (stopsTheBus) {
        QCOMPARE(said.count('\n'), 1);
        QVERIFY2(said.contains("the session bus did not answer within 1000 ms when asked for " +
                               appId.toUtf8() + "; going on without one exercise a session"),
                 said.constData());
    } else {
        QCOMPARE(said, QByteArray());
    }
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
