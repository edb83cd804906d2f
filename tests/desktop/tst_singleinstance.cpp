// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "singleinstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTest>
#include <QVariantMap>
#include <QWidget>

#include <cstdio>

#include <signal.h>
#include <unistd.h>

using namespace dormivista;

namespace {

// What the program says on stderr while it lives.
class StderrCapture
{
public:
    // Redirects file descriptor 2 itself to the temporary file, so whatever the process writes
    // there is caught, by C stdio or by Qt's messages alike. If the file can't be opened, stderr
    // stays as it was and text() comes back empty.
    StderrCapture()
    {
        if (m_file.open()) {
            // Text buffered before the capture goes to the real stderr, not into the file.
            std::fflush(stderr);
            m_saved = ::dup(STDERR_FILENO);
            ::dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    // Gives stderr back also when a failing QVERIFY or QCOMPARE returns from the test early.
    ~StderrCapture() { restore(); }
    // Ends the capture as well as reading it: anything written to stderr after this call is no
    // longer recorded.
    QByteArray text()
    {
        restore();
        // The duplicated descriptor shares its offset with the file, so after the writes it stands
        // at the end.
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    // May run twice, from text() and then from the destructor: setting m_saved to -1 makes the
    // second run do nothing.
    void restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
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
    void longPlatformData_data();
    void longPlatformData();
};

void TestSingleInstance::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
             "run under a session bus of its own (dbus-run-session)");
    // Connected and greeted before the bus is stopped, as after the start's own question.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

// Each row has an application id of its own, so a name taken for one row can't affect the other.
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
        // The bus reports its own process id under its own name; this has to be asked while it
        // still runs.
        daemon = pid_t(bus.interface()->servicePid(QStringLiteral("org.freedesktop.DBus")).value());
        QVERIFY(daemon > 0);
        // SIGSTOP leaves the socket open: the connection still looks alive, but no answer comes.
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
        // Read before the checks below, so that only what was said while taking the name is
        // compared.
        said = capture.text();
        // The daemon runs on before any check on the timing, since a failing one returns at once
        // and would leave the bus stopped for the tests after it.
        if (daemon > 0) {
            ::kill(daemon, SIGCONT);
        } else {
            // Checked while the instance still lives: the name belongs to this process's own
            // session connection.
            QCOMPARE(bus.interface()->serviceOwner(appId).value(), bus.baseService());
        }
        QVERIFY2(tookMs < SingleInstance::kNameBoundMs + 700,
                 qPrintable(QStringLiteral("taking the name took %1 ms").arg(tookMs)));
        if (stopsTheBus) {
            // Ending much sooner than the bound would mean the start never waited for the bus; 50
            // ms are allowed for timer rounding.
            QVERIFY2(tookMs >= SingleInstance::kNameBoundMs - 50,
                     qPrintable(QStringLiteral("the bound was not waited: %1 ms").arg(tookMs)));
        }
    }
    QVERIFY(!handedOver);
    if (stopsTheBus) {
        // One newline means one message, so a stray warning would fail here too.
        QCOMPARE(said.count('\n'), 1);
        QVERIFY2(said.contains("the session bus did not answer within 1000 ms when asked for " +
                               appId.toUtf8() + "; going on without one exercise a session"),
                 said.constData());
    } else {
        QCOMPARE(said, QByteArray());
    }
}

void TestSingleInstance::longPlatformData_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("refused");
    constexpr int kHuge = 20 * 1024 * 1024;
    QTest::newRow("a startup id of 20 MB") << QStringLiteral("org.dormivista.Test.LongId")
                                           << QStringLiteral("desktop-startup-id") << kHuge << true;
    QTest::newRow("an activation token of 20 MB")
        << QStringLiteral("org.dormivista.Test.LongToken") << QStringLiteral("activation-token")
        << kHuge << true;
    // Exactly the longest length is still taken: the bound is inclusive.
    QTest::newRow("a startup id at the bound")
        << QStringLiteral("org.dormivista.Test.BoundId") << QStringLiteral("desktop-startup-id")
        << int(LaunchNotice::kLongestTaken) << false;
}

// Any client of the bus can call Activate: a startup id or token of megabytes, which would
// not fit one X request and break the X connection, is left out, and said; the window still
// comes forward.
void TestSingleInstance::longPlatformData()
{
    QFETCH(QString, appId);
    QFETCH(QString, key);
    QFETCH(int, length);
    QFETCH(bool, refused);
    SingleInstance first(appId, SessionBus(SessionBus::State::Answers));
    QVERIFY(!first.handedOver());
    QWidget window;
    first.setWindow(&window, [] { return false; });
    // A connection of its own makes the call arrive over the bus, as from another program.
    QDBusConnection caller =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    QVERIFY(caller.isConnected());
    // The object path is the id with dots turned to slashes: org.dormivista.Test.LongId gives
    // /org/dormivista/Test/LongId.
    QDBusMessage activate = QDBusMessage::createMethodCall(
        appId, QLatin1Char('/') + QString(appId).replace(QLatin1Char('.'), QLatin1Char('/')),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    activate << QVariantMap{{key, QByteArray(length, 'x')}};
    QByteArray said;
    {
        StderrCapture capture;
        // Asked without blocking, because the instance answers on this same thread and needs its
        // event loop, which the wait below keeps running. The long timeout leaves room for 20 MB
        // to cross the bus.
        QDBusPendingCallWatcher watcher(caller.asyncCall(activate, 60000));
        QTRY_VERIFY_WITH_TIMEOUT(watcher.isFinished(), 60000);
        QVERIFY2(!watcher.isError(), qPrintable(watcher.error().message()));
        // Whatever the window asked of the X server has been answered.
        QTRY_VERIFY(window.isVisible());
        // windowHandle() is null until the widget has a native window, so this comes after the
        // wait for it to be visible.
        QVERIFY(window.windowHandle()->screen());
        said = capture.text();
    }
    // Frees the connection's name, so the next row opens a new one.
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    if (refused) {
        QCOMPARE(said.count('\n'), 1);
        // For the 20 MB rows the length named is 20 * 1024 * 1024 = 20971520 bytes.
        QVERIFY2(said.contains("a later start passed on a startup id or activation token of " +
                               QByteArray::number(length) + " bytes, more than 4096"),
                 said.constData());
    } else {
        QCOMPARE(said, QByteArray());
    }
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
