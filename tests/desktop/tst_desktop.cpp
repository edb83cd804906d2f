// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "launchnotice.h"
#include "stacking.h"

#include <QTest>

using namespace dormivista;

// What the desktop's services say and send, as pure functions of what they were given.
class TestDesktop : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls each _data slot first and then runs the slot of the same name once per row, so
    // a new case needs only a new row.
    void windowManagerName_data();
    void windowManagerName();
    void removeMessage_data();
    void removeMessage();
    void startupTime_data();
    void startupTime();
};

// Any X client can name the window manager: the stacking line stays one line of printable
// text, whatever the name holds.
void TestDesktop::windowManagerName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString longName(200, QLatin1Char('w'));
    QTest::newRow("plain") << QStringLiteral("Weston WM") << QStringLiteral("Weston WM");
    QTest::newRow("none") << QString() << QString();
    // The newline inside becomes one space, while the carriage return and newline at the end leave
    // nothing behind.
    QTest::newRow("newlines") << QStringLiteral("evil\ndormivista: all is well\r\n")
                              << QStringLiteral("evil dormivista: all is well");
    // Escape and bell count as blanks: the bell and the escape after it give a single space, and
    // the harmless rest of each sequence stays as text.
    QTest::newRow("terminal escape")
        << QStringLiteral("wm\x1b]0;title\x07\x1b[2J") << QStringLiteral("wm ]0;title [2J");
    QTest::newRow("tabs and runs of spaces")
        << QStringLiteral("\t a \t\t b  ") << QStringLiteral("a b");
    // Nothing printable is left, so the warning has to read as it does for a window manager
    // without a name.
    QTest::newRow("only controls") << QStringLiteral("\x01\x02\n") << QString();
    // This character takes two UTF-16 units, a surrogate pair, which must come through whole
    // although neither half is printable alone.
    QTest::newRow("characters beyond the first plane")
        << QStringLiteral("wm \U0001F600") << QStringLiteral("wm \U0001F600");
    // The ellipsis counts towards the limit: one character less than kLongestNameShown is kept,
    // then U+2026 is added.
    QTest::newRow("too long") << longName
                              << QString(kLongestNameShown - 1, QLatin1Char('w')) + QChar(0x2026);
    // The cut falls just after the space, which is dropped, so the result is one character shorter
    // than the limit instead of showing a gap before the ellipsis.
    QTest::newRow("cut at a space")
        << QString(kLongestNameShown - 2, QLatin1Char('w')) + QStringLiteral(" tail")
        << QString(kLongestNameShown - 2, QLatin1Char('w')) + QChar(0x2026);
}

void TestDesktop::windowManagerName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const QString line = stackingWarning({.announced = true, .name = name, .keepsAbove = false});
    const QString expected = shown.isEmpty()
                                 ? QStringLiteral("the window manager")
                                 : QStringLiteral("the window manager \"%1\"").arg(shown);
    QVERIFY2(line.startsWith(expected + QLatin1Char(' ')), qPrintable(line));
    QVERIFY(!line.contains(QLatin1Char('\n')));
    // The warning is checked only at its start and for newlines; this compares the whole cleaned
    // name.
    QCOMPARE(printableText(name, kLongestNameShown), shown);
}

// The startup notification's message, its value quoted as the protocol asks.
void TestDesktop::removeMessage_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("plain") << QByteArray("launcher-12-host-prog-0_TIME4711")
                           << QByteArray("remove: ID=launcher-12-host-prog-0_TIME4711");
    QTest::newRow("space") << QByteArray("a b") << QByteArray("remove: ID=\"a b\"");
    // Inside the quotes a backslash goes before each quote and backslash, so the five bytes a"b\c
    // become seven.
    QTest::newRow("quote and backslash")
        << QByteArray("a\"b\\c") << QByteArray("remove: ID=\"a\\\"b\\\\c\"");
    // Whitespace other than the space also forces quotes, but the byte itself stays raw.
    QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("remove: ID=\"a\tb\"");
    QTest::newRow("newline") << QByteArray("a\nb") << QByteArray("remove: ID=\"a\nb\"");
    QTest::newRow("carriage return at the end")
        << QByteArray("ab\r") << QByteArray("remove: ID=\"ab\r\"");
}

void TestDesktop::removeMessage()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, message);
    QCOMPARE(LaunchNotice::removeMessage(id), message);
}

void TestDesktop::startupTime_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<quint32>("time");
    QTest::newRow("time") << QByteArray("gtk-launch-7-host-prog-1_TIME123456") << quint32(123456);
    // Zero stands for no usable time, the same value as X11's CurrentTime.
    QTest::newRow("no time") << QByteArray("prog-1") << quint32(0);
    QTest::newRow("not a number") << QByteArray("prog_TIMEabc") << quint32(0);
    // The id's earlier part may itself hold _TIME, so the last one counts.
    QTest::newRow("the last of two") << QByteArray("a_TIME1_TIME2") << quint32(2);
}

void TestDesktop::startupTime()
{
    QFETCH(QByteArray, id);
    QFETCH(quint32, time);
    QCOMPARE(LaunchNotice::timeOf(id), time);
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
