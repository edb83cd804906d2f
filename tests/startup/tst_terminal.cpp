// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the program's words go: the routing of a GUI program's words with a fake system that
// records the calls (a console, a pipe, a console to attach to, none at all), and the real
// streams of this build read through a pipe from a child process.

#include "say.h"
#include "terminal.h"

#include <QProcess>
#include <QTest>

#include <cstring>

using namespace dormivista;

namespace {

using Handle = TerminalSystem::Handle;

// A system whose streams lead where a row says, and that records every call.
class FakeSystem : public TerminalSystem
{
public:
    Handle given[2] = {Handle::Missing, Handle::Missing};
    bool parentHasConsole = false;
    bool attached = false;
    int attachCalls = 0;
    QStringList console[2];
    QList<QByteArray> bytes[2];
    QStringList boxes; // "title|text"

    Handle handle(Stream stream) override
    {
        const Handle h = given[int(stream)];
        return h == Handle::Missing && attached ? Handle::Console : h;
    }
    bool attachParentConsole() override
    {
        ++attachCalls;
        attached = parentHasConsole;
        return attached;
    }
    bool writeConsole(Stream stream, const QString &text) override
    {
        console[int(stream)] << text;
        return true;
    }
    bool writeBytes(Stream stream, const QByteArray &text) override
    {
        bytes[int(stream)] << text;
        return true;
    }
    void showMessageBox(const QString &title, const QString &text) override
    {
        boxes << title + u'|' + text;
    }
};

const QString kLine = QStringLiteral("нет экрана: ½");

} // namespace

Q_DECLARE_METATYPE(Handle)
Q_DECLARE_METATYPE(Ending)

class TestTerminal : public QObject
{
    Q_OBJECT
private slots:
    void routes_data();
    void routes();
    void attachesOnce();
    void realStreams_data();
    void realStreams();
};

void TestTerminal::routes_data()
{
    QTest::addColumn<Handle>("error");       // what stderr leads to at start
    QTest::addColumn<bool>("parentConsole"); // whether the starter has a console to attach to
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<int>("attachCalls");
    QTest::addColumn<QString>("consoleText"); // written in UTF-16
    QTest::addColumn<QByteArray>("bytes");    // written as UTF-8
    QTest::addColumn<QString>("box");         // shown in a message box

    const QString said = QStringLiteral("dormivista: ") + kLine + u'\n';
    QTest::newRow("a console") << Handle::Console << false << Ending::EndsTheProgram << 0 << said
                               << QByteArray() << QString();
    QTest::newRow("a pipe or a file") << Handle::Bytes << true << Ending::EndsTheProgram << 0
                                      << QString() << said.toUtf8() << QString();
    QTest::newRow("started from a console") << Handle::Missing << true << Ending::EndsTheProgram
                                            << 1 << said << QByteArray() << QString();
    QTest::newRow("no console, ending")
        << Handle::Missing << false << Ending::EndsTheProgram << 1 << QString() << QByteArray()
        << QStringLiteral("Dormivista|") + kLine;
    QTest::newRow("no console, going on") << Handle::Missing << false << Ending::GoesOn << 1
                                          << QString() << QByteArray() << QString();
}

// A line goes to the one place its stream leads to, in the encoding that place needs; the
// message box takes it only where nothing else could.
void TestTerminal::routes()
{
    QFETCH(Handle, error);
    QFETCH(bool, parentConsole);
    QFETCH(Ending, ending);
    QFETCH(int, attachCalls);
    QFETCH(QString, consoleText);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);
    FakeSystem system;
    system.given[int(Stream::Error)] = error;
    system.given[int(Stream::Output)] = Handle::Bytes;
    system.parentHasConsole = parentConsole;
    Terminal terminal(system);
    // Said where a stream took the line; the message box is no stream.
    QCOMPARE(terminal.sayLine(kLine, ending), !consoleText.isEmpty() || !bytes.isEmpty());
    QCOMPARE(system.attachCalls, attachCalls);
    QCOMPARE(system.console[int(Stream::Error)],
             consoleText.isEmpty() ? QStringList() : QStringList{consoleText});
    QCOMPARE(system.bytes[int(Stream::Error)],
             bytes.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{bytes});
    QCOMPARE(system.boxes, box.isEmpty() ? QStringList() : QStringList{box});
    QVERIFY(system.console[int(Stream::Output)].isEmpty());
    QVERIFY(system.bytes[int(Stream::Output)].isEmpty());
}

// Started with no console, the program asks for its starter's once: the help then goes there
// too, and a second line does not ask again.
void TestTerminal::attachesOnce()
{
    FakeSystem system;
    system.parentHasConsole = false;
    Terminal terminal(system);
    QVERIFY(!terminal.answer(QStringLiteral("Usage\n")));
    QVERIFY(!terminal.sayLine(kLine, Ending::GoesOn));
    QCOMPARE(system.attachCalls, 1);

    FakeSystem started;
    started.parentHasConsole = true;
    Terminal fromConsole(started);
    QVERIFY(fromConsole.answer(QStringLiteral("Использование\n")));
    QVERIFY(fromConsole.sayLine(kLine, Ending::GoesOn));
    QCOMPARE(started.attachCalls, 1);
    QCOMPARE(started.console[int(Stream::Output)], QStringList{QStringLiteral("Использование\n")});
    QCOMPARE(started.console[int(Stream::Error)].size(), 1);
}

void TestTerminal::realStreams_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("a line") << "say" << QByteArray()
                            << (QStringLiteral("dormivista: ") + kLine + u'\n').toUtf8();
    QTest::newRow("an answer") << "answer" << QStringLiteral("Использование: ½\n").toUtf8()
                               << QByteArray();
}

// The build's own streams, redirected to pipes as a shell or a script redirects them: the
// bytes are UTF-8 whatever the locale or the console's code page.
void TestTerminal::realStreams()
{
    QFETCH(QString, what);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), what});
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput(), out);
    QCOMPARE(child.readAllStandardError(), err);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "say") == 0) {
            say(kLine, Ending::EndsTheProgram);
            return 0;
        }
        return answer("Использование: ½\n") ? 0 : 1;
    }
    QCoreApplication application(argc, argv);
    TestTerminal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_terminal.moc"
