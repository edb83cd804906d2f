// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startup.h"

#include "elements.h"
#include "runtimefolder.h"
#include "screencheck.h"
#include "sessionbus.h"
#include "xscreenfacts.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace dormivista {

namespace {

// Takes the process from its command line to a running QApplication, or ends it with one line on
// stderr. The Startup constructor settles the platform, display and scale through environment
// variables, which must be done before Qt reads them, and then installs holdMessage().
// application() creates the QApplication, checks the screen it really got, and calls started() to
// put the old handler back and pass the held messages on. The handler and Startup share the file's
// globals, as a Qt message handler is a plain function that carries no object. Failures end in
// fail(), which does not return.
struct HeldMessage
{
    QtMsgType type;
    // A copy, since QMessageLogContext only points at the category's name.
    QByteArray category;
    QString text;
};

// True from the installing of holdMessage() until started() has run, which makes a second call of
// started() harmless.
bool g_holding = false;
QtMessageHandler g_previous = nullptr;
QList<HeldMessage> g_held;
// Filled by the Startup constructor before the handler is installed, so a fatal message finds it
// complete.
PlatformFacts g_facts;

// _Exit runs no destructors or atexit handlers, which matters because this may be called from
// inside a half-built QApplication. The runtime folder and the stream are therefore dealt with by
// hand first.
[[noreturn]] void fail(const std::string &line)
{
    removeRuntimeFolder();
    std::fprintf(stderr, "dormivista: %s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt aborts the process once a handler returns from a fatal message, so this branch has to end
    // it itself. The fatal text goes last, after all that was held before it.
    if (type == QtFatalMsg) {
        QStringList messages;
        for (const HeldMessage &message : g_held) {
            messages << message.text;
        }
        messages << text;
        fail(startFailure(g_facts, messages));
    }
    g_held.append({type, QByteArray(context.category), text});
}

// An unset variable and an empty one both come back as an empty string here.
std::string environment(const char *name)
{
    return qEnvironmentVariable(name).toStdString();
}

// The platform's own name, without its options ("xcb:nomitshm").
std::string platformName(const std::string &platform)
{
    // Without a ':' find gives npos, and substr then keeps the whole name.
    return platform.substr(0, platform.find(':'));
}

// Qt's list of the platforms it has, from the end of its fatal message.
QString availablePlatforms(const QStringList &messages)
{
    static const QString lead = QStringLiteral("Available platform plugins are: ");
    for (const QString &message : messages) {
        const qsizetype at = message.indexOf(lead);
        if (at >= 0) {
            QString list = message.mid(at + lead.size()).trimmed();
            if (list.endsWith(QLatin1Char('.'))) {
                list.chop(1);
            }
            return list;
        }
    }
    return {};
}

// Qt's note when the session has no runtime folder: it makes one of its own, and the program
// keeps nothing there.
bool isRuntimeFolderNote(const HeldMessage &message)
{
    return message.type == QtWarningMsg &&
           message.text.startsWith(QLatin1StringView("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

// Gives Qt the scale of the plan through its documented variables: with its scaling by the
// density off, QT_SCALE_FACTOR is the whole device pixel ratio and QT_FONT_DPI the texts' dpi.
void giveQtTheScale(Scale scale)
{
    // Must run before the QApplication is made. The plan's factor already contains the density and
    // the screen's own factor, so the variables that would bring either in again are switched off
    // or removed.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale.factor, 'g', 6));
    qputenv("QT_FONT_DPI", QByteArray::number(soundDpi(scale.dpi)));
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_USE_PHYSICAL_DPI");
}

std::string refusal(const std::string &name, const std::string &source)
{
    return "the Qt platform \"" + name + "\" (" + source +
           ") shows no window on this machine's display: the exercise runs on xcb (X11), or on "
           "wayland where it is asked for";
}

} // namespace

// The answer has three states, and callers treat nullopt differently: the constructor refuses only
// a plain false, so an unknown name gets its chance, while judgeTheRunningScreen() accepts only a
// plain true.
std::optional<bool> showsWindowHere(const std::string &platform)
{
    const std::string name = platform.substr(0, platform.find(':'));
    if (name == "xcb" || name.starts_with("wayland")) {
        return true;
    }
    static const char *const kElsewhere[] = {
        "offscreen",    "minimal",  "minimalegl", "vnc",       "linuxfb", "eglfs",
        "vkkhrdisplay", "directfb", "bsdfb",      "integrity", "haiku",   "qnx",
        "webgl",        "wasm",     "windows",    "cocoa",     "ios",     "android"};
    for (const char *other : kElsewhere) {
        if (name == other) {
            return false;
        }
    }
    return std::nullopt;
}

// Goes from the most specific cause to the most general. A platform other than xcb is explained by
// its plugin, its session or Qt's own words; for xcb, or where none was asked for, the display is
// taken as the cause.
std::string startFailure(const PlatformFacts &facts, const QStringList &messages)
{
    const std::string name = platformName(facts.platform);
    const std::string asked = "\"" + name + "\" (" + facts.platformSource + ")";
    if (!name.empty() && name != "xcb") {
        for (const QString &message : messages) {
            if (message.contains(QLatin1StringView("Could not find the Qt platform plugin"))) {
                const QString available = availablePlatforms(messages);
                return "there is no Qt platform " + asked +
                       (available.isEmpty() ? std::string()
                                            : "; the platforms are " + available.toStdString());
            }
        }
        if (name.starts_with("wayland") && !facts.waylandSession) {
            return "the Qt platform " + asked + " cannot start: WAYLAND_DISPLAY is not set";
        }
        // Qt's own words for the cause, where it gave any besides its general message.
        for (const QString &message : messages) {
            // These two texts only say that loading failed, so they are passed over in favour of a
            // message that gives the cause.
            if (!message.isEmpty() &&
                !message.contains(QLatin1StringView("Could not load the Qt platform plugin")) &&
                !message.contains(QLatin1StringView("no Qt platform plugin could be"))) {
                // Only the message's first line is taken, to keep the answer to one line.
                return "the Qt platform " + asked +
                       " cannot start: " + message.section(QLatin1Char('\n'), 0, 0).toStdString();
            }
        }
        return "the Qt platform " + asked + " cannot start";
    }
    if (facts.display.empty()) {
        if (facts.waylandSession) {
            return "this Wayland session has no X server (DISPLAY is not set): the window "
                   "needs XWayland to stay above the others";
        }
        return "no display to open the window on (DISPLAY is not set)";
    }
    return "cannot open the window on display " + facts.display + " (" + facts.displaySource + ")";
}

Startup::Startup(int argc, char **argv, const char *version) : m_line(readCommandLine(argc, argv))
{
    switch (m_line.request) {
    case CommandLine::Request::Help:
        std::fputs(helpText(QFileInfo(QFile::decodeName(m_line.qtArguments.front().c_str()))
                                .fileName()
                                .toStdString())
                       .c_str(),
                   stdout);
        // The exit code depends on the flush, so help that could not be written, to a full disk
        // for instance, ends with 1.
        std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    case CommandLine::Request::Version:
        std::fputs(versionText(version).c_str(), stdout);
        std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    case CommandLine::Request::Run:
        break;
    }
    if (!m_line.missingValue.empty()) {
        fail(m_line.missingValue == "-display"
                 ? "-display needs the display to open the window on, as in -display :0"
                 : "-platform needs the name of a Qt platform, as in -platform xcb");
    }
    // The pointers lead into the strings of m_line.qtArguments, hence the loop by reference; those
    // strings must not be changed or moved while the application lives.
    for (std::string &argument : m_line.qtArguments) {
        m_argv.push_back(argument.data());
    }
    // Counted before the closing null is added, as for main(). QApplication keeps a reference to
    // the count, so it is a member and not a local.
    m_argc = int(m_argv.size());
    m_argv.push_back(nullptr);

    g_facts.waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!m_line.platform.empty()) {
        g_facts.platform = m_line.platform;
        g_facts.platformSource = "-platform";
    } else if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        g_facts.platform = environment("QT_QPA_PLATFORM");
        g_facts.platformSource = "QT_QPA_PLATFORM";
    } else if (g_facts.waylandSession) {
        // g_facts.platform stays empty, which marks the platform as not chosen by the user; the
        // code below and startFailure() treat an empty name like xcb.
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    if (!m_line.display.empty()) {
        g_facts.display = m_line.display;
        g_facts.displaySource = "-display";
    } else {
        g_facts.display = environment("DISPLAY");
        g_facts.displaySource = "DISPLAY";
    }
    // Qt tries the platforms of a list ("wayland;xcb") in turn; each must show the window here.
    for (const QString &each : QString::fromStdString(g_facts.platform).split(u';')) {
        const std::string name = platformName(each.toStdString());
        // An empty optional does not equal false, so unknown names, and the empty one of an unset
        // platform, pass.
        if (showsWindowHere(name) == false) {
            fail(refusal(name, g_facts.platformSource));
        }
    }

    m_bus = SessionBus::find();
    giveQtASoundRuntimeFolder();

    // Read before giveQtTheScale() overwrites the same variables, so m_settings keeps what the
    // user asked for.
    m_settings = scaleSettingsFromEnvironment();
    const std::string first =
        platformName(QString::fromStdString(g_facts.platform).section(u';', 0, 0).toStdString());
    if (first.empty() || first == "xcb") {
        // Where the X server gives no answer, nothing is planned: Qt tries by itself, and
        // startFailure() or judgeTheRunningScreen() reports what goes wrong.
        if (const std::optional<XScreenFacts> screen = askTheXServer(g_facts.display)) {
            m_settings.xftDpi = screen->xftDpi;
            const ScalePlan plan = planScale(m_settings, screen->available);
            // On a screen with too few colours the plan is not acted on; judgeTheRunningScreen()
            // refuses that screen with its own line, and no line about the scale comes before it.
            if (screen->depth >= kMinColourDepth) {
                switch (plan.verdict) {
                case ScalePlan::Verdict::AsAsked:
                    break;
                case ScalePlan::Verdict::Replaced:
                    std::fprintf(stderr, "dormivista: %s\n", plan.line.c_str());
                    giveQtTheScale(plan.scale);
                    break;
                case ScalePlan::Verdict::Impossible:
                    fail(plan.line);
                }
            }
        }
    }
    // Comes last, when g_facts is complete; messages given before this go straight to the earlier
    // handler.
    g_previous = qInstallMessageHandler(holdMessage);
    g_holding = true;
}

Startup::~Startup()
{
    // Needed where application() was never called; otherwise it does nothing.
    started();
    // The application goes before the runtime folder, which Qt may use as long as it lives.
    m_application.reset();
    removeRuntimeFolder();
}

QApplication &Startup::application()
{
    if (!m_application) {
        m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
        // Comes before started(), so that a refusal prints its one line without the held messages.
        judgeTheRunningScreen();
        started();
    }
    return *m_application;
}

// What only the running platform can tell: whether it shows a window here (a name the program
// did not know), the screen's colours, and the scale Qt applied. Rectangles are read in 64-bit
// arithmetic, since Qt's own sizes at a nonsense factor lie at the ends of int.
void Startup::judgeTheRunningScreen()
{
    const std::string platform = QGuiApplication::platformName().toStdString();
    if (showsWindowHere(platform) != true) {
        fail(refusal(platform,
                     g_facts.platform.empty() ? "QT_QPA_PLATFORM" : g_facts.platformSource));
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        fail("the display has no screen to open the window on");
    }
    if (screen->depth() < kMinColourDepth) {
        fail(colourDepthLine(screen->depth()));
    }
    const Scale scale{screen->devicePixelRatio(), screen->logicalDotsPerInchY()};
    const QRect area = screen->availableGeometry();
    // right() is left() + width - 1, hence the + 1. The geometry is in layout pixels and the
    // factor turns it into device pixels: 0 to 1279 at 1.5 gives 1920.
    const double width = (qint64(area.right()) - area.left() + 1) * scale.factor;
    const double height = (qint64(area.bottom()) - area.top() + 1) * scale.factor;
    if (!soundScale(scale, width, height)) {
        // Clamped first, since converting a double outside the range of int is undefined.
        const QSize device(int(std::clamp(width, 0.0, double(INT_MAX))),
                           int(std::clamp(height, 0.0, double(INT_MAX))));
        // Run only for its words, not to change the scale. The part from "; going on" is cut
        // because the program stops here; an Impossible line has no such part and stays whole, and
        // an AsAsked plan has an empty line and adds nothing.
        const ScalePlan plan = planScale(m_settings, device);
        fail("the display gives no scale at which the window fits its screen and its texts "
             "can be read" +
             (plan.line.empty() ? std::string()
                                : " (" + plan.line.substr(0, plan.line.find("; going on")) + ")"));
    }
}

void Startup::started()
{
    if (!g_holding) {
        return;
    }
    // The old handler must be back before the messages are replayed, or holdMessage() would
    // collect them again.
    qInstallMessageHandler(g_previous);
    g_holding = false;
    const QList<HeldMessage> held = std::exchange(g_held, {});
    for (const HeldMessage &message : held) {
        if (isRuntimeFolderNote(message)) {
            continue;
        }
        // The file, line and function were not kept, only the category. No fatal message can be
        // among those replayed, since holdMessage() ends the process on one.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace dormivista
