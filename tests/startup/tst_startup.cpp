// The decisions of the program's start, each a pure function: what of the command line reaches
// Qt, which scale the window is drawn at, and what the one line says when no platform starts.

#include "commandline.h"
#include "screencheck.h"
#include "startup.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace dormivista;

namespace {

using Request = CommandLine::Request;
using Verdict = ScaleChoice::Verdict;

QStringList toList(const std::vector<std::string> &strings)
{
    QStringList list;
    for (const std::string &s : strings) {
        list << QString::fromStdString(s);
    }
    return list;
}

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(Verdict)

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void helpAndVersion();
    void scale_data();
    void scale();
    void failure_data();
    void failure();
};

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
        QTest::addRow("ignored: %s", qPrintable(qtOption.join(QLatin1Char(' '))))
            << qtOption << Request::Run << none;
    }
    QTest::newRow("nothing") << none << Request::Run << none;
    QTest::newRow("an operand") << QStringList{"file.txt"} << Request::Run << none;
    QTest::newRow("-display") << QStringList{"-display", ":7"} << Request::Run
                              << QStringList{"-display", ":7"};
    QTest::newRow("--display") << QStringList{"--display", ":7"} << Request::Run
                               << QStringList{"-display", ":7"};
    QTest::newRow("-platform with options")
        << QStringList{"-platform", "xcb:nomitshm"} << Request::Run
        << QStringList{"-platform", "xcb:nomitshm"};
    QTest::newRow("both, among others")
        << QStringList{"-reverse", "-display", ":7", "-style", "fusion", "--platform", "offscreen"}
        << Request::Run << QStringList{"-platform", "offscreen", "-display", ":7"};
    QTest::newRow("the last of each") << QStringList{"-display", ":1", "-display", ":2"}
                                      << Request::Run << QStringList{"-display", ":2"};
    QTest::newRow("-display without its value") << QStringList{"-display"} << Request::Run << none;
    QTest::newRow("a value that looks like an option")
        << QStringList{"-display", "--help"} << Request::Run << QStringList{"-display", "--help"};
    QTest::newRow("--help") << QStringList{"--help"} << Request::Help << none;
    QTest::newRow("-h among others") << QStringList{"-reverse", "-h"} << Request::Help << none;
    QTest::newRow("--version") << QStringList{"--version"} << Request::Version << none;
    QTest::newRow("the first answer wins")
        << QStringList{"--version", "--help"} << Request::Version << none;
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
    std::vector<std::string> storage{"/usr/bin/dormivista"};
    for (const QString &argument : arguments) {
        storage.push_back(argument.toStdString());
    }
    std::vector<const char *> argv;
    for (const std::string &s : storage) {
        argv.push_back(s.c_str());
    }
    argv.push_back(nullptr);

    const CommandLine line = readCommandLine(int(storage.size()), argv.data());
    QCOMPARE(line.request, request);
    qtArguments.prepend(QStringLiteral("/usr/bin/dormivista"));
    QCOMPARE(toList(line.qtArguments), qtArguments);
}

void TestStartup::helpAndVersion()
{
    const QString help = QString::fromStdString(helpText("dormivista"));
    QVERIFY(help.startsWith(QStringLiteral("Usage: dormivista ")));
    for (const char *option : {"-display", "-platform", "--help", "--version"}) {
        QVERIFY2(help.contains(QLatin1StringView(option)), option);
    }
    QVERIFY(help.endsWith(QLatin1Char('\n')));
    QCOMPARE(QString::fromStdString(versionText("1.2.3")), QStringLiteral("dormivista 1.2.3\n"));
}

void TestStartup::scale_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<double>("usedFactor");
    QTest::addColumn<int>("usedDpi");

    const QSize sxga(1280, 1024);
    QTest::newRow("96 dpi") << 1.0 << 96.0 << sxga << Verdict::Sound << 1.0 << 96;
    QTest::newRow("144 dpi") << 1.5 << 96.0 << sxga << Verdict::Sound << 1.5 << 96;
    QTest::newRow("a fraction that fits") << 1.1 << 96.0 << sxga << Verdict::Sound << 1.1 << 96;
    QTest::newRow("192 dpi on a 4K screen")
        << 2.0 << 96.0 << QSize(3840, 2160) << Verdict::Sound << 2.0 << 96;
    QTest::newRow("the smallest readable")
        << kMinScaleFactor << 96.0 << sxga << Verdict::Sound << kMinScaleFactor << 96;
    QTest::newRow("exactly the screen's width")
        << 2.0 << 96.0 << QSize(1448, 616) << Verdict::Sound << 2.0 << 96;
    QTest::newRow("dpi at the low bound") << 1.0 << 72.0 << sxga << Verdict::Sound << 1.0 << 72;
    QTest::newRow("dpi at the high bound") << 1.0 << 192.0 << sxga << Verdict::Sound << 1.0 << 192;

    QTest::newRow("-1") << -1.0 << 96.0 << sxga << Verdict::Replaced << 1.0 << 96;
    QTest::newRow("0") << 0.0 << 96.0 << sxga << Verdict::Replaced << 1.0 << 96;
    QTest::newRow("not a number") << kNan << 96.0 << sxga << Verdict::Replaced << 1.0 << 96;
    QTest::newRow("infinite") << kInf << 96.0 << sxga << Verdict::Replaced << 1.0 << 96;
    QTest::newRow("1000") << 1000.0 << 96.0 << sxga << Verdict::Replaced << 1.75 << 96;
    QTest::newRow("QT_FONT_DPI=10000")
        << 10000 / 96.0 << 96.0 << sxga << Verdict::Replaced << 1.75 << 96;
    QTest::newRow("192 dpi on a small screen")
        << 2.0 << 96.0 << sxga << Verdict::Replaced << 1.75 << 96;
    QTest::newRow("too high for the height")
        << 3.0 << 96.0 << QSize(3000, 700) << Verdict::Replaced << 2.25 << 96;
    QTest::newRow("0.01") << 0.01 << 96.0 << sxga << Verdict::Replaced << kMinScaleFactor << 96;
    QTest::newRow("-1 on a small screen")
        << -1.0 << 96.0 << QSize(640, 480) << Verdict::Replaced << 0.75 << 96;
    QTest::newRow("1 on a small screen")
        << 1.0 << 96.0 << QSize(640, 480) << Verdict::Replaced << 0.75 << 96;
    QTest::newRow("Xft.dpi 1") << 1.0 << 1.0 << sxga << Verdict::Replaced << 1.0 << 72;
    QTest::newRow("dpi 0") << 1.0 << 0.0 << sxga << Verdict::Replaced << 1.0 << 72;
    QTest::newRow("dpi not a number") << 1.0 << kNan << sxga << Verdict::Replaced << 1.0 << 96;
    QTest::newRow("dpi 10000") << 1.0 << 10000.0 << sxga << Verdict::Replaced << 1.0 << 192;
    QTest::newRow("both wrong") << 1000.0 << 1.0 << sxga << Verdict::Replaced << 1.75 << 72;

    QTest::newRow("a screen too small")
        << 1.0 << 96.0 << QSize(320, 240) << Verdict::Impossible << 0.0 << 0;
    QTest::newRow("no screen") << 1.0 << 96.0 << QSize(0, 0) << Verdict::Impossible << 0.0 << 0;
}

// A scale is kept where the window fits and its texts can be read; elsewhere the nearest sound
// one replaces it, and the reason is given; where none fits, there is no window.
void TestStartup::scale()
{
    QFETCH(double, factor);
    QFETCH(double, dpi);
    QFETCH(QSize, screen);
    QFETCH(Verdict, verdict);
    QFETCH(double, usedFactor);
    QFETCH(int, usedDpi);

    const ScaleChoice choice = chooseScale({factor, dpi}, screen);
    QCOMPARE(choice.verdict, verdict);
    QCOMPARE(choice.reason.isEmpty(), verdict == Verdict::Sound);
    QVERIFY2(!choice.reason.contains(QLatin1Char('\n')), qPrintable(choice.reason));
    if (verdict == Verdict::Impossible) {
        QVERIFY2(choice.reason.contains(
                     QStringLiteral("%1 × %2").arg(screen.width()).arg(screen.height())),
                 qPrintable(choice.reason));
        return;
    }
    QCOMPARE(choice.scale.factor, usedFactor);
    QCOMPARE(soundDpi(choice.scale.dpi), usedDpi);
    // The window that results fits the screen.
    QVERIFY(724 * choice.scale.factor <= screen.width());
    QVERIFY(308 * choice.scale.factor <= screen.height());
}

void TestStartup::failure_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QStringList>("messages"); // Qt's, the fatal one last
    QTest::addColumn<QString>("line");

    const QString noPlugin = QStringLiteral(
        "This application failed to start because no Qt platform plugin could be initialized. "
        "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
        "minimal, offscreen, xcb.\n");
    QTest::newRow("no display") << QString() << QString() << false << QStringList{noPlugin}
                                << "no display to open the window on (DISPLAY is not set)";
    QTest::newRow("a display that does not answer")
        << QString() << ":97" << false
        << QStringList{"could not connect to display :97",
                       "Could not load the Qt platform plugin \"xcb\" in \"\" even though it "
                       "was found.",
                       noPlugin}
        << "cannot open the window on display :97 (DISPLAY)";
    QTest::newRow("a Wayland session without XWayland")
        << QString() << QString() << true << QStringList{noPlugin}
        << "this Wayland session has no X server (DISPLAY is not set): the window needs "
           "XWayland to stay above the others";
    QTest::newRow("a platform that does not exist")
        << "bogus"
        << ":0" << false
        << QStringList{"Could not find the Qt platform plugin \"bogus\" in \"\"", noPlugin}
        << "there is no Qt platform \"bogus\" (QT_QPA_PLATFORM); the platforms are minimal, "
           "offscreen, xcb";
    QTest::newRow("wayland on an X session")
        << "wayland"
        << ":0" << false << QStringList{"Failed to create wayland connection", noPlugin}
        << "the Qt platform \"wayland\" (QT_QPA_PLATFORM) cannot start: WAYLAND_DISPLAY is not set";
    QTest::newRow("a platform that fails in its own words")
        << "eglfs"
        << ":0" << false << QStringList{"Could not find DRM device!"}
        << "the Qt platform \"eglfs\" (QT_QPA_PLATFORM) cannot start: Could not find DRM device!";
    QTest::newRow("xcb asked for, with options")
        << "xcb:nomitshm"
        << ":97" << false << QStringList{noPlugin}
        << "cannot open the window on display :97 (DISPLAY)";
}

// The line names what failed: the platform asked for, the display given, or what is missing.
void TestStartup::failure()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(bool, wayland);
    QFETCH(QStringList, messages);
    QFETCH(QString, line);
    PlatformFacts facts;
    facts.platform = platform.toStdString();
    facts.platformSource = "QT_QPA_PLATFORM";
    facts.display = display.toStdString();
    facts.displaySource = "DISPLAY";
    facts.waylandSession = wayland;
    QCOMPARE(QString::fromStdString(startFailure(facts, messages)), line);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
