// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/screensaverinhibitor.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <xcb/screensaver.h>

#include <cstdint>
#include <cstdlib>

using namespace dormivista;

Q_DECLARE_METATYPE(ScreenSaverInhibitor::XServerHold)
Q_DECLARE_METATYPE(ScreenSaverInhibitor::Route)

namespace {

// The desktop's screen-saver service, for as long as the test keeps it on the bus.
class DesktopService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    uint Inhibit(const QString &, const QString &) { return 7; }
    void UnInhibit(uint) {}
};

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

// The X server's saver held by each of the two ways, watched from a connection of the test's
// own through the extension's state, with a saver that comes on after 2 s without input.
class TestXScreenSaver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void held_data();
    void held();
    void followsAShorterTimeout();
    void heldAfterTheDesktop_data();
    void heldAfterTheDesktop();

private:
    bool saverOn();
    void input();
    void setTimeout(int seconds);

    xcb_connection_t *m_watcher = nullptr;
    xcb_window_t m_root = 0;
};

void TestXScreenSaver::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_watcher = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(m_watcher));
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_watcher)).data->root;
    setTimeout(2);
    QVERIFY2(xcb_get_extension_data(m_watcher, &xcb_screensaver_id)->present,
             "the server has no MIT-SCREEN-SAVER to watch the saver with");
}

void TestXScreenSaver::cleanupTestCase()
{
    if (m_watcher) {
        xcb_disconnect(m_watcher);
    }
}

bool TestXScreenSaver::saverOn()
{
    xcb_screensaver_query_info_reply_t *info = xcb_screensaver_query_info_reply(
        m_watcher, xcb_screensaver_query_info(m_watcher, m_root), nullptr);
    const bool on = info && info->state == XCB_SCREENSAVER_STATE_ON;
    std::free(info);
    return on;
}

// As a key press would: the saver goes off and its idle time starts anew.
void TestXScreenSaver::input()
{
    xcb_force_screen_saver(m_watcher, XCB_SCREEN_SAVER_RESET);
    xcb_flush(m_watcher);
}

// The saver's timeout, set before the program can read it: the round trip returns once the
// server has taken the request.
void TestXScreenSaver::setTimeout(int seconds)
{
    xcb_set_screen_saver(m_watcher, std::int16_t(seconds), 0, XCB_BLANKING_DEFAULT,
                         XCB_EXPOSURES_DEFAULT);
    std::free(xcb_get_input_focus_reply(m_watcher, xcb_get_input_focus(m_watcher), nullptr));
}

void TestXScreenSaver::held_data()
{
    QTest::addColumn<ScreenSaverInhibitor::XServerHold>("way");
    QTest::addColumn<ScreenSaverInhibitor::Route>("route");
    QTest::newRow("suspend") << ScreenSaverInhibitor::XServerHold::SuspendWhereAvailable
                             << ScreenSaverInhibitor::Route::XServerSuspend;
    QTest::newRow("reset") << ScreenSaverInhibitor::XServerHold::ResetOnly
                           << ScreenSaverInhibitor::Route::XServerReset;
}

void TestXScreenSaver::held()
{
    QFETCH(ScreenSaverInhibitor::XServerHold, way);
    QFETCH(ScreenSaverInhibitor::Route, route);
    QVERIFY2(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
             "the X server's way is taken at once only where the session has no bus");
    ScreenSaverInhibitor saver(SessionBus(), nullptr, way);

    input();
    QTRY_VERIFY2_WITH_TIMEOUT(saverOn(), "the saver does not come on by itself", 10000);
    input();
    QTRY_VERIFY(!saverOn());
    saver.hold();
    QCOMPARE(saver.route(), route);
    int looks = 0;
    for (; looks < 25; ++looks) {
        QVERIFY2(!saverOn(),
                 qPrintable(
                     QStringLiteral("the saver came on after %1 ms of the hold").arg(looks * 200)));
        QTest::qWait(200);
    }
    QCOMPARE(looks, 25);

    saver.release();
    QCOMPARE(saver.route(), ScreenSaverInhibitor::Route::None);
    QTRY_VERIFY2_WITH_TIMEOUT(saverOn(), "the saver stays off after the release", 10000);
}

// Without the extension's Suspend the idle time is reset within the saver's timeout; a shorter
// timeout set during the hold (as `xset s 3`) is followed at the next reset, before the saver
// can come on.
void TestXScreenSaver::followsAShorterTimeout()
{
    QVERIFY2(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
             "the X server's way is taken at once only where the session has no bus");
    // Held at first by a timeout of 30 s: the resets then come at the longest spacing.
    setTimeout(30);
    input();
    ScreenSaverInhibitor saver(SessionBus(), nullptr, ScreenSaverInhibitor::XServerHold::ResetOnly);
    saver.hold();
    QCOMPARE(saver.route(), ScreenSaverInhibitor::Route::XServerReset);
    QTest::qWait(300);
    setTimeout(3);
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 6000) {
        QVERIFY2(!saverOn(), qPrintable(QStringLiteral("the saver came on %1 ms after the "
                                                       "shorter timeout was set")
                                            .arg(held.elapsed())));
        QTest::qWait(100);
    }
    saver.release();
    QTRY_VERIFY2_WITH_TIMEOUT(saverOn(), "the saver stays off after the release", 10000);
    setTimeout(2);
}

void TestXScreenSaver::heldAfterTheDesktop_data()
{
    QTest::addColumn<bool>("serviceAnswers");
    QTest::newRow("no desktop service") << false;
    QTest::newRow("the desktop's service left") << true;
}

// On a session bus where the desktop has no screen-saver service, or where it leaves with the
// hold, the X server's saver is held instead, until the release.
void TestXScreenSaver::heldAfterTheDesktop()
{
    QFETCH(bool, serviceAnswers);
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        QSKIP("run under a session bus of its own (dbus-run-session)");
    }
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QDBusConnection desktop =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
    DesktopService service;
    if (serviceAnswers) {
        QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &service,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(desktop.registerService(kService));
    }
    ScreenSaverInhibitor saver{SessionBus(SessionBus::State::Answers)};
    input();
    saver.hold();
    QCOMPARE(saver.route(), ScreenSaverInhibitor::Route::Asking);
    if (serviceAnswers) {
        QTRY_COMPARE(saver.route(), ScreenSaverInhibitor::Route::Desktop);
        QVERIFY(desktop.unregisterService(kService));
    }
    QTRY_COMPARE(saver.route(), ScreenSaverInhibitor::Route::XServerSuspend);
    input();
    int looks = 0;
    for (; looks < 20; ++looks) {
        QVERIFY2(!saverOn(),
                 qPrintable(
                     QStringLiteral("the saver came on after %1 ms of the hold").arg(looks * 200)));
        QTest::qWait(200);
    }
    QCOMPARE(looks, 20);
    saver.release();
    QCOMPARE(saver.route(), ScreenSaverInhibitor::Route::None);
    QTRY_VERIFY2_WITH_TIMEOUT(saverOn(), "the saver stays off after the release", 10000);
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
}

QTEST_MAIN(TestXScreenSaver)
#include "tst_xscreensaver.moc"
