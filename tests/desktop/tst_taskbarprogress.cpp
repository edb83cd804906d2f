// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/launcherentryprogress.h"
#include "mainwindow.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cmath>

using namespace dormivista;

Q_DECLARE_METATYPE(dormivista::SessionBus::State)
using namespace std::chrono_literals;

namespace {

const QString kInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString kAppUri = QStringLiteral("application://" DORMIVISTA_APP_ID ".desktop");
// While the exercise runs, no more than one message a second.
constexpr int kSecondMs = 1000;

// One Update as a dock receives it, with the moment the listener saw it.
struct Update
{
    qint64 atMs = 0;
    QString sender;
    QString path;
    QString signature;
    QString appUri;
    QVariant progress;
    QVariant visible;
};

// A dock's side of the bus: a connection of its own that records every Update from anyone.
class Listener : public QObject
{
    Q_OBJECT
public:
    explicit Listener(const QDBusConnection &bus) : m_bus(bus)
    {
        m_clock.start();
        m_connected = m_bus.connect(QString(), QString(), kInterface, QStringLiteral("Update"),
                                    this, SLOT(updated(QDBusMessage)));
    }
    bool connected() const { return m_connected; }
    qint64 now() const { return m_clock.elapsed(); }
    const QList<Update> &updates() const { return m_updates; }
    void clear() { m_updates.clear(); }

private slots:
    void updated(const QDBusMessage &message)
    {
        Update update{
            m_clock.elapsed(), message.service(), message.path(), message.signature(), {}, {}, {}};
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() == 2) {
            update.appUri = arguments[0].toString();
            const auto properties = qdbus_cast<QVariantMap>(arguments[1]);
            update.progress = properties.value(QStringLiteral("progress"));
            update.visible = properties.value(QStringLiteral("progress-visible"));
        }
        m_updates.append(update);
    }

private:
    QDBusConnection m_bus;
    QElapsedTimer m_clock;
    QList<Update> m_updates;
    bool m_connected = false;
};

int visibleCount(const QList<Update> &updates)
{
    return int(std::count_if(updates.begin(), updates.end(),
                             [](const Update &u) { return u.visible.toBool(); }));
}

Clock fixedClock()
{
    return [] { return std::uint32_t{0}; };
}

QPushButton *startButton(MainWindow &form)
{
    return form.findChild<QPushButton *>(QStringLiteral("Button3"));
}

} // namespace

class TestTaskbarProgress : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void timeLimitShare_data();
    void timeLimitShare();
    void objectPath_data();
    void objectPath();
    void shownFromStartToEnd_data();
    void shownFromStartToEnd();
    void queryAnswered();
    void onlyWithBusAndEntry_data();
    void onlyWithBusAndEntry();

private:
    std::unique_ptr<Listener> m_listener;
};

void TestTaskbarProgress::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
             "run under a session bus of its own (dbus-run-session)");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    const QDBusConnection dock =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("dock"));
    QVERIFY(dock.isConnected());
    m_listener = std::make_unique<Listener>(dock);
    QVERIFY(m_listener->connected());
    // As the program's main() names it.
    QGuiApplication::setDesktopFileName(QStringLiteral(DORMIVISTA_APP_ID));
}

void TestTaskbarProgress::cleanupTestCase()
{
    m_listener.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("dock"));
}

void TestTaskbarProgress::init()
{
    m_listener->clear();
}

void TestTaskbarProgress::timeLimitShare_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<double>("share");
    QTest::newRow("at the start") << qint64(0) << kTimeLimit << 0.0;
    QTest::newRow("one second of ten minutes") << qint64(1000) << kTimeLimit << 1.0 / 600;
    QTest::newRow("half") << qint64(300000) << kTimeLimit << 0.5;
    QTest::newRow("at the limit") << qint64(600000) << kTimeLimit << 1.0;
    // The end comes a little after the limit's moment.
    QTest::newRow("after the limit") << qint64(600040) << kTimeLimit << 1.0;
    QTest::newRow("a short limit") << qint64(2250) << 3000 << 0.75;
}

void TestTaskbarProgress::timeLimitShare()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(int, limitMs);
    QFETCH(double, share);
    QCOMPARE(dormivista::timeLimitShare(std::chrono::milliseconds(elapsedMs),
                                        std::chrono::milliseconds(limitMs)),
             share);
}

// The paths GLib's g_str_hash gives these strings, as libunity puts them in its entries' paths
// (read from GLib itself).
void TestTaskbarProgress::objectPath_data()
{
    QTest::addColumn<QString>("appUri");
    QTest::addColumn<QString>("path");
    QTest::newRow("the program's")
        << QStringLiteral("application://org.dormivista.Dormivista.desktop")
        << QStringLiteral("/com/canonical/unity/launcherentry/3937368321");
    QTest::newRow("short") << QStringLiteral("application://x.desktop")
                           << QStringLiteral("/com/canonical/unity/launcherentry/3237052145");
    // Bytes above 127 count as negative, as GLib reads them.
    QTest::newRow("not ASCII") << QStringLiteral("application://\u0451.desktop")
                               << QStringLiteral("/com/canonical/unity/launcherentry/2297557019");
}

void TestTaskbarProgress::objectPath()
{
    QFETCH(QString, appUri);
    QFETCH(QString, path);
    QCOMPARE(LauncherEntryProgress::objectPath(appUri), path);
}

void TestTaskbarProgress::shownFromStartToEnd_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("Esc") << QStringLiteral("Esc");
    QTest::newRow("close") << QStringLiteral("close");
    QTest::newRow("time limit") << QStringLiteral("time limit");
}

// What a dock sees of one exercise: nothing before the start click; from it the share of the
// time limit, at once and then once a second, rising; at the end one message that hides it,
// and nothing after.
void TestTaskbarProgress::shownFromStartToEnd()
{
    QFETCH(QString, end);
    const bool byTimeLimit = end == QStringLiteral("time limit");
    const int limitMs = byTimeLimit ? 3000 : kTimeLimit;
    MainWindow form(SessionBus(SessionBus::State::Answers), fixedClock(), limitMs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(300);
    QCOMPARE(m_listener->updates().size(), 0);

    // The window reads its clock for the start within the click, between these two.
    const qint64 clickedAt = m_listener->now();
    QTest::mouseClick(startButton(form), Qt::LeftButton);
    const qint64 clickReturnedAt = m_listener->now();
    qint64 endedAt = 0;
    if (byTimeLimit) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_listener->updates().isEmpty() &&
                                     !m_listener->updates().last().visible.toBool(),
                                 limitMs + 5000);
    } else {
        // Two messages: the one at the click and the first of the timer's.
        QTRY_VERIFY_WITH_TIMEOUT(m_listener->updates().size() >= 2, 5000);
        // Ended between two messages, so that the end's own share stands apart from the one
        // before it.
        QTest::qWait(400);
        endedAt = m_listener->now();
        if (end == QStringLiteral("Esc")) {
            QTest::keyClick(&form, Qt::Key_Escape);
        } else {
            form.close();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_listener->updates().last().visible.toBool(), 5000);
    }
    // Nothing more once the end is said: the timer stopped with it.
    QTest::qWait(kSecondMs + 300);
    const QList<Update> updates = m_listener->updates();
    QVERIFY(updates.size() >= 2);
    QCOMPARE(visibleCount(updates), updates.size() - 1);
    QVERIFY(!updates.last().visible.toBool());

    double previous = -1;
    for (int i = 0; i < updates.size(); ++i) {
        const Update &update = updates[i];
        const QByteArray where = "message " + QByteArray::number(i);
        QCOMPARE(update.sender, QDBusConnection::sessionBus().baseService());
        QCOMPARE(update.signature, QStringLiteral("sa{sv}"));
        QCOMPARE(update.appUri, kAppUri);
        QCOMPARE(update.path, LauncherEntryProgress::objectPath(kAppUri));
        QVERIFY2(update.progress.metaType() == QMetaType::fromType<double>(), where);
        QVERIFY2(update.visible.metaType() == QMetaType::fromType<bool>(), where);
        // The share stands for the time since the click: never ahead of the moment the dock
        // receives it, and not far behind it (loose: a busy machine delays the delivery).
        const double shownMs = update.progress.toDouble() * limitMs;
        const qint64 sinceClickMs = update.atMs - clickedAt;
        QVERIFY2(shownMs <= double(sinceClickMs) + 5, where + " shows " +
                                                          QByteArray::number(shownMs) + " ms at " +
                                                          QByteArray::number(sinceClickMs) + " ms");
        QVERIFY2(shownMs >= double(sinceClickMs) - 1000,
                 where + " shows " + QByteArray::number(shownMs) + " ms at " +
                     QByteArray::number(sinceClickMs) + " ms");
        // Rising; while it runs, at most once a second by the window's own clock.
        if (update.visible.toBool() && previous >= 0) {
            QVERIFY2((update.progress.toDouble() - previous) * limitMs >= double(kSecondMs) - 1,
                     where + " came " +
                         QByteArray::number((update.progress.toDouble() - previous) * limitMs) +
                         " ms after the one before");
        }
        QVERIFY2(update.progress.toDouble() >= previous, where);
        previous = update.progress.toDouble();
    }
    // The first at the click.
    QVERIFY2(updates.first().progress.toDouble() * limitMs < 250,
             QByteArray::number(updates.first().progress.toDouble() * limitMs));
    if (byTimeLimit) {
        // About 1 at the end: 0, 1/3 and 2/3 on the way, and maybe one more just before it.
        QVERIFY2(updates.size() == 4 || updates.size() == 5, QByteArray::number(updates.size()));
        QCOMPARE(updates.last().progress.toDouble(), 1.0);
        QVERIFY(updates.last().atMs - clickedAt >= limitMs);
    } else {
        // What had passed when the window ended, not the share of the message before (at
        // least 400 ms older): the window's start lies before the click returned and its end
        // after endedAt, whatever the machine's load (5 ms for the clocks' rounding).
        QVERIFY2(updates.last().progress.toDouble() * limitMs >=
                     double(endedAt - clickReturnedAt) - 5,
                 QByteArray::number(updates.last().progress.toDouble() * limitMs) + " ms shown, " +
                     QByteArray::number(endedAt - clickReturnedAt) + " ms at least passed");
    }
}

// A dock that starts later asks the entry; before the start there is none.
void TestTaskbarProgress::queryAnswered()
{
    const QString path = LauncherEntryProgress::objectPath(kAppUri);
    const auto ask = [&] {
        QDBusMessage query = QDBusMessage::createMethodCall(
            QDBusConnection::sessionBus().baseService(), path, kInterface, QStringLiteral("Query"));
        // The window answers on this thread, so the dock's connection asks without blocking.
        return QDBusConnection(QStringLiteral("dock")).asyncCall(query, 5000);
    };
    MainWindow form(SessionBus(SessionBus::State::Answers), fixedClock());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QDBusPendingCall before = ask();
    QTRY_VERIFY(before.isFinished());
    QVERIFY(before.isError());

    QTest::mouseClick(startButton(form), Qt::LeftButton);
    QDBusPendingCall running = ask();
    QTRY_VERIFY(running.isFinished());
    QVERIFY2(!running.isError(), qPrintable(running.error().message()));
    QDBusMessage reply = running.reply();
    QCOMPARE(reply.signature(), QStringLiteral("a{sv}"));
    QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    QCOMPARE(properties.value(QStringLiteral("progress-visible")), QVariant(true));
    const double share = properties.value(QStringLiteral("progress")).toDouble();
    QVERIFY2(share > 0 && share < 0.01, QByteArray::number(share));

    QTest::keyClick(&form, Qt::Key_Escape);
    QDBusPendingCall ended = ask();
    QTRY_VERIFY(ended.isFinished());
    QVERIFY2(!ended.isError(), qPrintable(ended.error().message()));
    properties = qdbus_cast<QVariantMap>(ended.reply().arguments().value(0));
    QCOMPARE(properties.value(QStringLiteral("progress-visible")), QVariant(false));
}

void TestTaskbarProgress::onlyWithBusAndEntry_data()
{
    QTest::addColumn<SessionBus::State>("bus");
    QTest::addColumn<QString>("desktopId");
    QTest::addColumn<bool>("shown");
    QTest::newRow("bus and desktop entry")
        << SessionBus::State::Answers << QStringLiteral(DORMIVISTA_APP_ID) << true;
    QTest::newRow("no bus") << SessionBus::State::None << QStringLiteral(DORMIVISTA_APP_ID)
                            << false;
    // Start-up found a bus that took the connection and did not answer.
    QTest::newRow("a bus that did not answer")
        << SessionBus::State::Silent << QStringLiteral(DORMIVISTA_APP_ID) << false;
    QTest::newRow("no desktop entry") << SessionBus::State::Answers << QString() << false;
}

void TestTaskbarProgress::onlyWithBusAndEntry()
{
    QFETCH(SessionBus::State, bus);
    QFETCH(QString, desktopId);
    QFETCH(bool, shown);
    QGuiApplication::setDesktopFileName(desktopId);
    {
        MainWindow form{SessionBus(bus), fixedClock()};
        QGuiApplication::setDesktopFileName(QStringLiteral(DORMIVISTA_APP_ID));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.findChild<LauncherEntryProgress *>() != nullptr, shown);
        QTest::mouseClick(startButton(form), Qt::LeftButton);
        if (shown) {
            QTRY_COMPARE(m_listener->updates().size(), 1);
        } else {
            QTest::qWait(300);
            QCOMPARE(m_listener->updates().size(), 0);
        }
        QTest::keyClick(&form, Qt::Key_Escape);
        if (shown) {
            QTRY_COMPARE(m_listener->updates().size(), 2);
        }
    }
}

QTEST_MAIN(TestTaskbarProgress)
#include "tst_taskbarprogress.moc"
