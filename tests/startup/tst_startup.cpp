// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The decisions of the program's start, each a pure function: what of the command line reaches
// Qt, which scale the window is drawn at, and what the one line says when no platform starts.

#include "commandline.h"
#include "memorywatch.h"
#include "qtmessages.h"
#include "screencheck.h"
#include "startup.h"
#include "xscreenfacts.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

using namespace dormivista;

namespace {

using Request = CommandLine::Request;
using Verdict = ScalePlan::Verdict;

// Turns the strings of a parsed command line into the list type of the test tables, so that one
// QCOMPARE checks length, order and text together and reports where the two differ.
QStringList toList(const std::vector<std::string> &strings)
{
    QStringList list;
    for (const std::string &s : strings) {
        list << QString::fromStdString(s);
    }
    return list;
}

} // namespace

// The tables hand their cells over as Qt metatypes, so a type of the program's own has to be
// declared as one before it can be a column. The macro specialises a template of Qt's in the
// global namespace, which is why these lines stand outside the unnamed one.
Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(Host)
Q_DECLARE_METATYPE(QtEnvironment)

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order declared here. A slot whose name ends in _data
    // fills the table for the slot it is named after, which then runs once for each row. The order
    // puts the tests that start child processes first and handedToQt, which changes this process's
    // own environment, last.
    void outOfMemory_data();
    void outOfMemory();
    void commandLine_data();
    void commandLine();
    void missingValue();
    void helpAndVersion();
    void scale_data();
    void scale();
    void qtPolicies_data();
    void qtPolicies();
    void monitorScale_data();
    void monitorScale();
    void xftDpi_data();
    void xftDpi();
    void openingMonitor_data();
    void openingMonitor();
    void availableArea_data();
    void availableArea();
    void qtMessages_data();
    void qtMessages();
    void platforms_data();
    void platforms();
    void thisSystem();
    void depthLine();
    void failure_data();
    void failure();
    void environmentForQt_data();
    void environmentForQt();
    void handedToQt();
};

// Rows for commandLine(): the words typed after the program's name, the request they amount to and
// the words that may go on to Qt. An expected list of none means that Qt sees the program's name
// alone.
void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<Request>("request");
    QTest::addColumn<QStringList>("qtArguments"); // after the program's name

    const QStringList none;
    // Qt's own options that change the layout, the style, the window or what is read.
    for (const QStringList &qtOption : QList<QStringList>{
             {"-reverse"},
             {"-stylesheet", "/etc/passwd"},
             {"--stylesheet", "/etc/passwd"},
             {"-style", "fusion"},
             {"-style=fusion"},
             {"-widgetcount"},
             {"-qwindowgeometry", "100x100+0+0"},
             {"-geometry", "100x100+0+0"},
             {"-title", "other"},
             {"-qwindowtitle", "other"},
             {"-icon", "/etc/passwd"},
             {"-qwindowicon", "/etc/passwd"},
             {"-session", "x"},
             {"-graphicssystem", "raster"},
             {"-fontengine", "freetype"},
             {"-dialogs", "xp"},
             {"-nograb"},
             {"-dograb"},
             {"-sync"},
             {"-name", "other"},
             {"-platformtheme", "gtk3"},
             {"-platformpluginpath", "/tmp"},
             {"-plugin", "evdevmouse"},
             {"-qmljsdebugger=port:1234"},
             {"-visual", "TrueColor"},
             {"-testability"},
         }) {
        // The row's name is the option with its value, as in "ignored: -style fusion". Where an
        // entry has two words, both must be gone: the value is left over as a plain operand once
        // its option is ignored, and an operand is not handed on either.
        QTest::addRow("ignored: %s", qPrintable(qtOption.join(QLatin1Char(' '))))
            << qtOption << Request::Run << none;
    }
    QTest::newRow("nothing") << none << Request::Run << none;
    QTest::newRow("an operand") << QStringList{"file.txt"} << Request::Run << none;
    QTest::newRow("-display") << QStringList{"-display", ":7"} << Request::Run
                              << QStringList{"-display", ":7"};
    // Two dashes are accepted for the options that reach Qt, but they are handed on with one, so
    // the expected list differs from what was typed.
    QTest::newRow("--display") << QStringList{"--display", ":7"} << Request::Run
                               << QStringList{"-display", ":7"};
    QTest::newRow("-platform with options")
        << QStringList{"-platform", "xcb:nomitshm"} << Request::Run
        << QStringList{"-platform", "xcb:nomitshm"};
    // The result has a fixed order, -platform before -display, whatever the order typed: here
    // -display came first and still ends up last. The value of -style goes with its option.
    QTest::newRow("both, among others")
        << QStringList{"-reverse", "-display", ":7", "-style", "fusion", "--platform", "offscreen"}
        << Request::Run << QStringList{"-platform", "offscreen", "-display", ":7"};
    // A repeated option replaces the earlier value instead of adding a second pair, so ":1" leaves
    // no trace in what Qt receives.
    QTest::newRow("the last of each") << QStringList{"-display", ":1", "-display", ":2"}
                                      << Request::Run << QStringList{"-display", ":2"};
    QTest::newRow("-display without its value") << QStringList{"-display"} << Request::Run << none;
    // The word after -display is taken as its value without a look at its form. "--help" is
    // therefore a display name here, and the request stays Run instead of becoming Help.
    QTest::newRow("a value that looks like an option")
        << QStringList{"-display", "--help"} << Request::Run << QStringList{"-display", "--help"};
    QTest::newRow("--help") << QStringList{"--help"} << Request::Help << none;
    QTest::newRow("-h among others") << QStringList{"-reverse", "-h"} << Request::Help << none;
    QTest::newRow("--version") << QStringList{"--version"} << Request::Version << none;
    QTest::newRow("the first answer wins")
        << QStringList{"--version", "--help"} << Request::Version << none;
    // A lone "--" ends the options. What follows counts as operands, so neither the --help nor the
    // -display after it has any effect.
    QTest::newRow("after --, an operand")
        << QStringList{"--", "--help", "-display", ":7"} << Request::Run << none;
    QTest::newRow("-help is not an answer")
        << QStringList{"-help", "-version"} << Request::Run << none;
}

// Only -platform and -display reach Qt; --help and --version are answered; the rest is ignored.
void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(Request, request);
    QFETCH(QStringList, qtArguments);
    // The strings are all stored before the first pointer to one is taken. Growing the vector
    // moves its strings, and a pointer taken from c_str() earlier could then point at memory that
    // is gone, so the two loops must not be merged.
    std::vector<std::string> storage{"/usr/bin/dormivista"};
    for (const QString &argument : arguments) {
        storage.push_back(argument.toStdString());
    }
    std::vector<const char *> argv;
    for (const std::string &s : storage) {
        argv.push_back(s.c_str());
    }
    // The array ends in a null pointer as the one given to main() does. The count passed to
    // readCommandLine() comes from storage and so leaves that pointer out.
    argv.push_back(nullptr);

    const CommandLine line = readCommandLine(int(storage.size()), argv.data());
    QCOMPARE(line.request, request);
    qtArguments.prepend(QStringLiteral("/usr/bin/dormivista"));
    QCOMPARE(toList(line.qtArguments), qtArguments);
    // Only an option at the very end lacks its value.
    const bool lastTakesValue = !arguments.isEmpty() && !arguments.contains(QStringLiteral("--")) &&
                                (arguments.last() == QStringLiteral("-display") ||
                                 arguments.last() == QStringLiteral("-platform"));
    // The last word alone decides, which fits the rows of commandLine_data(): with "-display" as
    // the whole line the value is missing, while "-display :7" ends in a value and nothing is. The
    // spellings with two dashes are tried at the end of a line in missingValue().
    QCOMPARE(line.missingValue.empty(), !lastTakesValue);
}

// An option that needs a value and ends the line is named, so that its one line can say so.
void TestStartup::missingValue()
{
    // A complete "-display :7" stands before the option under test, so a value given earlier must
    // not hide that the last option has none. The count of 4 leaves out the closing null pointer,
    // and the name reported has one dash even where two were typed.
    for (const char *option : {"-display", "--display", "-platform", "--platform"}) {
        const char *argv[] = {"dormivista", "-display", ":7", option, nullptr};
        const CommandLine line = readCommandLine(4, argv);
        const std::string expected =
            std::string(option).ends_with("display") ? "-display" : "-platform";
        QCOMPARE(QString::fromStdString(line.missingValue), QString::fromStdString(expected));
    }
}

// Keeps the help text and the manual page in step: the statuses are read out of the page itself,
// and each must turn up in the help. A status added to the page alone fails here.
void TestStartup::helpAndVersion()
{
    const QString help = QString::fromStdString(helpText("dormivista"));
    QVERIFY(help.startsWith(QStringLiteral("Usage: dormivista ")));
    for (const char *option : {"-display", "-platform", "--help", "--version"}) {
        QVERIFY2(help.contains(QLatin1StringView(option)), option);
    }
    QVERIFY(help.endsWith(QLatin1Char('\n')));
    // Every exit status the manual page lists, and what gives 0 and 1 there.
    QFile manual(QStringLiteral(DORMIVISTA_MANUAL_PAGE));
    QVERIFY2(manual.open(QIODevice::ReadOnly), DORMIVISTA_MANUAL_PAGE);
    const QString page = QString::fromUtf8(manual.readAll());
    // The first cut keeps what follows the heading, the second ends it at the next section's
    // heading. Without that second cut, bold words of later sections would be looked for among the
    // help's exit statuses.
    const QString statuses =
        page.section(QStringLiteral(".SH EXIT STATUS"), 1).section(QStringLiteral(".SH "), 0, 0);
    QVERIFY(!statuses.isEmpty());
    // Matches a line set in bold by .B or .BR. The capture is as short as it can be, so a
    // punctuation mark set apart at the end stays out: ".BR \-\-help ," gives "\-\-help", and with
    // the backslashes removed below that is the "--help" of the help text. The multiline option
    // lets the anchors match at every line instead of only at the ends of the section.
    static const QRegularExpression bold(QStringLiteral("^\\.BR? (.+?)(?: [.,;]?)?$"),
                                         QRegularExpression::MultilineOption);
    const QString helpStatuses = help.section(QStringLiteral("Exit status:"), 1);
    int seen = 0;
    for (const QRegularExpressionMatch &match : bold.globalMatch(statuses)) {
        const QString word = match.captured(1).remove(QLatin1Char('\\'));
        QVERIFY2(helpStatuses.contains(word), qPrintable(word));
        ++seen;
    }
    // A floor on the matches. If the page's markup changed so that the pattern found nothing, the
    // loop above would check nothing and still pass.
    QVERIFY2(seen >= 8, qPrintable(QString::number(seen))); // 0, Esc, --help, --version, 1, …
    QCOMPARE(QString::fromStdString(versionText("1.2.3")), QStringLiteral("dormivista 1.2.3\n"));
}

// Rows for scale(). The figures rest on a window of 724 × 308 at factor 1 and on a layout of 96
// dpi: a density divided by 96 gives the factor it asks for. The factors expected where a request
// is replaced are all multiples of a quarter.
void TestStartup::scale_data()
{
    // Each setting as the user gave it; a null string where it is not set.
    QTest::addColumn<QString>("scaleFactor");   // QT_SCALE_FACTOR
    QTest::addColumn<QString>("screenFactors"); // QT_SCREEN_SCALE_FACTORS
    QTest::addColumn<QString>("fontDpi");       // QT_FONT_DPI
    QTest::addColumn<QString>("highDpi");       // QT_ENABLE_HIGHDPI_SCALING
    QTest::addColumn<QString>("xftDpi");        // the X resource
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<double>("usedFactor");
    QTest::addColumn<int>("usedDpi");
    QTest::addColumn<QStringList>("said"); // parts of the line, in order
    QTest::addColumn<QStringList>("unsaid");

    // A default QString is null, and scale() reads null as a setting that is absent. An empty text
    // "" is another case: the variable exists with nothing in it. The row about empty values
    // depends on the difference.
    const QString no;
    const QSize sxga(1280, 1024);
    const QStringList none;
    const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

    row("nothing set") << no << no << no << no << no << sxga << Verdict::AsAsked << 1.0 << 96
                       << none << none;
    // 144 / 96 = 1.5. The density goes into the factor, so the texts stay at the layout's 96 dpi
    // and are not enlarged twice.
    row("Xft.dpi 144") << no << no << no << no << "144" << sxga << Verdict::AsAsked << 1.5 << 96
                       << none << none;
    row("Xft.dpi 120") << no << no << no << no << "120" << sxga << Verdict::AsAsked << 1.25 << 96
                       << none << none;
    // 72 / 96 would be 0.75, but a density below 96 does not shrink the window: the factor stays
    // at 1 and the texts alone go down to 72 dpi.
    row("Xft.dpi 72: the texts take the density")
        << no << no << no << no << "72" << sxga << Verdict::AsAsked << 1.0 << 72 << none << none;
    row("192 dpi on a 4K screen") << no << no << no << no << "192" << QSize(3840, 2160)
                                  << Verdict::AsAsked << 2.0 << 96 << none << none;
    // The limit itself still fits: 2 × 724 = 1448 and 2 × 308 = 616, exactly this screen. One
    // pixel less in either direction would be too small.
    row("192 dpi, exactly the screen's width") << no << no << no << no << "192" << QSize(1448, 616)
                                               << Verdict::AsAsked << 2.0 << 96 << none << none;
    row("QT_SCALE_FACTOR=1.1") << "1.1" << no << no << no << no << sxga << Verdict::AsAsked << 1.1
                               << 96 << none << none;
    // The two multiply: 0.5 × 192 / 96 = 1.
    row("QT_SCALE_FACTOR=0.5 at 192 dpi") << "0.5" << no << no << no << "192" << sxga
                                          << Verdict::AsAsked << 1.0 << 96 << none << none;
    // A screen factor takes the place of the density and is not multiplied with it: 192 dpi would
    // give 2, yet the result is 1.5. QT_SCALE_FACTOR in the row above does multiply.
    row("QT_SCREEN_SCALE_FACTORS=1.5") << no << "1.5" << no << no << "192" << sxga
                                       << Verdict::AsAsked << 1.5 << 96 << none << none;
    row("QT_SCREEN_SCALE_FACTORS by name") << no << "screen=1.5" << no << no << no << sxga
                                           << Verdict::AsAsked << 1.5 << 96 << none << none;
    row("scaling off at 96 dpi") << no << no << no << "0" << no << sxga << Verdict::AsAsked << 1.0
                                 << 96 << none << none;
    // With scaling off no factor comes from the density, and QT_FONT_DPI wins over Xft.dpi for the
    // texts: 120 is used, not 192.
    row("scaling off, QT_FONT_DPI=120 asked for")
        << no << no << "120"
        << "0"
        << "192" << sxga << Verdict::AsAsked << 1.0 << 120 << none << none;
    row("scaling off, the screen factor set")
        << no << "2" << no << "0"
        << "192" << QSize(3840, 2160) << Verdict::AsAsked << 2.0 << 96 << none << none;
    row("empty values are not set")
        << ""
        << ""
        << ""
        << "" << no << sxga << Verdict::AsAsked << 1.0 << 96 << none << none;

    // Nonsense by itself: left out, and named as given.
    row("QT_SCALE_FACTOR=-1") << "-1" << no << no << no << no << sxga << Verdict::Replaced << 1.0
                              << 96
                              << QStringList{"QT_SCALE_FACTOR=-1 is not a usable scale factor",
                                             "; going on at a scale factor of 1"}
                              << QStringList{"-2", "dpi"};
    // Two faults in one line. The factor of -1 is left out, which leaves 192 / 96 = 2, and 2 × 724
    // = 1448 is wider than 1280. At 1.75 the window is 1267 × 539 and fits. The "-2" that must not
    // appear is the product of the two settings, a number the user did not give.
    row("QT_SCALE_FACTOR=-1 at 192 dpi")
        << "-1" << no << no << no << "192" << sxga << Verdict::Replaced << 1.75 << 96
        << QStringList{"QT_SCALE_FACTOR=-1 is not a usable scale factor",
                       ", and with Xft.dpi 192 the 724 × 308 window does not fit the 1280 × "
                       "1024 screen",
                       "; going on at a scale factor of 1.75"}
        << QStringList{"-2"};
    row("QT_SCALE_FACTOR=0") << "0" << no << no << no << no << sxga << Verdict::Replaced << 1.0
                             << 96 << QStringList{"QT_SCALE_FACTOR=0 is not"} << none;
    row("QT_SCALE_FACTOR=nan") << "nan" << no << no << no << no << sxga << Verdict::Replaced << 1.0
                               << 96 << QStringList{"QT_SCALE_FACTOR=nan is not"} << none;
    row("QT_SCALE_FACTOR=inf") << "inf" << no << no << no << no << sxga << Verdict::Replaced << 1.0
                               << 96 << QStringList{"QT_SCALE_FACTOR=inf is not"} << none;
    row("QT_SCALE_FACTOR=abc") << "abc" << no << no << no << no << sxga << Verdict::Replaced << 1.0
                               << 96 << QStringList{"QT_SCALE_FACTOR=abc is not"} << none;
    row("QT_SCREEN_SCALE_FACTORS=-1")
        << no << "-1" << no << no << no << sxga << Verdict::Replaced << 1.0 << 96
        << QStringList{"QT_SCREEN_SCALE_FACTORS=-1 is not"} << none;
    row("QT_FONT_DPI=-5") << no << no << "-5" << no << no << sxga << Verdict::Replaced << 1.0 << 96
                          << QStringList{"QT_FONT_DPI=-5 is not a usable dpi",
                                         "; going on at 96 dpi"}
                          << none;
    // The word is no number, so it does not turn scaling off: 144 dpi still gives 1.5. The verdict
    // is Replaced although the scale is the one the density asks for, because a setting was set
    // aside and the line has to say so.
    row("QT_ENABLE_HIGHDPI_SCALING=false")
        << no << no << no << "false"
        << "144" << sxga << Verdict::Replaced << 1.5 << 96
        << QStringList{"QT_ENABLE_HIGHDPI_SCALING=false is not a number",
                       "; going on at a scale factor of 1.5"}
        << none;

    // What only the screen can tell, named by the settings that asked for it.
    row("QT_SCALE_FACTOR=1000") << "1000" << no << no << no << no << sxga << Verdict::Replaced
                                << 1.75 << 96
                                << QStringList{"with QT_SCALE_FACTOR=1000 the 724 × 308 window "
                                               "does not fit the 1280 × 1024 screen",
                                               "; going on at a scale factor of 1.75"}
                                << none;
    // 1e308 × 2 is more than a double can hold and becomes infinite. The line must still quote the
    // settings as given, so "inf" may not appear in it.
    row("QT_SCALE_FACTOR=1e308 at 192 dpi")
        << "1e308" << no << no << no << "192" << sxga << Verdict::Replaced << 1.75 << 96
        << QStringList{"with QT_SCALE_FACTOR=1e308 and Xft.dpi 192 the"} << QStringList{"inf"};
    row("QT_SCREEN_SCALE_FACTORS=1000")
        << no << "1000" << no << no << no << sxga << Verdict::Replaced << 1.75 << 96
        << QStringList{"with QT_SCREEN_SCALE_FACTORS=1000 the"} << none;
    // 10000 / 96 = 104.167 is the factor Qt would come to. The user set a dpi, so the line names
    // that dpi and not the factor worked out from it.
    row("QT_FONT_DPI=10000") << no << no << "10000" << no << no << sxga << Verdict::Replaced << 1.75
                             << 96
                             << QStringList{"with QT_FONT_DPI=10000 the 724 × 308 window does "
                                            "not fit the 1280 × 1024 screen",
                                            "; going on at a scale factor of 1.75"}
                             << QStringList{"104.167"};
    row("Xft.dpi 10000") << no << no << no << no << "10000" << sxga << Verdict::Replaced << 1.75
                         << 96 << QStringList{"with Xft.dpi 10000 the"} << none;
    // The factor asked for is 1.5 × 300 / 96 = 4.6875. Both settings have a part in it, so both
    // are named, and the product is not.
    row("QT_SCALE_FACTOR=1.5 and QT_FONT_DPI=300")
        << "1.5" << no << "300" << no << no << sxga << Verdict::Replaced << 1.75 << 96
        << QStringList{"with QT_SCALE_FACTOR=1.5 and QT_FONT_DPI=300 the"} << QStringList{"4.6875"};
    row("192 dpi on a small screen")
        << no << no << no << no << "192" << sxga << Verdict::Replaced << 1.75 << 96
        << QStringList{"with Xft.dpi 192 the 724 × 308 window"} << none;
    // Here the height is the limit: 3 × 308 = 924 is more than 700, while the width of 2172 would
    // fit. At 2.25 the height is 693, and a quarter more would make it 770.
    row("too high for the height")
        << "3" << no << no << no << no << QSize(3000, 700) << Verdict::Replaced << 2.25 << 96
        << QStringList{"3000 × 700"} << none;
    row("QT_SCALE_FACTOR=0.01") << "0.01" << no << no << no << no << sxga << Verdict::Replaced
                                << 0.75 << 96
                                << QStringList{"with QT_SCALE_FACTOR=0.01 the texts are too small "
                                               "to read",
                                               "; going on at a scale factor of 0.75"}
                                << none;
    row("QT_SCALE_FACTOR=1e-7") << "1e-7" << no << no << no << no << sxga << Verdict::Replaced
                                << 0.75 << 96 << QStringList{"QT_SCALE_FACTOR=1e-7"} << none;
    row("QT_SCREEN_SCALE_FACTORS=1e-300")
        << no << "1e-300" << no << no << no << sxga << Verdict::Replaced << 0.75 << 96
        << QStringList{"QT_SCREEN_SCALE_FACTORS=1e-300"} << none;
    // Nothing was set, so the line has no setting to blame and must not contain "with". 724 is
    // wider than 640, and at 0.75 the window takes 543 × 231.
    row("1 on a small screen") << no << no << no << no << no << QSize(640, 480) << Verdict::Replaced
                               << 0.75 << 96
                               << QStringList{"the 724 × 308 window does not fit the 640 × 480"}
                               << QStringList{"with"};
    row("QT_SCALE_FACTOR=-1 on a small screen")
        << "-1" << no << no << no << no << QSize(640, 480) << Verdict::Replaced << 0.75 << 96
        << QStringList{"QT_SCALE_FACTOR=-1 is not"} << none;
    // Only the texts are at fault here. The factor of 1 is kept and the dpi is raised to 72, so
    // the line speaks of dpi and leaves the scale factor out.
    row("Xft.dpi 1") << "1" << no << no << no << "1" << sxga << Verdict::Replaced << 1.0 << 72
                     << QStringList{"with Xft.dpi 1 the texts cannot be read",
                                    "; going on at 72 dpi"}
                     << QStringList{"scale factor"};
    row("QT_FONT_DPI=1") << no << no << "1" << no << no << sxga << Verdict::Replaced << 1.0 << 72
                         << QStringList{"with QT_FONT_DPI=1 the texts"} << none;
    // Scaling is off, so 192 dpi would enlarge the texts in a window that stays at 724 × 308. The
    // plan goes back to 96 dpi and names both settings, since neither alone leads to this.
    row("scaling off at 192 dpi")
        << no << no << no << "0"
        << "192" << sxga << Verdict::Replaced << 1.0 << 96
        << QStringList{"with Xft.dpi 192 and QT_ENABLE_HIGHDPI_SCALING=0 the window is not "
                       "scaled",
                       "; going on at 96 dpi"}
        << none;
    row("scaling off, QT_FONT_DPI=300") << no << no << "300"
                                        << "0" << no << sxga << Verdict::Replaced << 1.0 << 192
                                        << QStringList{"QT_FONT_DPI=300 and "
                                                       "QT_ENABLE_HIGHDPI_SCALING=0 the texts do "
                                                       "not fit"}
                                        << none;
    // The factor and the dpi are replaced independently of each other, and one line reports both.
    row("both wrong") << "1000" << no << no << no << "1" << sxga << Verdict::Replaced << 1.75 << 72
                      << QStringList{"; going on at a scale factor of 1.75 and 72 dpi"} << none;

    // 320 / 724 is about 0.44, below the 0.75 that the rows for tiny factors end at. The 0.0 and 0
    // in this row and the next only fill their columns: scale() returns before it compares them.
    row("a screen too small") << no << no << no << no << no << QSize(320, 240)
                              << Verdict::Impossible << 0.0 << 0
                              << QStringList{"the 724 × 308 window does not fit the 320 × 240 "
                                             "screen at any readable scale"}
                              << none;
    row("no screen") << no << no << no << no << no << QSize(0, 0) << Verdict::Impossible << 0.0 << 0
                     << QStringList{"0 × 0"} << none;
}

// The scale from what the user set, as Qt would apply it: kept where the window fits and its
// texts can be read; elsewhere the nearest sound one, with one line that names the settings
// and their values as given; where none fits, no window.
void TestStartup::scale()
{
    QFETCH(QString, scaleFactor);
    QFETCH(QString, screenFactors);
    QFETCH(QString, fontDpi);
    QFETCH(QString, highDpi);
    QFETCH(QString, xftDpi);
    QFETCH(QSize, screen);
    QFETCH(Verdict, verdict);
    QFETCH(double, usedFactor);
    QFETCH(int, usedDpi);
    QFETCH(QStringList, said);
    QFETCH(QStringList, unsaid);
    // Maps a null cell to a setting that is absent and an empty one to a setting that holds an
    // empty string, which planScale() gets to see as two different things.
    const auto setting = [](const QString &value) {
        return value.isNull() ? std::nullopt : std::optional(value.toStdString());
    };

    ScaleSettings settings;
    settings.scaleFactor = setting(scaleFactor);
    settings.screenFactors = setting(screenFactors);
    settings.fontDpi = setting(fontDpi);
    settings.highDpiScaling = setting(highDpi);
    // The density is handed over twice, as a number to calculate with and as the text the message
    // quotes.
    if (!xftDpi.isNull()) {
        settings.xftDpi = XftDpi{xftDpi.toInt(), xftDpi.toStdString()};
    }
    const ScalePlan plan = planScale(settings, screen);
    const QString line = QString::fromStdString(plan.line);
    QCOMPARE(plan.verdict, verdict);
    // The line is there exactly when the plan departs from what was asked, and the check after it
    // keeps it to a single line.
    QCOMPARE(line.isEmpty(), verdict == Verdict::AsAsked);
    QVERIFY2(!line.contains(QLatin1Char('\n')), qPrintable(line));
    // Each part is searched for from the end of the one before, so the parts must come in the
    // order of the row and cannot overlap. This catches a line that has the right pieces in the
    // wrong order.
    qsizetype at = 0;
    for (const QString &part : said) {
        const qsizetype found = line.indexOf(part, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("'%1' not in '%2'").arg(part, line)));
        at = found + part.size();
    }
    for (const QString &part : unsaid) {
        QVERIFY2(!line.contains(part), qPrintable(line));
    }
    // An impossible plan has no scale to use, so the comparisons below would have no meaning for
    // it.
    if (verdict == Verdict::Impossible) {
        return;
    }
    QCOMPARE(plan.scale.factor, usedFactor);
    QCOMPARE(soundDpi(plan.scale.dpi), usedDpi);
    // The window that results fits the screen, and the judge of the running scale agrees.
    QVERIFY(soundScale({plan.scale.factor, double(usedDpi)}, screen.width(), screen.height()));
}

void TestStartup::qtPolicies_data()
{
    // The settings beside the density, as Qt 6.4 combines them (measured on Xvfb with Qt 6.4.2).
    QTest::addColumn<QString>("variables"); // NAME=value, separated by spaces
    QTest::addColumn<int>("xftDpi");        // 0: not set
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("askedFactor"); // what Qt applies
    QTest::addColumn<double>("askedDpi");
    QTest::addColumn<double>("usedFactor"); // what the window is drawn at
    QTest::addColumn<int>("usedDpi");
    QTest::addColumn<QString>("said"); // a part of the line; empty where the plan keeps Qt's

    const QSize sxga(1280, 1024);
    const QSize uhd(3840, 2160);
    QTest::newRow("Round at 120 dpi: no factor, the texts take 120")
        << "QT_SCALE_FACTOR_ROUNDING_POLICY=Round" << 120 << sxga << 1.0 << 120.0 << 1.0 << 120
        << QString();
    // 120 / 96 = 1.25 goes up to 2, and the texts' dpi is divided by that factor: 120 / 2 = 60.
    // Both are unusable here: 2 × 724 = 1448 exceeds 1280, so the factor becomes 1.75, and 60 dpi
    // is raised to 72.
    QTest::newRow("Ceil at 120 dpi does not fit 1280 × 1024")
        << "QT_SCALE_FACTOR_ROUNDING_POLICY=Ceil" << 120 << sxga << 2.0 << 60.0 << 1.75 << 72
        << "with Xft.dpi 120 and QT_SCALE_FACTOR_ROUNDING_POLICY=Ceil the 724 × 308 window does "
           "not fit the 1280 × 1024 screen";
    // The same request, with the policy's name in lower case, on a screen wide enough for factor
    // 2. Only the 60 dpi is replaced, so the line speaks of the texts and not of the window's
    // size.
    QTest::newRow("ceil, in any case, on a 4K screen")
        << "QT_SCALE_FACTOR_ROUNDING_POLICY=ceil" << 120 << uhd << 2.0 << 60.0 << 2.0 << 72
        << "the texts cannot be read";
    QTest::newRow("Floor at 168 dpi") << "QT_SCALE_FACTOR_ROUNDING_POLICY=Floor" << 168 << sxga
                                      << 1.0 << 168.0 << 1.0 << 168 << QString();
    // 168 / 96 = 1.75 still goes up to 2, which leaves 168 / 2 = 84 dpi. The next row has 156 / 96
    // = 1.625, above a half and yet taken down to 1: under this policy a half is not enough to
    // round up.
    QTest::newRow("RoundPreferFloor at 168 dpi")
        << "QT_SCALE_FACTOR_ROUNDING_POLICY=RoundPreferFloor" << 168 << uhd << 2.0 << 84.0 << 2.0
        << 84 << QString();
    QTest::newRow("RoundPreferFloor at 156 dpi")
        << "QT_SCALE_FACTOR_ROUNDING_POLICY=RoundPreferFloor" << 156 << uhd << 1.0 << 156.0 << 1.0
        << 156 << QString();
    QTest::newRow("an unknown policy passes through")
        << "QT_SCALE_FACTOR_ROUNDING_POLICY=bogus" << 120 << sxga << 1.25 << 96.0 << 1.25 << 96
        << QString();
    QTest::newRow("DontAdjustDpi with Ceil") << "QT_SCALE_FACTOR_ROUNDING_POLICY=Ceil "
                                                "QT_DPI_ADJUSTMENT_POLICY=DontAdjustDpi"
                                             << 120 << uhd << 2.0 << 96.0 << 2.0 << 96 << QString();
    // The adjustment would be 120 / 2 = 60 dpi, which is downwards, so under this policy the texts
    // stay at 96. The name is again accepted in lower case.
    QTest::newRow("AdjustUpOnly with Ceil")
        << "QT_SCALE_FACTOR_ROUNDING_POLICY=Ceil QT_DPI_ADJUSTMENT_POLICY=adjustuponly" << 120
        << uhd << 2.0 << 96.0 << 2.0 << 96 << QString();
    QTest::newRow("AdjustUpOnly with Round at 168")
        << "QT_SCALE_FACTOR_ROUNDING_POLICY=Round QT_DPI_ADJUSTMENT_POLICY=AdjustUpOnly" << 168
        << uhd << 2.0 << 96.0 << 2.0 << 96 << QString();
    // 1.25 rounds to 1, so there is no factor at all. The texts then take the full 120 dpi even
    // though the other policy forbids an adjustment.
    QTest::newRow("DontAdjustDpi, no factor: Qt scales nothing")
        << "QT_SCALE_FACTOR_ROUNDING_POLICY=Round QT_DPI_ADJUSTMENT_POLICY=DontAdjustDpi" << 120
        << sxga << 1.0 << 120.0 << 1.0 << 120 << QString();
    // qtPolicies() describes this screen as 508 mm wide: 3840 / 508 × 25.4 = 192 dpi, hence factor
    // 2 in place of the 1.25 that Xft.dpi would give.
    QTest::newRow("physical dpi of the monitor")
        << "QT_USE_PHYSICAL_DPI=1" << 120 << uhd << 2.0 << 96.0 << 2.0 << 96 << QString();
    QTest::newRow("physical dpi: true is no number")
        << "QT_USE_PHYSICAL_DPI=true" << 120 << uhd << 1.25 << 96.0 << 1.25 << 96 << QString();
    // 1280 pixels on 339 mm come to about 96 dpi, hence factor 1. Xft.dpi has no part in the
    // factor then, but its 120 still sets the size of the texts.
    QTest::newRow("physical dpi of 96: the texts take Xft.dpi")
        << "QT_USE_PHYSICAL_DPI=1" << 120 << sxga << 1.0 << 120.0 << 1.0 << 120 << QString();

    // Qt skips an entry that is no number or not above zero and gives the next to the screen.
    QTest::newRow("screen factors 1.5;abc")
        << "QT_SCREEN_SCALE_FACTORS=1.5;abc" << 0 << sxga << 1.5 << 96.0 << 1.5 << 96
        << "the entry \"abc\" of QT_SCREEN_SCALE_FACTORS=1.5;abc "
           "is not a usable scale factor";
    // The entry that is no number takes up no place in the list, so 1.5 reaches the first screen
    // although it is written second.
    QTest::newRow("screen factors abc;1.5") << "QT_SCREEN_SCALE_FACTORS=abc;1.5" << 0 << sxga << 1.5
                                            << 96.0 << 1.5 << 96 << "the entry \"abc\" of";
    QTest::newRow("screen factors 0;2") << "QT_SCREEN_SCALE_FACTORS=0;2" << 0 << uhd << 2.0 << 96.0
                                        << 2.0 << 96 << "the entry \"0\" of";
    // The factor of 2 comes from the list alone: 144 dpi would have given 1.5. 2 × 724 = 1448 does
    // not fit 1280, so this row looks for the message about the size and not for the one about the
    // skipped entry.
    QTest::newRow("screen factors 0;2 at 144 dpi")
        << "QT_SCREEN_SCALE_FACTORS=0;2" << 144 << sxga << 2.0 << 96.0 << 1.75 << 96
        << "with QT_SCREEN_SCALE_FACTORS=0;2 the 724 × 308 window does not fit";
}

// The settings Qt 6.4 reads beside the factors and the density: what Qt would apply, and the
// sound scale the plan goes on at where that is not.
void TestStartup::qtPolicies()
{
    QFETCH(QString, variables);
    QFETCH(int, xftDpi);
    QFETCH(QSize, screen);
    QFETCH(double, askedFactor);
    QFETCH(double, askedDpi);
    QFETCH(double, usedFactor);
    QFETCH(int, usedDpi);
    QFETCH(QString, said);
    ScaleSettings settings;
    for (const QString &variable : variables.split(u' ')) {
        // The name ends at the first equals sign and the value is everything after it, so a value
        // may hold semicolons or further equals signs unharmed.
        const QString name = variable.section(u'=', 0, 0);
        const std::string value = variable.section(u'=', 1).toStdString();
        if (name == QLatin1StringView("QT_SCALE_FACTOR_ROUNDING_POLICY")) {
            settings.rounding = value;
        } else if (name == QLatin1StringView("QT_DPI_ADJUSTMENT_POLICY")) {
            settings.dpiAdjustment = value;
        } else if (name == QLatin1StringView("QT_USE_PHYSICAL_DPI")) {
            settings.physicalDpi = value;
        } else if (name == QLatin1StringView("QT_SCREEN_SCALE_FACTORS")) {
            settings.screenFactors = value;
        } else {
            // A name that is not handled here ends the row as a failure. Passed over, a misspelt
            // variable would leave its setting unset and the row would test something else.
            QFAIL(qPrintable(name));
        }
    }
    if (xftDpi > 0) {
        settings.xftDpi = XftDpi{xftDpi, std::to_string(xftDpi)};
    }
    // A monitor of 192 physical dpi where it is the 4K one, else of 96.
    settings.physical =
        PhysicalScreen{screen, screen.width() > 2000 ? QSize(508, 286) : QSize(339, 271)};
    const ScalePlan plan = planScale(settings, screen);
    QCOMPARE(plan.asked.factor, askedFactor);
    QCOMPARE(plan.asked.dpi, askedDpi);
    QCOMPARE(plan.scale.factor, usedFactor);
    QCOMPARE(soundDpi(plan.scale.dpi), usedDpi);
    const QString line = QString::fromStdString(plan.line);
    // A line counts as Replaced even where the scale is kept: for "1.5;abc" both the factor asked
    // for and the one used are 1.5, and only the bad entry is reported.
    QCOMPARE(plan.verdict, said.isEmpty() ? Verdict::AsAsked : Verdict::Replaced);
    // An empty part is contained in any text, so for rows without a message this check says
    // nothing and the verdict above decides.
    QVERIFY2(line.contains(said), qPrintable(line));
}

void TestStartup::monitorScale_data()
{
    QTest::addColumn<int>("dpi"); // Windows' effective dpi of the monitor
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<double>("usedFactor");
    QTest::addColumn<QString>("said");

    // The five percentages all give whole dpi values in integer arithmetic: 125 gives 120, 150
    // gives 144, 175 gives 168. A percentage such as 110 would be cut from 105.6 to 105 and no
    // longer match its factor.
    for (const int percent : {100, 125, 150, 175, 200}) {
        QTest::addRow("%d %%", percent) << percent * 96 / 100 << QSize(2560, 1400)
                                        << Verdict::AsAsked << percent / 100.0 << QString();
    }
    // 2 × 724 = 1448 is wider than 1366, and 1.75 makes it 1267. The row holds the complete line
    // because monitorScale() compares the whole of it, not a part.
    QTest::newRow("200 % on a laptop's 1366 × 728")
        << 192 << QSize(1366, 728) << Verdict::Replaced << 1.75
        << "with the display scale 200 % the 724 × 308 window does not fit the 1366 × 728 screen; "
           "going on at a scale factor of 1.75";
}

// Windows' scales of a monitor, as the window system gives them before Qt starts: Qt is left to
// take the ones at which the window fits, at the layout's 96 dpi for the texts, so that the
// pictures drawn for those ratios are shown; one that does not fit is named as the user set it.
void TestStartup::monitorScale()
{
    QFETCH(int, dpi);
    QFETCH(QSize, screen);
    QFETCH(Verdict, verdict);
    QFETCH(double, usedFactor);
    QFETCH(QString, said);
    ScaleSettings settings;
    // Windows' scale goes in by the same door as Xft.dpi. The text is turned back into a
    // percentage, 192 × 100 / 96 = 200, and the third value replaces the setting's name, so that
    // the message says "the display scale 200 %" and not "Xft.dpi 192".
    settings.xftDpi =
        XftDpi{dpi, QStringLiteral("%1 %").arg(dpi * 100 / 96).toStdString(), "the display scale"};
    const ScalePlan plan = planScale(settings, screen);
    QCOMPARE(plan.verdict, verdict);
    QCOMPARE(plan.scale.factor, usedFactor);
    QCOMPARE(plan.scale.dpi, 96.0);
    QCOMPARE(QString::fromStdString(plan.line), said);
}

// Rows for xftDpi(): the text of the resources, the whole number read from it and the value as
// written. The written form is kept apart since a message quotes it: "192.0" is read as 192 but
// stays "192.0".
void TestStartup::xftDpi_data()
{
    QTest::addColumn<QByteArray>("resources"); // RESOURCE_MANAGER's text
    QTest::addColumn<int>("dpi");              // 0: none
    QTest::addColumn<QString>("given");

    QTest::newRow("an integer") << QByteArray("Xft.dpi:\t192\n") << 192 << "192";
    QTest::newRow("a space is not Qt's tab") << QByteArray("Xft.dpi: 192\n") << 0 << "";
    QTest::newRow("a decimal") << QByteArray("Xft.dpi:\t192.0\n") << 192 << "192.0";
    // Halves go up, not to the even neighbour: 192.5 becomes 193. The 143.5 below would be 144
    // under either rule, so this is the row that tells them apart.
    QTest::newRow("a half rounds up") << QByteArray("Xft.dpi:\t192.5") << 193 << "192.5";
    QTest::newRow("a half below") << QByteArray("Xft.dpi:\t143.5") << 144 << "143.5";
    // Read as octal, 0200 would be 128. The 200 expected here shows that the leading zero carries
    // no meaning.
    QTest::newRow("leading zeros are decimal") << QByteArray("Xft.dpi:\t0200\n") << 200 << "0200";
    QTest::newRow("hex is no number") << QByteArray("Xft.dpi:\t0xc0\n") << 0 << "";
    QTest::newRow("an exponent") << QByteArray("Xft.dpi:\t1e2\n") << 100 << "1e2";
    QTest::newRow("huge") << QByteArray("Xft.dpi:\t1e9\n") << 1000000000 << "1e9";
    // 99999999999 is above 2147483647, the largest int, and counts as no density instead of
    // wrapping round to some other number.
    QTest::newRow("beyond int") << QByteArray("Xft.dpi:\t99999999999\n") << 0 << "";
    QTest::newRow("negative") << QByteArray("Xft.dpi:\t-96\n") << 0 << "";
    // 0.4 rounds to 0, and a density of 0 is treated as none given.
    QTest::newRow("below a half") << QByteArray("Xft.dpi:\t0.4\n") << 0 << "";
    QTest::newRow("spaces around") << QByteArray("Xft.dpi:\t 192 \n") << 192 << "192";
    QTest::newRow("CRLF") << QByteArray("Xft.dpi:\t192\r\nXft.antialias:\t1\r\n") << 192 << "192";
    QTest::newRow("two lines: the last wins")
        << QByteArray("Xft.dpi:\t96\nXft.dpi:\t192\n") << 192 << "192";
    QTest::newRow("a last line of no number is passed over")
        << QByteArray("Xft.dpi:\t144\nXft.dpi:\tabc\n") << 144 << "144";
    // Unlike the row before, a negative value is a number. It replaces the earlier 144 and is then
    // unusable itself, so nothing is left, whereas "abc" leaves the earlier line in force.
    QTest::newRow("a last negative line takes it away")
        << QByteArray("Xft.dpi:\t144\nXft.dpi:\t-5\n") << 0 << "";
    QTest::newRow("other Xft lines before it")
        << QByteArray("Xft.antialias:\t1\nXft.hinting:\t1\nXft.hintstyle:\thintslight\n"
                      "Xft.rgba:\trgb\nXft.dpi:\t144\n")
        << 144 << "144";
    QTest::newRow("a name that only begins alike")
        << QByteArray("Xft.dpix:\t144\n*Xft.dpi:\t144\n") << 0 << "";
    // 16000 lines of 22 bytes are 352000 bytes, with the one that counts at the very end. A reader
    // that stopped after a first portion of the text would miss it.
    QTest::newRow("after 350 KB of other resources")
        << QByteArray(QByteArray("Other.resource:\tvalue\n").repeated(16000) + "Xft.dpi:\t192\n")
        << 192 << "192";
    QTest::newRow("nothing") << QByteArray() << 0 << "";
}

// Xft.dpi from the resources, line by line as Qt's xcb platform reads it.
void TestStartup::xftDpi()
{
    QFETCH(QByteArray, resources);
    QFETCH(int, dpi);
    QFETCH(QString, given);
    const std::optional<XftDpi> read = xftDpiOf(resources);
    // No result is shown as 0 and an empty text, the way the rows write it. QString compares a
    // null and an empty text as equal, so the two checks agree for such rows.
    QCOMPARE(read ? read->dpi : 0, dpi);
    QCOMPARE(read ? QString::fromStdString(read->given) : QString(), given);
}

// Rows for openingMonitor(), on an X screen of 3200 × 1080 that the monitors left and right span
// together. Two answers are expected: the area the program opens on, cut to the screen, and the
// monitor Qt would take, uncut.
void TestStartup::openingMonitor_data()
{
    QTest::addColumn<QList<QRect>>("monitors");
    QTest::addColumn<int>("primary");   // index, -1 for none
    QTest::addColumn<QRect>("opening"); // null for none
    QTest::addColumn<QRect>("qts");     // the one Qt opens the window on, wherever it lies

    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    QTest::newRow("the first, without a primary")
        << QList<QRect>{left, right} << -1 << left << left;
    QTest::newRow("the primary one") << QList<QRect>{left, right} << 1 << right << right;
    QTest::newRow("a primary off the screen: the first on it")
        << QList<QRect>{left, QRect(5000, 0, 800, 600)} << 1 << left << QRect(5000, 0, 800, 600);
    QTest::newRow("the first off the screen") << QList<QRect>{QRect(-3000, 0, 800, 600), right}
                                              << -1 << right << QRect(-3000, 0, 800, 600);
    // The monitor starts at (2400, 500), so 3200 - 2400 = 800 columns and 1080 - 500 = 580 rows of
    // it lie on the screen. The answer for Qt's choice keeps the full size.
    QTest::newRow("partly off the screen: the part on it")
        << QList<QRect>{QRect(2400, 500, 1920, 1080)} << -1 << QRect(2400, 500, 800, 580)
        << QRect(2400, 500, 1920, 1080);
    // The screen's columns run from 0 to 3199, so a monitor that begins at 3200 only touches its
    // edge and has no pixel on it.
    QTest::newRow("none on the screen")
        << QList<QRect>{QRect(3200, 0, 100, 100)} << -1 << QRect() << QRect(3200, 0, 100, 100);
    QTest::newRow("no monitors") << QList<QRect>{} << -1 << QRect() << QRect();
}

// The monitor the window opens on, and only its part on the X screen (3200 × 1080 here); and
// the one Qt takes, which the program refuses to open on where none of it is on the screen.
void TestStartup::openingMonitor()
{
    QFETCH(QList<QRect>, monitors);
    QFETCH(int, primary);
    QFETCH(QRect, opening);
    QFETCH(QRect, qts);
    QList<Monitor> listed;
    for (const QRect &area : monitors) {
        // The size of the list before the append is the index of the monitor being added, so the
        // flag falls on the one the row names. With -1 no index matches and no monitor is primary.
        listed.append({area, int(listed.size()) == primary, QSize(300, 200)});
    }
    // The qualified name is needed: inside this class the plain one finds the test slot, which
    // takes no arguments, and not the function under test.
    const std::optional<Monitor> chosen =
        dormivista::openingMonitor(QRect(0, 0, 3200, 1080), listed);
    QCOMPARE(chosen ? chosen->area : QRect(), opening);
    const std::optional<Monitor> taken = qtsMonitor(listed);
    QCOMPARE(taken ? taken->area : QRect(), qts);
}

void TestStartup::availableArea_data()
{
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<QRect>("workArea"); // null for none published
    QTest::addColumn<QSize>("available");

    const QRect sxga(0, 0, 1280, 1024);
    QTest::newRow("no work area") << sxga << QRect() << QSize(1280, 1024);
    QTest::newRow("a panel at the bottom") << sxga << QRect(0, 0, 1280, 984) << QSize(1280, 984);
    // The work area spans both monitors, and only its overlap with this one counts: 1920 columns
    // wide, and from row 30 down to 1080, which leaves 1050.
    QTest::newRow("a work area over two monitors")
        << QRect(1280, 0, 1920, 1080) << QRect(0, 30, 3200, 1050) << QSize(1920, 1050);
    // Without any overlap the work area says nothing about this monitor, so the whole of it is
    // taken and not an empty rectangle.
    QTest::newRow("a work area elsewhere") << sxga << QRect(5000, 0, 10, 10) << QSize(1280, 1024);
}

// The part of the monitor windows may take.
void TestStartup::availableArea()
{
    QFETCH(QRect, monitor);
    QFETCH(QRect, workArea);
    QFETCH(QSize, available);
    const std::optional<QRect> published =
        workArea.isNull() ? std::nullopt : std::optional(workArea);
    QCOMPARE(dormivista::availableArea(monitor, published).size(), available);
}

// Rows for qtMessages(), one of Qt's texts each. The columns keep apart what a text can tell: that
// the platform does not exist, which ones do, or why one failed. Texts of the first two kinds must
// leave the cause empty, or a general sentence of Qt's would be shown as the reason.
void TestStartup::qtMessages_data()
{
    QTest::addColumn<QString>("message"); // as Qt 6.4 writes it
    QTest::addColumn<bool>("noSuchPlatform");
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("runtimeNote");

    QTest::newRow("no such plugin")
        << "Could not find the Qt platform plugin \"bogus\" in \"\"" << true << ""
        << "" << false;
    QTest::newRow("the fatal message")
        << "This application failed to start because no Qt platform plugin could be "
           "initialized. Reinstalling the application may fix this problem.\n\nAvailable "
           "platform plugins are: minimal, offscreen, xcb.\n"
        << false << "minimal, offscreen, xcb"
        << "" << false;
    QTest::newRow("a plugin that does not load")
        << "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."
        << false << ""
        << "" << false;
    // Only the first line of a message becomes the cause, because the program's own report has to
    // stay on one line.
    QTest::newRow("a plugin's own words") << "Could not find DRM device!\nmore" << false << ""
                                          << "Could not find DRM device!" << false;
    // The same text is recognised as the note about the runtime folder and is also kept as a
    // cause: the two functions judge it independently of each other.
    QTest::newRow("no runtime folder")
        << "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-user'" << false
        << ""
        << "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-user'" << true;
}

// Each of Qt's texts the start reads to learn what failed.
void TestStartup::qtMessages()
{
    QFETCH(QString, message);
    QFETCH(bool, noSuchPlatform);
    QFETCH(QString, available);
    QFETCH(QString, cause);
    QFETCH(bool, runtimeNote);
    const PlatformMessages read = readPlatformMessages({message});
    QCOMPARE(read.noSuchPlatform, noSuchPlatform);
    QCOMPARE(read.available, available);
    QCOMPARE(read.cause, cause);
    QCOMPARE(isRuntimeFolderNote(QtWarningMsg, message), runtimeNote);
}

void TestStartup::platforms_data()
{
    QTest::addColumn<Host>("host");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("shows"); // 1 yes, 0 no, -1 left to Qt

    QTest::newRow("xcb") << Host::Linux << "xcb" << 1;
    QTest::newRow("xcb with options") << Host::Linux << "xcb:nomitshm" << 1;
    QTest::newRow("wayland") << Host::Linux << "wayland" << 1;
    QTest::newRow("wayland-egl") << Host::Linux << "wayland-egl" << 1;
    QTest::newRow("windows on Linux") << Host::Linux << "windows" << 0;
    QTest::newRow("direct2d on Linux") << Host::Linux << "direct2d" << 0;
    QTest::newRow("windows") << Host::Windows << "windows" << 1;
    QTest::newRow("windows with options")
        << Host::Windows << "windows:fontengine=freetype,dpiawareness=2" << 1;
    QTest::newRow("direct2d") << Host::Windows << "direct2d" << 1;
    QTest::newRow("xcb on Windows") << Host::Windows << "xcb" << 0;
    QTest::newRow("wayland on Windows") << Host::Windows << "wayland" << 0;
    // Platforms that are known but do not count as a window on the machine's display. They are
    // refused on either host, which is a firm 0 and not the -1 of an unknown name, and options
    // after a colon change nothing.
    for (const char *elsewhere : {"offscreen", "minimal", "vnc", "linuxfb", "eglfs", "minimalegl",
                                  "vkkhrdisplay", "offscreen:size=100x100"}) {
        QTest::addRow("%s", elsewhere) << Host::Linux << elsewhere << 0;
        QTest::addRow("%s on Windows", elsewhere) << Host::Windows << elsewhere << 0;
    }
    // An unknown name is neither accepted nor refused here. It is left for Qt to try, and Qt's
    // messages then say that there is no such platform.
    QTest::newRow("bogus") << Host::Linux << "bogus" << -1;
    QTest::newRow("bogus on Windows") << Host::Windows << "bogus" << -1;
}

// Only the platforms that show a window on the machine's display run the exercise, and the
// system's own is never refused: the host the tests run on takes its own platform.
void TestStartup::platforms()
{
    QFETCH(Host, host);
    QFETCH(QString, platform);
    QFETCH(int, shows);
    const std::optional<bool> answer = showsWindowOn(host, platform.toStdString());
    // Folds the three possible answers into one number for the table: 1 and 0 for yes and no, -1
    // where there is no answer.
    QCOMPARE(answer ? int(*answer) : -1, shows);
    if (host == thisHost()) {
        QCOMPARE(showsWindowHere(platform.toStdString()), answer);
    }
}

// The build knows the system it runs on: Windows' own platform is its default there.
void TestStartup::thisSystem()
{
    // QSysInfo gives an answer that does not come from the program's own code, so the host the
    // program believes in is compared with an outside source.
    const bool windows = QSysInfo::productType() == QLatin1StringView("windows");
    QCOMPARE(thisHost(), windows ? Host::Windows : Host::Linux);
    QCOMPARE(nativePlatform(thisHost()), std::string(windows ? "windows" : "xcb"));
    QCOMPARE(showsWindowHere(nativePlatform(thisHost())), std::optional<bool>(true));
}

void TestStartup::depthLine()
{
    const QString line = QString::fromStdString(colourDepthLine(8));
    QCOMPARE(line, QStringLiteral("the screen's colour depth of 8 bits per pixel is too low: the "
                                  "pictures need at least 15 bits per pixel"));
}

// Rows for failure(): what was asked for, what the session offers and what Qt said, with the
// complete line expected. An empty platform means that nobody asked for one, so the host's own is
// meant.
void TestStartup::failure_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QStringList>("messages"); // Qt's, the fatal one last
    QTest::addColumn<QString>("line");
    QTest::addColumn<Host>("host");

    const QString noPlugin = QStringLiteral(
        "This application failed to start because no Qt platform plugin could be initialized. "
        "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
        "minimal, offscreen, xcb.\n");
    QTest::newRow("no display") << QString() << QString() << false << QStringList{noPlugin}
                                << "no display to open the window on (DISPLAY is not set)"
                                << Host::Linux;
    QTest::newRow("a display that does not answer")
        << QString() << ":97" << false
        << QStringList{"could not connect to display :97",
                       "Could not load the Qt platform plugin \"xcb\" in \"\" even though it "
                       "was found.",
                       noPlugin}
        << "cannot open the window on display :97 (DISPLAY)" << Host::Linux;
    QTest::newRow("a Wayland session without XWayland")
        << QString() << QString() << true << QStringList{noPlugin}
        << "this Wayland session has no X server (DISPLAY is not set): the window needs "
           "XWayland to stay above the others"
        << Host::Linux;
    // The platforms listed in the expected line come out of Qt's fatal message. The line can
    // therefore be complete only if that message is among those handed in.
    QTest::newRow("a platform that does not exist")
        << "bogus"
        << ":0" << false
        << QStringList{"Could not find the Qt platform plugin \"bogus\" in \"\"", noPlugin}
        << "there is no Qt platform \"bogus\" (QT_QPA_PLATFORM); the platforms are minimal, "
           "offscreen, xcb"
        << Host::Linux;
    // The missing variable is something the user can act on, so it is named in place of Qt's own
    // "Failed to create wayland connection".
    QTest::newRow("wayland on an X session")
        << "wayland"
        << ":0" << false << QStringList{"Failed to create wayland connection", noPlugin}
        << "the Qt platform \"wayland\" (QT_QPA_PLATFORM) cannot start: WAYLAND_DISPLAY is not set"
        << Host::Linux;
    QTest::newRow("a platform that fails in its own words")
        << "eglfs"
        << ":0" << false << QStringList{"Could not find DRM device!"}
        << "the Qt platform \"eglfs\" (QT_QPA_PLATFORM) cannot start: Could not find DRM device!"
        << Host::Linux;
    // The options after the colon do not matter to the report: "xcb:nomitshm" is handled as xcb,
    // and its failure is put down to the display.
    QTest::newRow("xcb asked for, with options")
        << "xcb:nomitshm"
        << ":97" << false << QStringList{noPlugin}
        << "cannot open the window on display :97 (DISPLAY)" << Host::Linux;
    QTest::newRow("Windows' own platform in its own words")
        << QString() << QString() << false
        << QStringList{"Failed to create the window class", noPlugin}
        << "the Qt platform \"windows\" cannot start: Failed to create the window class"
        << Host::Windows;
    // Qt's fatal message is a general one and does not count as a cause, so the line ends without
    // a colon and without a reason.
    QTest::newRow("Windows' own platform without a word")
        << QString() << QString() << false << QStringList{noPlugin}
        << "the Qt platform \"windows\" cannot start" << Host::Windows;
    QTest::newRow("Windows' own platform asked for")
        << "windows" << QString() << false << QStringList{"Failed to create the window class"}
        << "the Qt platform \"windows\" (QT_QPA_PLATFORM) cannot start: Failed to create the "
           "window class"
        << Host::Windows;
    QTest::newRow("xcb on Windows")
        << "xcb" << QString() << false
        << QStringList{"Could not find the Qt platform plugin \"xcb\" in \"\"", noPlugin}
        << "there is no Qt platform \"xcb\" (QT_QPA_PLATFORM); the platforms are minimal, "
           "offscreen, xcb"
        << Host::Windows;
}

// The line names what failed: the platform asked for, the display given, or what is missing.
void TestStartup::failure()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(bool, wayland);
    QFETCH(QStringList, messages);
    QFETCH(QString, line);
    QFETCH(Host, host);
    PlatformFacts facts;
    facts.host = host;
    facts.platform = platform.toStdString();
    // The source is filled in for every row, also where no platform was asked for. The expected
    // lines then show that it is mentioned only together with a platform the user gave.
    facts.platformSource = "QT_QPA_PLATFORM";
    facts.display = display.toStdString();
    facts.displaySource = "DISPLAY";
    facts.waylandSession = wayland;
    QCOMPARE(QString::fromStdString(startFailure(facts, messages)), line);
}

void TestStartup::outOfMemory_data()
{
    // The word is passed on to the child's command line and picks the branch in runChild(), so the
    // two must be spelled alike.
    QTest::addColumn<QString>("failure"); // what the child does once it watches for memory
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    const QByteArray line = "dormivista: out of memory\n";
    QTest::newRow("operator new fails, under a catch-all") << "new" << 1 << line;
    QTest::newRow("Qt's container throws, and nobody catches it") << "qt" << 1 << line;
    QTest::newRow("bad_alloc thrown from the event loop") << "loop" << 1 << line;
}

// In a child process, as the program meets it: the one line and exit code 1, nothing else. An
// exception of another kind is left to the runtime, which aborts (the child's "other" run).
void TestStartup::outOfMemory()
{
    QFETCH(QString, failure);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    // AddressSanitizer's operator new reports a failed allocation and ends the process itself,
    // before any handler; its malloc may give back null as the C library's does.
    if (qEnvironmentVariableIsSet("ASAN_OPTIONS") && failure == QLatin1StringView("new")) {
        QSKIP("the sanitizer build's operator new calls no new handler");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The option is added behind those already set, with the colon that separates them, so the
    // settings of the test run stay in force in the child.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":allocator_may_return_null=1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // The test starts its own executable again. main() sees "--child" and goes to runChild()
    // without running a test, so the child cannot start children of its own.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), failure});
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    // The exit code has a meaning only after a normal end, so the kind of end is checked first.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), exitCode);
    // The sanitizer build's allocator says in a line of its own ("==pid==WARNING: …") that it
    // gave back nothing; that line is the run-time's, not the program's.
    QByteArrayList said = child.readAllStandardError().split('\n');
    // Dropping whole lines and joining the rest with the same separator keeps the remaining text
    // byte for byte. The final newline survives as the empty last piece, so the comparison below
    // covers it too.
    said.removeIf([](const QByteArray &line) { return line.startsWith("=="); });
    QCOMPARE(said.join('\n'), err);

    // The counterpart to the rows: "other" matches no branch of runChild() and ends in its
    // std::runtime_error. A handler that blamed every uncaught exception on memory would pass the
    // rows and fail here.
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QStringLiteral("other")});
    QVERIFY(other.waitForFinished(60000));
    // Aborted: by SIGABRT on Linux; Windows' C runtime ends an aborted program with code 3.
    QVERIFY2(
        other.exitStatus() == QProcess::CrashExit || other.exitCode() == 3,
        qPrintable(
            QStringLiteral("the other exception ended the child with %1").arg(other.exitCode())));
    QVERIFY(!other.readAllStandardError().contains("out of memory"));
}

namespace {

// The child's failures, each after watchForMemory() as the program's start calls it.
int runChild(int argc, char **argv, const char *failure)
{
    // The watch has to be set before any failure is provoked. Only then does the child meet it as
    // the program does.
    watchForMemory();
    if (std::strcmp(failure, "new") == 0) {
        // Even where a library swallows every exception, the failure ends the program. The
        // operator is called as a function: a new-expression whose memory is never used may be
        // left out by the compiler (Clang does).
        try {
            // Half of the largest signed size, on a 64-bit system about 4.6 × 10^18 bytes: a valid
            // request in form, but more than any address space can supply, so it fails whatever
            // memory the machine has.
            void *huge =
                ::operator new(std::size_t(std::numeric_limits<std::ptrdiff_t>::max() / 2));
            ::operator delete(huge);
            return 0;
        } catch (...) {
            // A return of 0 means that the exception got as far as the catch-all. The parent
            // expects 1, so the test passes only if the process ends inside the allocation, before
            // anything is thrown to here.
            return 0;
        }
    }
    if (std::strcmp(failure, "qt") == 0) {
        // Nothing catches what this constructor throws, so the exception leaves main() and the
        // program's handler for that case has to write the line. The return below is reached only
        // if the memory was really given.
        QByteArray huge(std::numeric_limits<qsizetype>::max() / 2, 'x');
        return int(huge.size());
    }
    if (std::strcmp(failure, "loop") == 0) {
        QCoreApplication application(argc, argv);
        // The timer of zero milliseconds fires once exec() runs, so the exception starts inside a
        // callback and has to pass through Qt's event loop, which the other two branches do not
        // involve.
        QTimer::singleShot(0, [] { throw std::bad_alloc(); });
        return QCoreApplication::exec();
    }
    throw std::runtime_error("not a memory failure");
}

} // namespace

int main(int argc, char **argv)
{
    // This comes before the application object and the tests, so the child is a bare process until
    // runChild() sets it up. Any other arguments fall through to Qt Test, which reads its own
    // options from them.
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        return runChild(argc, argv, argv[2]);
    }
    QCoreApplication application(argc, argv);
    TestStartup test;
    // qExec() gives back the number of failed tests, so the exit status is 0 only if none failed.
    return QTest::qExec(&test, argc, argv);
}
namespace {

// The variables, written as "NAME=value", or "-NAME" where one is unset.
QByteArrayList writtenAs(const QList<EnvironmentWrite> &writes)
{
    QByteArrayList lines;
    for (const EnvironmentWrite &write : writes) {
        // A variable to be removed has no value at all, which is not the same as an empty one: the
        // first is written "-NAME", the second "NAME=". Comparing these texts therefore checks
        // name, value and kind of write at once.
        lines << (write.value ? write.name + '=' + *write.value : '-' + write.name);
    }
    return lines;
}

// The variables a scale plan removes, in the order of the writes. As qtPolicies_data() shows, each
// of them can change the factor or the dpi, so one left from the user's environment could alter a
// plan that is already worked out.
const QByteArrayList kScaleUnset = {"-QT_SCREEN_SCALE_FACTORS", "-QT_USE_PHYSICAL_DPI",
                                    "-QT_SCALE_FACTOR_ROUNDING_POLICY",
                                    "-QT_DPI_ADJUSTMENT_POLICY"};

} // namespace

void TestStartup::environmentForQt_data()
{
    QTest::addColumn<QtEnvironment>("handed");
    QTest::addColumn<QByteArrayList>("written");
    // With no member given there is nothing to write. An empty list matters here: the user's own
    // settings are left alone unless start-up has something to replace.
    QTest::newRow("nothing to hand") << QtEnvironment{} << QByteArrayList{};
    QTest::newRow("xcb in a Wayland session")
        << QtEnvironment{.platform = QByteArray("xcb")} << QByteArrayList{"QT_QPA_PLATFORM=xcb"};
    QTest::newRow("Windows' own with FreeType")
        << QtEnvironment{.platform = QByteArray("windows:fontengine=freetype")}
        << QByteArrayList{"QT_QPA_PLATFORM=windows:fontengine=freetype"};
    QTest::newRow("a runtime folder")
        << QtEnvironment{.runtimeFolder = QByteArray("/tmp/dormivista-runtime-AbC123")}
        << QByteArrayList{"XDG_RUNTIME_DIR=/tmp/dormivista-runtime-AbC123"};
    // A scale brings seven writes, three that set a variable and four that remove one.
    // QT_ENABLE_HIGHDPI_SCALING=0 goes along with the factor, because the density is already part
    // of the plan and must not be applied a second time.
    QTest::newRow("a plan of 1.75 at 168 dpi")
        << QtEnvironment{.scale = Scale{1.75, 168}}
        << (QByteArrayList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR=1.75",
                           "QT_FONT_DPI=168"} +
            kScaleUnset);
    // 4 / 3 is written as 1.33333, with six significant digits, and 127.6 is rounded up to 128
    // since the dpi is written as a whole number.
    QTest::newRow("a factor to six digits, a dpi rounded")
        << QtEnvironment{.scale = Scale{4.0 / 3.0, 127.6}}
        << (QByteArrayList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR=1.33333",
                           "QT_FONT_DPI=128"} +
            kScaleUnset);
    QTest::newRow("all three, in that order")
        << QtEnvironment{QByteArray("xcb"), QByteArray("/run/user/1000"), Scale{1.25, 120}}
        << (QByteArrayList{"QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=/run/user/1000",
                           "QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR=1.25",
                           "QT_FONT_DPI=120"} +
            kScaleUnset);
}

// What start-up hands Qt for a plan, as the one function that writes it takes it.
void TestStartup::environmentForQt()
{
    QFETCH(QtEnvironment, handed);
    QFETCH(QByteArrayList, written);
    QCOMPARE(writtenAs(environmentWrites(handed)), written);
}

// The writes reach the process's environment: set where a value is given, gone where not,
// and a variable not handed left as it was.
void TestStartup::handedToQt()
{
    // Two variables are set beforehand to show both sides of the call: the first belongs to those
    // a scale removes, the second is not part of what is handed over and has to keep its value.
    qputenv("QT_USE_PHYSICAL_DPI", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    handToQt({.scale = Scale{1.5, 144}});
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.5"));
    QCOMPARE(qgetenv("QT_FONT_DPI"), QByteArray("144"));
    QCOMPARE(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), QByteArray("0"));
    QVERIFY(!qEnvironmentVariableIsSet("QT_USE_PHYSICAL_DPI"));
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    // Takes back what the test left in the process's environment. QT_USE_PHYSICAL_DPI is not in
    // the list because the call itself has removed it, as checked above.
    for (const char *name :
         {"QT_SCALE_FACTOR", "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING", "QT_QPA_PLATFORM"}) {
        qunsetenv(name);
    }
}

#include "tst_startup.moc"
