// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's atoms on a private Xvfb (tests/desktop/under_x.sh): each the one the server
// knows by its name, and one table for the application's connection however many rooms ask.

#include "linux/xserversaver.h"
#include "stacking.h"
#include "windowframe.h"
#include "xcbhelpers.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <iterator>
#include <utility>

using namespace dormivista;

Q_DECLARE_METATYPE(xcb::Atom)

namespace {

// The name the server gives the atom, asked on a connection of the test's own.
QByteArray serverName(xcb_atom_t atom)
{
    int screen = 0;
    const xcb::Connection connection(xcb_connect(nullptr, &screen));
    if (xcb_connection_has_error(connection.get())) {
        return {};
    }
    const xcb::Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(
        connection.get(), xcb_get_atom_name(connection.get(), atom), nullptr));
    return reply ? QByteArray(xcb_get_atom_name_name(reply.get()),
                              xcb_get_atom_name_name_length(reply.get()))
                 : QByteArray();
}

} // namespace

class TestXcbAtoms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void named_data();
    void named();
    void oneTableForTheApplication();
};

void TestXcbAtoms::initTestCase()
{
    QVERIFY2(xcb::applicationConnection(), "the application is on an X server");
}

void TestXcbAtoms::named_data()
{
    QTest::addColumn<xcb::Atom>("atom");
    QTest::addColumn<QByteArray>("name");
    const std::pair<xcb::Atom, const char *> atoms[] = {
        {xcb::Atom::NetActiveWindow, "_NET_ACTIVE_WINDOW"},
        {xcb::Atom::NetFrameExtents, "_NET_FRAME_EXTENTS"},
        {xcb::Atom::NetStartupId, "_NET_STARTUP_ID"},
        {xcb::Atom::NetStartupInfo, "_NET_STARTUP_INFO"},
        {xcb::Atom::NetStartupInfoBegin, "_NET_STARTUP_INFO_BEGIN"},
        {xcb::Atom::NetSupported, "_NET_SUPPORTED"},
        {xcb::Atom::NetSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {xcb::Atom::NetWmName, "_NET_WM_NAME"},
        {xcb::Atom::NetWmState, "_NET_WM_STATE"},
        {xcb::Atom::NetWmStateAbove, "_NET_WM_STATE_ABOVE"},
        {xcb::Atom::NetWorkarea, "_NET_WORKAREA"},
        {xcb::Atom::Utf8String, "UTF8_STRING"},
        {xcb::Atom::ScreenSaverVersion, "_SCREENSAVER_VERSION"},
        {xcb::Atom::ScreenSaver, "SCREENSAVER"},
        {xcb::Atom::Deactivate, "DEACTIVATE"},
    };
    static_assert(std::size(atoms) == xcb::kAtomCount, "a row for each atom");
    for (const auto &[atom, name] : atoms) {
        QTest::newRow(name) << atom << QByteArray(name);
    }
}

// Every atom of the application's table and of a private connection's is the server's atom of
// its name: a name listed in the wrong place, or a reply read for another request, shows.
void TestXcbAtoms::named()
{
    QFETCH(xcb::Atom, atom);
    QFETCH(QByteArray, name);
    QCOMPARE(
        QByteArray(xcb::Atoms::nameOf(atom).data(), qsizetype(xcb::Atoms::nameOf(atom).size())),
        name);
    QCOMPARE(serverName(xcb::applicationAtoms()[atom]), name);

    int screen = 0;
    const xcb::Connection own(xcb_connect(nullptr, &screen));
    QVERIFY(!xcb_connection_has_error(own.get()));
    const xcb::Atoms table(own.get());
    QCOMPARE(serverName(table[atom]), name);
}

// The rooms that name atoms on the application's connection (the stacking facts, the frame's
// extents, xscreensaver's messages) share its one table: interned once, in one batch.
void TestXcbAtoms::oneTableForTheApplication()
{
    QWindow window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const int before = xcb::Atoms::tablesInterned();
    const xcb::Atoms &first = xcb::applicationAtoms();
    const int afterFirst = xcb::Atoms::tablesInterned();
    QVERIFY(afterFirst - before <= 1);

    (void)windowManagerFacts();
    (void)windowManagerFacts();
    (void)exactDeviceFrameSize(&window, QSize(200, 100));
    XServerSaver saver;
    QVERIFY(saver.open());
    QVERIFY2(!saver.deactivateXScreenSaver(), "no xscreensaver runs here");
    QCOMPARE(&xcb::applicationAtoms(), &first);
    QCOMPARE(xcb::Atoms::tablesInterned(), afterFirst);

    // A table of a connection of one's own is interned anew, once.
    int screen = 0;
    const xcb::Connection own(xcb_connect(nullptr, &screen));
    const xcb::Atoms table(own.get());
    QCOMPARE(xcb::Atoms::tablesInterned(), afterFirst + 1);
}

QTEST_MAIN(TestXcbAtoms)
#include "tst_xcbatoms.moc"
