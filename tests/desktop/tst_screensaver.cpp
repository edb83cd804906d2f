// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/callwait.h"
#include "linux/screensaverinhibitor.h"
#include "mainwindow.h"
#include "ticksource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

#include <signal.h>

using namespace dormivista;

Q_DECLARE_METATYPE(ScreenSaverInhibitor::Hold)

namespace {

struct Call
{
    QString method;
    QString sender;
    uint cookie = 0;
    QString application;
};

// A stand-in for the desktop's screen-saver service, on a bus connection and a thread of its
// own: the window waits for its answer to the release, which a service on the window's own
// thread could never give. It can hold its answer to Inhibit back for a while, as a busy
// desktop does, or never give it (a delay below 0), and leave UnInhibit unanswered.
class FakeScreenSaver : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    void setAnswerDelay(int ms) { m_delayMs = ms; }
    void setAnswersRelease(bool answers) { m_answersRelease = answers; }
    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public slots:
    Q_SCRIPTABLE uint Inhibit(const QString &application, const QString &reason)
    {
        Q_UNUSED(reason)
        const uint cookie = ++m_lastCookie + 1000;
        record({QStringLiteral("Inhibit"), message().service(), cookie, application});
        if (m_delayMs < 0) {
            setDelayedReply(true);
        } else if (m_delayMs > 0) {
            setDelayedReply(true);
            QTimer::singleShot(m_delayMs, this, [answer = message().createReply(cookie)] {
                QDBusConnection(QStringLiteral("fake")).send(answer);
            });
        }
        return cookie;
    }
    Q_SCRIPTABLE void UnInhibit(uint cookie)
    {
        record({QStringLiteral("UnInhibit"), message().service(), cookie, {}});
        setDelayedReply(!m_answersRelease);
    }

private:
    void record(const Call &call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
    }

    mutable QMutex m_mutex;
    QList<Call> m_calls;
    uint m_lastCookie = 0;
    int m_delayMs = 0;
    bool m_answersRelease = true;
};

// Any of the desktop's services at its path, as a virtual object that records every call and
// answers Inhibit with a cookie, or with a request's path for the portal.
class FakeService : public QDBusVirtualObject
{
public:
    struct Seen
    {
        QString path;
        QString interface;
        QString member;
        QVariantList arguments;
    };

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_seen.append(
                {message.path(), message.interface(), message.member(), message.arguments()});
        }
        if (message.member() == QStringLiteral("Inhibit")) {
            connection.send(
                message.interface() == QStringLiteral("org.freedesktop.portal.Inhibit")
                    ? message.createReply(QVariant::fromValue(QDBusObjectPath(kRequest)))
                    : message.createReply(uint(42)));
        } else {
            connection.send(message.createReply());
        }
        return true;
    }
    QList<Seen> seen() const
    {
        QMutexLocker lock(&m_mutex);
        return m_seen;
    }

    static inline const QString kRequest =
        QStringLiteral("/org/freedesktop/portal/desktop/request/1_9/dormivista");

private:
    mutable QMutex m_mutex;
    QList<Seen> m_seen;
};

SessionBus answeringBus()
{
    return SessionBus(SessionBus::State::Answers);
}

Clock fixedClock()
{
    return [] { return std::uint32_t{0}; };
}

// The window shown and exposed: its screen-saver hold, or null where it did not come up.
ScreenSaverInhibitor *shownSaver(MainWindow &form)
{
    form.show();
    return QTest::qWaitForWindowExposed(&form) ? form.findChild<ScreenSaverInhibitor *>() : nullptr;
}

void clickStart(MainWindow &form)
{
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button3")), Qt::LeftButton);
}

} // namespace

class TestScreenSaver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void heldForTheExercise_data();
    void heldForTheExercise();
    void endsAtOnce_data();
    void endsAtOnce();
    void desktopLeaves();
    void noDesktopService();
    void eachService_data();
    void eachService();
    void answerHandledBeforeTheWaitEnds();

private:
    void startService(int answerDelayMs, bool answersRelease = true);

    QThread m_serviceThread;
    std::unique_ptr<FakeScreenSaver> m_service;
};

void TestScreenSaver::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
             "run under a session bus of its own (dbus-run-session)");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake"))
                .isConnected());
    m_serviceThread.start();
}

void TestScreenSaver::cleanupTestCase()
{
    m_serviceThread.quit();
    m_serviceThread.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
}

void TestScreenSaver::startService(int answerDelayMs, bool answersRelease)
{
    QDBusConnection fake(QStringLiteral("fake"));
    m_service = std::make_unique<FakeScreenSaver>();
    m_service->setAnswerDelay(answerDelayMs);
    m_service->setAnswersRelease(answersRelease);
    m_service->moveToThread(&m_serviceThread);
    QVERIFY(fake.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), m_service.get(),
                                QDBusConnection::ExportScriptableSlots));
    QVERIFY(fake.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
}

void TestScreenSaver::cleanup()
{
    QDBusConnection fake(QStringLiteral("fake"));
    fake.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    fake.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    if (m_service) {
        // The object is destroyed in its own thread.
        m_service.release()->deleteLater();
    }
}

void TestScreenSaver::heldForTheExercise_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("answerDelayMs");
    QTest::newRow("Esc") << QStringLiteral("Esc") << 0;
    QTest::newRow("close") << QStringLiteral("close") << 0;
    QTest::newRow("time limit") << QStringLiteral("time limit") << 0;
    // Esc right after the start, before the desktop has answered: the release waits for the
    // answer and gives back what it held.
    QTest::newRow("Esc before the answer") << QStringLiteral("Esc") << 800;
}

void TestScreenSaver::heldForTheExercise()
{
    QFETCH(QString, end);
    QFETCH(int, answerDelayMs);
    startService(answerDelayMs);
    if (QTest::currentTestFailed()) {
        return;
    }
    const int timeLimitMs = end == QStringLiteral("time limit") ? 1500 : kTimeLimit;
    MainWindow form(answeringBus(), fixedClock(), timeLimitMs);
    auto *saver = shownSaver(form);
    QVERIFY(saver);
    QTest::qWait(200);
    QCOMPARE(m_service->calls().size(), 0);

    clickStart(form);
    QTRY_COMPARE(m_service->calls().size(), 1);
    const Call inhibit = m_service->calls().front();
    QCOMPARE(inhibit.method, QStringLiteral("Inhibit"));
    QCOMPARE(inhibit.sender, QDBusConnection::sessionBus().baseService());
    QCOMPARE(inhibit.application, QGuiApplication::applicationDisplayName());
    if (answerDelayMs == 0) {
        QTRY_COMPARE(saver->route(), ScreenSaverInhibitor::Route::Desktop);
        QTest::qWait(300);
        QCOMPARE(m_service->calls().size(), 1);
    } else {
        QCOMPARE(saver->route(), ScreenSaverInhibitor::Route::Asking);
    }

    if (end == QStringLiteral("Esc")) {
        QTest::keyClick(&form, Qt::Key_Escape);
    } else if (end == QStringLiteral("close")) {
        form.close();
    }
    // The release is over when the window's way to end returns: no waiting here.
    QTRY_COMPARE_WITH_TIMEOUT(saver->route(), ScreenSaverInhibitor::Route::None, 5000);
    const QList<Call> calls = m_service->calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[1].method, QStringLiteral("UnInhibit"));
    QCOMPARE(calls[1].cookie, inhibit.cookie);
    QCOMPARE(calls[1].sender, inhibit.sender);
}

// Without the desktop's service the window asks once, falls back to the X server's saver
// (none on this platform) and ends as always.
// Esc ends the exercise at once whatever the desktop's service does: while the release still
// waits for the desktop, the window is hidden and no tick runs, and the wait ends within its
// bound. The release reaches a service that is alive, even one that answered late or whose bus
// was stopped for a while.
void TestScreenSaver::endsAtOnce_data()
{
    QTest::addColumn<int>("answerDelayMs");
    QTest::addColumn<bool>("answersRelease");
    QTest::addColumn<bool>("stopsTheBus");
    QTest::addColumn<bool>("released");
    QTest::newRow("the hold never answered") << -1 << true << false << false;
    QTest::newRow("the hold answered late") << 500 << true << false << true;
    QTest::newRow("the release never answered") << 0 << false << false << true;
    QTest::newRow("the bus daemon stopped") << 0 << true << true << true;
}

void TestScreenSaver::endsAtOnce()
{
    QFETCH(int, answerDelayMs);
    QFETCH(bool, answersRelease);
    QFETCH(bool, stopsTheBus);
    QFETCH(bool, released);
    startService(answerDelayMs, answersRelease);
    if (QTest::currentTestFailed()) {
        return;
    }
    MainWindow form(answeringBus(), fixedClock());
    auto *saver = shownSaver(form);
    auto *ticks = form.findChild<TickSource *>(QStringLiteral("Timer1"));
    QVERIFY(saver && ticks);
    clickStart(form);
    QTRY_COMPARE(m_service->calls().size(), 1);
    const uint cookie = m_service->calls().front().cookie;
    if (answerDelayMs == 0) {
        QTRY_COMPARE(saver->route(), ScreenSaverInhibitor::Route::Desktop);
    }
    QVERIFY(ticks->isActive());

    pid_t daemon = 0;
    if (stopsTheBus) {
        daemon = pid_t(QDBusConnection::sessionBus()
                           .interface()
                           ->servicePid(QStringLiteral("org.freedesktop.DBus"))
                           .value());
        QVERIFY(daemon > 0);
        QCOMPARE(::kill(daemon, SIGSTOP), 0);
    }
    // A look at the window while the end still waits for the desktop.
    bool looked = false;
    bool visibleWhileWaiting = true;
    bool tickingWhileWaiting = true;
    int ticksAfterEsc = 0;
    connect(ticks, &TickSource::tick, this, [&] { ++ticksAfterEsc; });
    QTimer::singleShot(100, this, [&] {
        looked = true;
        visibleWhileWaiting = form.isVisible();
        tickingWhileWaiting = ticks->isActive();
    });
    QElapsedTimer ending;
    ending.start();
    QTest::keyClick(&form, Qt::Key_Escape);
    const qint64 endedMs = ending.elapsed();
    if (daemon > 0) {
        ::kill(daemon, SIGCONT);
    }
    QVERIFY2(looked, "the end did not wait for the desktop, or waited with the event loop held");
    QVERIFY(!visibleWhileWaiting);
    QVERIFY(!tickingWhileWaiting);
    QCOMPARE(ticksAfterEsc, 0);
    QVERIFY2(endedMs < ScreenSaverInhibitor::kReleaseBoundMs + 700,
             qPrintable(QStringLiteral("the end took %1 ms").arg(endedMs)));
    QCOMPARE(saver->route(), ScreenSaverInhibitor::Route::None);
    if (released) {
        QTRY_COMPARE(m_service->calls().size(), 2);
        QCOMPARE(m_service->calls()[1].method, QStringLiteral("UnInhibit"));
        QCOMPARE(m_service->calls()[1].cookie, cookie);
    } else {
        QTest::qWait(300);
        QCOMPARE(m_service->calls().size(), 1);
    }
}

// The desktop's service leaves the bus while it holds the saver: the X server's saver is
// held instead (on this platform there is none, so nothing is held).
void TestScreenSaver::desktopLeaves()
{
    startService(0);
    if (QTest::currentTestFailed()) {
        return;
    }
    MainWindow form(answeringBus(), fixedClock());
    auto *saver = shownSaver(form);
    QVERIFY(saver);
    clickStart(form);
    QTRY_COMPARE(saver->route(), ScreenSaverInhibitor::Route::Desktop);
    QVERIFY(QDBusConnection(QStringLiteral("fake"))
                .unregisterService(QStringLiteral("org.freedesktop.ScreenSaver")));
    QTRY_COMPARE(saver->route(), ScreenSaverInhibitor::Route::None);
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(m_service->calls().size(), 1);
}

void TestScreenSaver::noDesktopService()
{
    MainWindow form(answeringBus(), fixedClock());
    auto *saver = shownSaver(form);
    QVERIFY(saver);
    clickStart(form);
    QCOMPARE(saver->route(), ScreenSaverInhibitor::Route::Asking);
    QTRY_COMPARE(saver->route(), ScreenSaverInhibitor::Route::None);
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(saver->route(), ScreenSaverInhibitor::Route::None);
}

// Each of the desktop's services alone on the bus is asked as it expects, holds the saver for
// the exercise, and is given it back with what it answered.
void TestScreenSaver::eachService_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QVariantList>("inhibit");
    QTest::addColumn<QString>("releasePath");
    QTest::addColumn<QString>("releaseInterface");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QVariantList>("releaseArguments");
    QTest::addColumn<ScreenSaverInhibitor::Hold>("hold");
    const QString application = QGuiApplication::applicationDisplayName();
    const QString reason = QStringLiteral("An exercise is running");
    // Off X11 the window has no id to give.
    QTest::newRow("GNOME's session manager")
        << QStringLiteral("org.gnome.SessionManager") << QStringLiteral("/org/gnome/SessionManager")
        << QStringLiteral("org.gnome.SessionManager")
        << QVariantList{application, uint(0), reason, uint(8)}
        << QStringLiteral("/org/gnome/SessionManager") << QStringLiteral("org.gnome.SessionManager")
        << QStringLiteral("Uninhibit") << QVariantList{uint(42)}
        << ScreenSaverInhibitor::Hold::GnomeSession;
    QTest::newRow("mate-screensaver")
        << QStringLiteral("org.mate.ScreenSaver") << QStringLiteral("/org/mate/ScreenSaver")
        << QStringLiteral("org.mate.ScreenSaver") << QVariantList{application, reason}
        << QStringLiteral("/org/mate/ScreenSaver") << QStringLiteral("org.mate.ScreenSaver")
        << QStringLiteral("UnInhibit") << QVariantList{uint(42)}
        << ScreenSaverInhibitor::Hold::MateScreenSaver;
    QTest::newRow("the desktop portal")
        << QStringLiteral("org.freedesktop.portal.Desktop")
        << QStringLiteral("/org/freedesktop/portal/desktop")
        << QStringLiteral("org.freedesktop.portal.Inhibit")
        << QVariantList{QString(), uint(8), QVariantMap{{QStringLiteral("reason"), reason}}}
        << FakeService::kRequest << QStringLiteral("org.freedesktop.portal.Request")
        << QStringLiteral("Close") << QVariantList{} << ScreenSaverInhibitor::Hold::Portal;
}

void TestScreenSaver::eachService()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QFETCH(QVariantList, inhibit);
    QFETCH(QString, releasePath);
    QFETCH(QString, releaseInterface);
    QFETCH(QString, release);
    QFETCH(QVariantList, releaseArguments);
    QFETCH(ScreenSaverInhibitor::Hold, hold);
    QDBusConnection fake(QStringLiteral("fake"));
    FakeService object;
    QVERIFY(fake.registerVirtualObject(path, &object, QDBusConnection::SubPath));
    QVERIFY(fake.registerService(service));
    const auto unregister = qScopeGuard([&] {
        fake.unregisterService(service);
        fake.unregisterObject(path);
    });

    MainWindow form(answeringBus(), fixedClock());
    auto *saver = shownSaver(form);
    QVERIFY(saver);
    clickStart(form);
    QTRY_COMPARE(saver->route(), ScreenSaverInhibitor::Route::Desktop);
    QCOMPARE(saver->holds(), ScreenSaverInhibitor::Holds(hold));
    QCOMPARE(object.seen().size(), 1);
    const FakeService::Seen asked = object.seen().front();
    QCOMPARE(asked.path, path);
    QCOMPARE(asked.interface, interface);
    QCOMPARE(asked.member, QStringLiteral("Inhibit"));
    QCOMPARE(asked.arguments.size(), inhibit.size());
    for (int i = 0; i < inhibit.size(); ++i) {
        const QVariant argument = asked.arguments[i].canConvert<QDBusArgument>()
                                      ? QVariant(qdbus_cast<QVariantMap>(asked.arguments[i]))
                                      : asked.arguments[i];
        QCOMPARE(argument, inhibit[i]);
    }

    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(saver->route(), ScreenSaverInhibitor::Route::None);
    QCOMPARE(saver->holds(), ScreenSaverInhibitor::Holds());
    QTRY_COMPARE(object.seen().size(), 2);
    const FakeService::Seen released = object.seen()[1];
    QCOMPARE(released.path, releasePath);
    QCOMPARE(released.interface, releaseInterface);
    QCOMPARE(released.member, release);
    QCOMPARE(released.arguments, releaseArguments);
}

// The release waits, stage by stage, for what each answer's handler does; an answer already in
// whose finished() was not yet delivered must be handled before the wait returns, or the release
// spins on it for good (as it did on a busy machine, where the answer came between two looks).
void TestScreenSaver::answerHandledBeforeTheWaitEnds()
{
    QDBusPendingCallWatcher watcher(QDBusPendingCall::fromCompletedCall(
        QDBusMessage::createMethodCall(QStringLiteral("org.example"), QStringLiteral("/"),
                                       QString(), QStringLiteral("Ask"))
            .createReply()));
    QVERIFY(watcher.isFinished());
    bool handled = false;
    connect(&watcher, &QDBusPendingCallWatcher::finished, this, [&handled] { handled = true; });
    QVERIFY(waitForCall(&watcher, QDeadlineTimer(1000)));
    QVERIFY(handled);
}

QTEST_MAIN(TestScreenSaver)
#include "tst_screensaver.moc"
