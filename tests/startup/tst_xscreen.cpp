// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's reading of the X server before Qt starts, against what the running Qt takes
// from the same server: for each resource list and work area set on the display in DISPLAY
// (a private Xvfb, tests/startup/xscreen.sh), the plan's scale as Qt would apply it equals the
// device pixel ratio and the logical dpi of a Qt application started there, and the plan's
// available area equals the application's, in device pixels.
//
// Run with --probe, the program is that application: it prints its screen's figures.

#include "screencheck.h"
#include "xcbhelpers.h"
#include "xscreenfacts.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace dormivista;

namespace {

// Sets the property on the root window, or deletes it where `value` is null.
bool setRootProperty(const char *name, xcb_atom_t type, int format, const QByteArray &value)
{
    // A null display name makes xcb take DISPLAY, and `number` receives the screen that name
    // selects. Each call opens a connection of its own, closed on return.
    int number = 0;
    const xcb::Connection connection(xcb_connect(nullptr, &number));
    // xcb_connect returns a connection object even on failure, so the error has to be asked for; a
    // null check would miss it.
    if (xcb_connection_has_error(connection.get())) {
        return false;
    }
    const xcb_screen_t *screen = xcb::screenOf(connection.get(), number);
    // The 0 is only_if_exists: a name the server doesn't know yet, as _NET_WORKAREA may be with no
    // window manager running, is created rather than answered with no atom.
    const xcb::Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection.get(),
        xcb_intern_atom(connection.get(), 0, std::uint16_t(std::strlen(name)), name), nullptr));
    if (!screen || !atom) {
        return false;
    }
    // The server counts the length in units of `format`, not bytes: a work area's 16 bytes at
    // format 32 go out as 4, while text at format 8 keeps its byte count. Only a null `value`
    // deletes; an empty, non-null one would leave a property of length zero.
    const xcb_void_cookie_t cookie =
        value.isNull()
            ? xcb_delete_property_checked(connection.get(), screen->root, atom->atom)
            : xcb_change_property_checked(connection.get(), XCB_PROP_MODE_REPLACE, screen->root,
                                          atom->atom, type, std::uint8_t(format),
                                          std::uint32_t(value.size() / (format / 8)),
                                          value.constData());
    // Waiting for the check also brings the request to completion, so the property is in place
    // before another connection, ours or the application's, reads it.
    const xcb::Reply<xcb_generic_error_t> error(xcb_request_check(connection.get(), cookie));
    return !error;
}

// Packs the rectangle as x, y, width, height in the machine's own byte order, as xcb expects for
// format 32.
QByteArray cardinals(const QRect &rect)
{
    const std::uint32_t values[] = {std::uint32_t(rect.x()), std::uint32_t(rect.y()),
                                    std::uint32_t(rect.width()), std::uint32_t(rect.height())};
    return QByteArray(reinterpret_cast<const char *>(values), sizeof values);
}

// Prints one line of four figures, ratio, dpi, width and height, which asQtReadsIt() picks out by
// position. The logical area is multiplied by the ratio to get back to device pixels.
int probe(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // 17 significant digits carry a double through text without loss.
    std::printf("%.17g %.17g %.17g %.17g\n", screen->devicePixelRatio(),
                screen->logicalDotsPerInchY(), area.width() * screen->devicePixelRatio(),
                area.height() * screen->devicePixelRatio());
    return 0;
}

} // namespace

class TestXScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void asQtReadsIt_data();
    void asQtReadsIt();
};

void TestXScreen::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run under tests/startup/xscreen.sh");
    // A server that can't be read stops the run here, before any row is tried.
    QVERIFY(askTheXServer({}).has_value());
}

// The rows hold inputs only. The expected figures come from the Qt application started for each
// row, so odd values need no assumption about how Qt parses them.
void TestXScreen::asQtReadsIt_data()
{
    QTest::addColumn<QByteArray>("resources");  // RESOURCE_MANAGER's text; null for none
    QTest::addColumn<QRect>("workArea");        // _NET_WORKAREA; null for none
    QTest::addColumn<QStringList>("variables"); // NAME=value for the application

    const QRect none;
    const QStringList nothing;
    // The return type is spelled out because a plain `auto` lambda would return QTestData by
    // value, and it can't be copied.
    const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    row("no resources") << QByteArray() << none << nothing;
    row("an integer") << QByteArray("Xft.dpi:\t144\n") << none << nothing;
    row("a space, not a tab") << QByteArray("Xft.dpi: 144\n") << none << nothing;
    row("a decimal") << QByteArray("Xft.dpi:\t192.0\n") << none << nothing;
    row("a decimal half") << QByteArray("Xft.dpi:\t144.5\n") << none << nothing;
    row("leading zeros") << QByteArray("Xft.dpi:\t0200\n") << none << nothing;
    row("hex") << QByteArray("Xft.dpi:\t0xc0\n") << none << nothing;
    row("an exponent") << QByteArray("Xft.dpi:\t1e2\n") << none << nothing;
    row("huge") << QByteArray("Xft.dpi:\t1e9\n") << none << nothing;
    row("beyond int") << QByteArray("Xft.dpi:\t99999999999\n") << none << nothing;
    row("negative") << QByteArray("Xft.dpi:\t-96\n") << none << nothing;
    row("two lines") << QByteArray("Xft.dpi:\t96\nXft.dpi:\t144\n") << none << nothing;
    row("a negative line last") << QByteArray("Xft.dpi:\t144\nXft.dpi:\t-5\n") << none << nothing;
    row("other Xft lines before it")
        << QByteArray("Xft.antialias:\t1\nXft.hinting:\t1\nXft.hintstyle:\thintslight\n"
                      "Xft.dpi:\t120\n")
        << none << nothing;
    row("CRLF") << QByteArray("Xft.antialias:\t1\r\nXft.dpi:\t144\r\n") << none << nothing;
    // 16000 lines of 22 bytes make 352,000 before the dpi line, more than the 262,140 bytes an X
    // request can hold without the big requests extension.
    row("a very long property")
        << QByteArray(QByteArray("Other.resource:\tvalue\n").repeated(16000) + "Xft.dpi:\t192\n")
        << none << nothing;
    row("a work area") << QByteArray() << QRect(0, 0, 1280, 600) << nothing;
    row("a work area inside the screen")
        << QByteArray("Xft.dpi:\t120\n") << QRect(40, 30, 1000, 900) << nothing;
    // 120 / 96 is 1.25, which Ceil raises to 2.
    row("Ceil at 120") << QByteArray("Xft.dpi:\t120\n") << none
                       << QStringList{"QT_SCALE_FACTOR_ROUNDING_POLICY=Ceil"};
    row("Round, not adjusted, at 168") << QByteArray("Xft.dpi:\t168\n") << none
                                       << QStringList{"QT_SCALE_FACTOR_ROUNDING_POLICY=Round",
                                                      "QT_DPI_ADJUSTMENT_POLICY=DontAdjustDpi"};
    // 156 / 96 is 1.625: Round would give 2, but this policy goes up only from .75 and gives 1.
    // The lower case spelling is deliberate input too.
    row("RoundPreferFloor at 156")
        << QByteArray("Xft.dpi:\t156\n") << none
        << QStringList{"QT_SCALE_FACTOR_ROUNDING_POLICY=roundpreferfloor"};
    row("adjusted up only, Ceil at 120") << QByteArray("Xft.dpi:\t120\n") << none
                                         << QStringList{"QT_SCALE_FACTOR_ROUNDING_POLICY=Ceil",
                                                        "QT_DPI_ADJUSTMENT_POLICY=AdjustUpOnly"};
    row("the physical dpi") << QByteArray("Xft.dpi:\t144\n") << none
                            << QStringList{"QT_USE_PHYSICAL_DPI=1"};
    row("screen factors abc;1.5") << QByteArray() << none
                                  << QStringList{"QT_SCREEN_SCALE_FACTORS=abc;1.5"};
    row("screen factors 0;2 at 144")
        << QByteArray("Xft.dpi:\t144\n") << none << QStringList{"QT_SCREEN_SCALE_FACTORS=0;2"};
}

void TestXScreen::asQtReadsIt()
{
    QFETCH(QByteArray, resources);
    QFETCH(QRect, workArea);
    QFETCH(QStringList, variables);
    // Both properties are set or deleted for every row, so nothing of the previous row remains on
    // the root window.
    QVERIFY(setRootProperty("RESOURCE_MANAGER", XCB_ATOM_STRING, 8, resources));
    QVERIFY(setRootProperty("_NET_WORKAREA", XCB_ATOM_CARDINAL, 32,
                            workArea.isNull() ? QByteArray() : cardinals(workArea)));

    // Read after the properties are set and before the application starts, so both sides see the
    // same server state.
    const std::optional<XScreenFacts> facts = askTheXServer({});
    QVERIFY(facts);
    ScaleSettings settings;
    // The application inherits DISPLAY this way and so reaches the same server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : variables) {
        const QString name = variable.section(u'=', 0, 0);
        // Takes everything after the first `=`, so a value may itself contain one.
        const QString value = variable.section(u'=', 1);
        environment.insert(name, value);
        // The last branch takes any other name as the screen factors; a row with a new variable
        // needs a branch of its own.
        std::optional<std::string> *setting =
            name == QLatin1StringView("QT_SCALE_FACTOR_ROUNDING_POLICY") ? &settings.rounding
            : name == QLatin1StringView("QT_DPI_ADJUSTMENT_POLICY")      ? &settings.dpiAdjustment
            : name == QLatin1StringView("QT_USE_PHYSICAL_DPI")           ? &settings.physicalDpi
                                                                         : &settings.screenFactors;
        *setting = value.toStdString();
    }
    settings.xftDpi = facts->xftDpi;
    settings.physical = facts->physical;
    const ScalePlan plan = planScale(settings, facts->available);

    QProcess application;
    application.setProcessEnvironment(environment);
    // Starts this same executable again; main() turns to probe() on the argument.
    application.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe")});
    QVERIFY(application.waitForFinished(30000));
    // Without the trim the newline would stay on the last figure. Empty output splits into one
    // empty item, so the size check fails before anything is indexed.
    const QList<QByteArray> figures = application.readAllStandardOutput().trimmed().split(' ');
    QCOMPARE(figures.size(), 4);
    QCOMPARE(application.exitCode(), 0);
    const double ratio = figures[0].toDouble();
    const double dpi = figures[1].toDouble();
    // QCOMPARE compares doubles with a small relative tolerance, not bit by bit.
    QCOMPARE(plan.asked.factor, ratio);
    QCOMPARE(plan.asked.dpi, dpi);
    // Qt's logical area, back in device pixels, loses at most a pixel to the rounding.
    if (std::isfinite(ratio) && ratio < 100) {
        // One logical pixel is `ratio` device pixels, hence the bound. At 1.5, a width of 1280 is
        // 853.33 logical; taken as 853 it comes back as 1279.5, off by 0.5.
        QVERIFY2(
            std::abs(figures[2].toDouble() - facts->available.width()) <= ratio &&
                std::abs(figures[3].toDouble() - facts->available.height()) <= ratio,
            qPrintable(QStringLiteral("Qt's %1 × %2 against %3 × %4")
                           .arg(QString::fromLatin1(figures[2]), QString::fromLatin1(figures[3]))
                           .arg(facts->available.width())
                           .arg(facts->available.height())));
    }
}

int main(int argc, char **argv)
{
    // Handled before the QCoreApplication below exists, since probe() creates a QGuiApplication
    // and a process may hold only one application object.
    if (argc == 2 && std::strcmp(argv[1], "--probe") == 0) {
        return probe(argc, argv);
    }
    QCoreApplication application(argc, argv);
    TestXScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xscreen.moc"
