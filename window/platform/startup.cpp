#include "startup.h"

#include "elements.h"
#include "screencheck.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QScreen>
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace dormivista {

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

bool g_holding = false;
QtMessageHandler g_previous = nullptr;
QList<HeldMessage> g_held;
PlatformFacts g_facts;

[[noreturn]] void fail(const std::string &line)
{
    std::fprintf(stderr, "dormivista: %s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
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

std::string environment(const char *name)
{
    return qEnvironmentVariable(name).toStdString();
}

// The platform's own name, without its options ("xcb:nomitshm").
std::string platformName(const std::string &platform)
{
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

bool isSocket(const QByteArray &path)
{
    struct stat status
    {};
    return ::stat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Where the session has no bus address, the bus of a systemd user session is used as libdbus
// would find it; where there is none either, an address that libdbus rejects without trying
// anything keeps it from launching a bus of its own.
void keepToTheSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isSocket(runtime + "/bus")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/bus");
    } else {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 6);
}

// Qt's note when the session has no runtime folder: it makes one of its own, and the program
// keeps nothing there.
bool isRuntimeFolderNote(const HeldMessage &message)
{
    return message.type == QtWarningMsg &&
           message.text.startsWith(QLatin1StringView("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

struct Measured
{
    Scale scale;
    QSize screen; // device pixels that windows may take
    int depth = 0;
};

Measured measure()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        fail("the display has no screen to open the window on");
    }
    Measured measured;
    measured.scale = {screen->devicePixelRatio(), screen->logicalDotsPerInchY()};
    measured.depth = screen->depth();
    const double factor = measured.scale.factor;
    if (std::isfinite(factor) && factor > 0) {
        const QSize logical = screen->availableGeometry().size();
        measured.screen = QSize(int(std::floor(logical.width() * factor + 0.5)),
                                int(std::floor(logical.height() * factor + 0.5)));
    }
    return measured;
}

// Qt's global scale factor as Qt reads it from the environment; 1 where none is given.
double globalFactor()
{
    bool ok = false;
    const double factor = qgetenv("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1;
}

// Qt's device pixel ratio is its global factor times the screen's own (from the screen's dpi,
// which Qt reads once a process, or QT_SCREEN_SCALE_FACTORS); the global one is set anew for
// the next application.
void setGlobalFactor(double factor)
{
    qputenv("QT_SCALE_FACTOR", number(factor));
}

bool usable(double factor)
{
    return std::isfinite(factor) && factor > 0;
}

// The one line on a scale that was replaced.
std::string soundScaleLine(Scale asked, const ScaleChoice &choice)
{
    std::string line = choice.reason.toStdString() + "; going on at";
    const bool newFactor = choice.scale.factor != asked.factor;
    if (newFactor) {
        line += " a scale factor of " + number(choice.scale.factor).toStdString();
    }
    if (choice.scale.dpi != asked.dpi) {
        line += (newFactor ? " and " : " ") + std::to_string(soundDpi(choice.scale.dpi)) + " dpi";
    }
    return line;
}

} // namespace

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
            if (!message.isEmpty() &&
                !message.contains(QLatin1StringView("Could not load the Qt platform plugin")) &&
                !message.contains(QLatin1StringView("no Qt platform plugin could be"))) {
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
        std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    case CommandLine::Request::Version:
        std::fputs(versionText(version).c_str(), stdout);
        std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    case CommandLine::Request::Run:
        break;
    }
    for (std::string &argument : m_line.qtArguments) {
        m_argv.push_back(argument.data());
    }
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
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    if (!m_line.display.empty()) {
        g_facts.display = m_line.display;
        g_facts.displaySource = "-display";
    } else {
        g_facts.display = environment("DISPLAY");
        g_facts.displaySource = "DISPLAY";
    }
    keepToTheSessionBus();
    g_previous = qInstallMessageHandler(holdMessage);
    g_holding = true;
}

Startup::~Startup()
{
    started();
}

void Startup::createApplication()
{
    m_application.reset();
    g_held.clear();
    m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
}

QApplication &Startup::application()
{
    if (!m_application) {
        createApplication();
        const Measured measured = measure();
        if (measured.depth < kMinColourDepth) {
            fail("the screen's colour depth of " + std::to_string(measured.depth) +
                 " bits is too low: the pictures need at least " + std::to_string(kMinColourDepth));
        }
        ScaleChoice choice = chooseScale(measured.scale, measured.screen);
        if (choice.verdict != ScaleChoice::Verdict::Sound) {
            // A dpi alone is made sound where the window reads it; a factor needs a new start.
            if (choice.verdict == ScaleChoice::Verdict::Impossible ||
                choice.scale.factor != measured.scale.factor) {
                choice = startAtSoundFactor(measured.scale);
            }
            if (choice.verdict == ScaleChoice::Verdict::Replaced) {
                std::fprintf(stderr, "dormivista: %s\n",
                             soundScaleLine(measured.scale, choice).c_str());
            }
        }
        started();
    }
    return *m_application;
}

// The screen's own factor is found first, then the screen is measured where one pixel is one
// device pixel, then the application starts at the nearest sound factor to the one asked for.
ScaleChoice Startup::startAtSoundFactor(Scale asked)
{
    double screenFactor = asked.factor / globalFactor();
    Measured measured;
    bool plain = false; // one pixel is one device pixel in the application as it is
    if (!usable(screenFactor)) {
        setGlobalFactor(1);
        createApplication();
        measured = measure();
        screenFactor = measured.scale.factor;
        if (!usable(screenFactor)) {
            fail("the display gives the screen no usable scale factor");
        }
        plain = screenFactor == 1;
    }
    if (!plain) {
        setGlobalFactor(1 / screenFactor);
        createApplication();
        measured = measure();
    }
    ScaleChoice choice = chooseScale(asked, measured.screen);
    if (choice.verdict == ScaleChoice::Verdict::Impossible) {
        fail(choice.reason.toStdString());
    }
    if (choice.verdict == ScaleChoice::Verdict::Sound) {
        // Only the estimate of the screen's size made the factor look unsound.
        choice.scale = asked;
    }
    if (std::abs(measured.scale.factor - choice.scale.factor) > 1e-9) {
        setGlobalFactor(choice.scale.factor / screenFactor);
        createApplication();
        measured = measure();
    }
    if (chooseScale({measured.scale.factor, choice.scale.dpi}, measured.screen).verdict !=
        ScaleChoice::Verdict::Sound) {
        fail("the display gives no scale at which the window fits the screen");
    }
    return choice;
}

void Startup::started()
{
    if (!g_holding) {
        return;
    }
    qInstallMessageHandler(g_previous);
    g_holding = false;
    const QList<HeldMessage> held = std::exchange(g_held, {});
    for (const HeldMessage &message : held) {
        if (isRuntimeFolderNote(message)) {
            continue;
        }
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace dormivista
