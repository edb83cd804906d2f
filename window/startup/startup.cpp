// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startup.h"

#include "elements.h"
#include "memorywatch.h"
#include "platformstart.h"
#include "qtmessages.h"
#include "say.h"
#include "screencheck.h"
#include "sessionbus.h"
#include "translation.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <utility>

namespace dormivista {

struct Startup::HeldMessages
{
    struct Message
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    QtMessageHandler previous = nullptr;
    QList<Message> messages;
    PlatformFacts facts;
};

namespace {

// Qt's message handler is a plain function: the messages it holds back can only be found
// through a static, set while start-up holds them; the handler that was there before is found
// the same way once the application runs.
Startup::HeldMessages *s_held = nullptr;
QtMessageHandler s_passedOn = nullptr;

[[noreturn]] void fail(const std::string &line)
{
    endStart(1, line);
}

// Once the application runs, Qt's messages go on to the handler that was there before, but the
// one that says Qt went on without memory it could not have ends the program.
void passMessageOn(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (isOutOfMemoryNote(text)) {
        outOfMemory();
    }
    s_passedOn(type, context, text);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (isOutOfMemoryNote(text)) {
        outOfMemory();
    }
    if (type == QtFatalMsg) {
        QStringList messages;
        for (const Startup::HeldMessages::Message &message : s_held->messages) {
            messages << message.text;
        }
        messages << text;
        fail(startFailure(s_held->facts, messages));
    }
    s_held->messages.append({type, QByteArray(context.category), text});
}

std::string environment(const char *name)
{
    return qEnvironmentVariable(name).toStdString();
}

} // namespace

QList<EnvironmentWrite> environmentWrites(const QtEnvironment &handed)
{
    QList<EnvironmentWrite> writes;
    if (handed.platform) {
        writes.append({"QT_QPA_PLATFORM", *handed.platform});
    }
    if (handed.runtimeFolder) {
        writes.append({"XDG_RUNTIME_DIR", *handed.runtimeFolder});
    }
    if (handed.scale) {
        writes.append({"QT_ENABLE_HIGHDPI_SCALING", QByteArray("0")});
        writes.append({"QT_SCALE_FACTOR", QByteArray::number(handed.scale->factor, 'g', 6)});
        writes.append({"QT_FONT_DPI", QByteArray::number(soundDpi(handed.scale->dpi))});
        for (const char *name : {"QT_SCREEN_SCALE_FACTORS", "QT_USE_PHYSICAL_DPI",
                                 "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_DPI_ADJUSTMENT_POLICY"}) {
            writes.append({name, std::nullopt});
        }
    }
    return writes;
}

void handToQt(const QtEnvironment &handed)
{
    for (const EnvironmentWrite &write : environmentWrites(handed)) {
        if (write.value) {
            qputenv(write.name.constData(), *write.value);
        } else {
            qunsetenv(write.name.constData());
        }
    }
}

void endStart(int code, const QString &line)
{
    cleanUpTheSession();
    if (!line.isEmpty()) {
        say(line, Ending::EndsTheProgram);
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

void endStart(int code, std::string_view utf8Line)
{
    cleanUpTheSession();
    if (!utf8Line.empty()) {
        say(utf8Line, Ending::EndsTheProgram);
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

namespace {

std::string refusal(Host host, const std::string &name, const std::string &source)
{
    const QString line =
        host == Host::Windows
            ? translate("Startup", "the Qt platform \"%1\" (%2) shows no window on this "
                                   "machine's display: the exercise runs on windows")
            : translate("Startup", "the Qt platform \"%1\" (%2) shows no window on this "
                                   "machine's display: the exercise runs on xcb (X11), or on "
                                   "wayland where it is asked for");
    return line.arg(QString::fromStdString(name), QString::fromStdString(source)).toStdString();
}

// Where the window is to open: the platform and the display asked for, and where.
PlatformFacts platformFacts(const CommandLine &line)
{
    PlatformFacts facts;
    facts.host = thisHost();
    facts.waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!line.platform.empty()) {
        facts.platform = line.platform;
        facts.platformSource = "-platform";
    } else if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        facts.platform = environment("QT_QPA_PLATFORM");
        facts.platformSource = "QT_QPA_PLATFORM";
    }
    if (!line.display.empty()) {
        facts.display = line.display;
        facts.displaySource = "-display";
    } else {
        facts.display = environment("DISPLAY");
        facts.displaySource = "DISPLAY";
    }
    return facts;
}

// Whether Qt tries no platform but xcb: none asked for (xcb is Qt's default here, and the one a
// Wayland session is given), or xcb alone.
bool onlyXcb(const PlatformFacts &facts)
{
    for (const QString &each : QString::fromStdString(facts.platform).split(u';')) {
        const std::string name = platformName(each.toStdString());
        if (!name.empty() && name != "xcb") {
            return false;
        }
    }
    return true;
}

} // namespace

int descriptorsNeeded(const SessionBus &bus)
{
    constexpr int kWithoutTheBus = 1 + 4 + 2 + 1;
    return kWithoutTheBus + (bus.answers() ? 1 : 0);
}

std::string platformName(const std::string &platform)
{
    return platform.substr(0, platform.find(':'));
}

std::string PlatformFacts::firstPlatform() const
{
    return platformName(platform.substr(0, platform.find(';')));
}

std::string nativePlatform(Host host)
{
    return host == Host::Windows ? "windows" : "xcb";
}

// Windows' own platform draws through GDI, direct2d through Direct2D: both show the window on
// the desktop. On Linux xcb does, and wayland where the user asks for it.
std::optional<bool> showsWindowOn(Host host, const std::string &platform)
{
    const std::string name = platformName(platform);
    const bool onWindows = name == "windows" || name == "direct2d";
    const bool onLinux = name == "xcb" || name.starts_with("wayland");
    if (onWindows || onLinux) {
        return host == Host::Windows ? onWindows : onLinux;
    }
    static const char *const kElsewhere[] = {
        "offscreen",    "minimal",  "minimalegl", "vnc",       "linuxfb", "eglfs",
        "vkkhrdisplay", "directfb", "bsdfb",      "integrity", "haiku",   "qnx",
        "webgl",        "wasm",     "cocoa",      "ios",       "android"};
    for (const char *other : kElsewhere) {
        if (name == other) {
            return false;
        }
    }
    return std::nullopt;
}

std::optional<bool> showsWindowHere(const std::string &platform)
{
    return showsWindowOn(thisHost(), platform);
}

std::string startFailure(const PlatformFacts &facts, const QStringList &messages)
{
    const std::string name = facts.firstPlatform();
    const QString platform = QString::fromStdString(name);
    const QString source = QString::fromStdString(facts.platformSource);
    if (name.empty() && facts.host == Host::Windows) {
        // Windows' own platform, which nobody asked for: what it said is all there is to say.
        const PlatformMessages said = readPlatformMessages(messages);
        const QString native = QString::fromStdString(nativePlatform(facts.host));
        return (said.cause.isEmpty()
                    ? translate("Startup", "the Qt platform \"%1\" cannot start").arg(native)
                    : translate("Startup", "the Qt platform \"%1\" cannot start: %2")
                          .arg(native, said.cause))
            .toStdString();
    }
    // Only X11 has a display of its own to name: any other platform, and Windows' own asked
    // for by name, says what Qt said.
    if (!name.empty() && (name != "xcb" || facts.host == Host::Windows)) {
        const PlatformMessages said = readPlatformMessages(messages);
        if (said.noSuchPlatform) {
            return (said.available.isEmpty()
                        ? translate("Startup", "there is no Qt platform \"%1\" (%2)")
                              .arg(platform, source)
                        : translate("Startup",
                                    "there is no Qt platform \"%1\" (%2); the platforms are %3")
                              .arg(platform, source, said.available))
                .toStdString();
        }
        if (name.starts_with("wayland") && !facts.waylandSession) {
            return translate("Startup", "the Qt platform \"%1\" (%2) cannot start: "
                                        "WAYLAND_DISPLAY is not set")
                .arg(platform, source)
                .toStdString();
        }
        if (!said.cause.isEmpty()) {
            return translate("Startup", "the Qt platform \"%1\" (%2) cannot start: %3")
                .arg(platform, source, said.cause)
                .toStdString();
        }
        return translate("Startup", "the Qt platform \"%1\" (%2) cannot start")
            .arg(platform, source)
            .toStdString();
    }
    if (facts.display.empty()) {
        if (facts.waylandSession) {
            return translate("Startup", "this Wayland session has no X server (DISPLAY is not "
                                        "set): the window needs XWayland to stay above the others")
                .toStdString();
        }
        return translate("Startup", "no display to open the window on (DISPLAY is not set)")
            .toStdString();
    }
    return translate("Startup", "cannot open the window on display %1 (%2)")
        .arg(QString::fromStdString(facts.display), QString::fromStdString(facts.displaySource))
        .toStdString();
}

Startup::Startup(int argc, char **argv, const char *version) : m_line(readCommandLine(argc, argv))
{
    watchForMemory();
    answerHelpOrVersion(version);
    refuseAMissingValue();
    for (std::string &argument : m_line.qtArguments) {
        m_argv.push_back(argument.data());
    }
    m_argc = int(m_argv.size());
    m_argv.push_back(nullptr);

    m_facts = platformFacts(m_line);
    refuseForeignPlatforms();
    if (m_facts.platform.empty() && m_facts.waylandSession) {
        // Wayland gives a window no way to stay above the others: XWayland it is.
        handToQt({.platform = QByteArray("xcb")});
    }
    m_bus = findSessionBus();
    refuseTooFewDescriptors();
    refuseTooLittleMemory();
    prepareTheSession(m_facts.platform);
    planTheScale();
    holdQtMessages();
}

void Startup::answerHelpOrVersion(const char *version) const
{
    std::string text;
    switch (m_line.request) {
    case CommandLine::Request::Help:
        text = helpText(QFileInfo(QFile::decodeName(m_line.qtArguments.front().c_str()))
                            .fileName()
                            .toStdString());
        break;
    case CommandLine::Request::Version:
        text = versionText(version);
        break;
    case CommandLine::Request::Run:
        return;
    }
    if (!answer(text)) {
        // The system's reason, taken before anything else can change it: a closed stdout, a
        // full disk, a pipe whose reader has gone.
        const QString reason = qt_error_string();
        endStart(1, translate("Startup", "write error: %1").arg(reason));
    }
    endStart(0);
}

void Startup::refuseAMissingValue() const
{
    if (!m_line.missingValue.empty()) {
        fail(m_line.missingValue == "-display"
                 ? translate("Startup",
                             "-display needs the display to open the window on, as in -display :0")
                       .toStdString()
                 : translate("Startup",
                             "-platform needs the name of a Qt platform, as in -platform xcb")
                       .toStdString());
    }
}

void Startup::refuseTooFewDescriptors() const
{
    const int needed = descriptorsNeeded(m_bus);
    if (const std::optional<DescriptorRoom> room = descriptorRoom(needed);
        room && room->free < needed) {
        fail(translate("Startup",
                       "the limit on open files (ulimit -n %1) leaves %2 free: the window needs %3")
                 .arg(room->limit)
                 .arg(room->free)
                 .arg(needed)
                 .toStdString());
    }
}

void Startup::refuseTooLittleMemory() const
{
    if (const std::optional<long long> limit = tooLowAddressSpaceLimit(kAddressSpaceNeeded)) {
        fail(translate("Startup", "out of memory: the limit on address space (ulimit -v %1) "
                                  "leaves less than the %2 MB the window needs")
                 .arg(*limit)
                 .arg(kAddressSpaceNeeded >> 20)
                 .toStdString());
    }
}

// Qt tries the platforms of a list ("wayland;xcb") in turn; each must show the window here.
void Startup::refuseForeignPlatforms() const
{
    for (const QString &each : QString::fromStdString(m_facts.platform).split(u';')) {
        const std::string name = platformName(each.toStdString());
        if (showsWindowHere(name) == false) {
            fail(refusal(m_facts.host, name, m_facts.platformSource));
        }
    }
}

// The screen's figures are asked of the window system (the X server, Windows) before Qt
// starts, so that the one application is made at a sound scale; where the scale Qt would take
// is sound, Qt is left to take it.
void Startup::planTheScale()
{
    m_settings = scaleSettingsFromEnvironment();
    bool reached = true;
    const std::optional<ScreenFacts> screen =
        askTheDisplay(m_facts.firstPlatform(), m_facts.display, &reached);
    if (!reached && onlyXcb(m_facts)) {
        // Qt's own connection would fail as this one did, and libxcb would say the server's
        // refusal a second time.
        fail(startFailure(m_facts, {}));
    }
    if (!screen || screen->depth < kMinColourDepth) {
        return; // Qt says why it cannot open the display, or the depth is judged once it runs
    }
    if (screen->unseenMonitor) {
        fail(unseenMonitorLine(*screen->unseenMonitor, screen->screen));
    }
    m_settings.xftDpi = screen->xftDpi;
    m_settings.physical = screen->physical;
    const ScalePlan plan = planScale(m_settings, screen->available);
    switch (plan.verdict) {
    case ScalePlan::Verdict::AsAsked:
        break;
    case ScalePlan::Verdict::Replaced:
        say(plan.line);
        handToQt({.scale = plan.scale});
        break;
    case ScalePlan::Verdict::Impossible:
        fail(plan.line);
    }
}

void Startup::holdQtMessages()
{
    m_held = std::make_unique<HeldMessages>();
    m_held->facts = m_facts;
    s_held = m_held.get();
    m_held->previous = qInstallMessageHandler(holdMessage);
}

Startup::~Startup()
{
    started();
    m_application.reset();
    cleanUpTheSession();
}

QApplication &Startup::application()
{
    if (!m_application) {
        m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
        userTranslations().install();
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
        fail(refusal(m_facts.host, platform,
                     m_facts.platform.empty() ? "QT_QPA_PLATFORM" : m_facts.platformSource));
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        fail(translate("Startup", "the display has no screen to open the window on").toStdString());
    }
    if (screen->depth() < kMinColourDepth) {
        fail(colourDepthLine(screen->depth()));
    }
    const Scale scale{screen->devicePixelRatio(), screen->logicalDotsPerInchY()};
    const QRect area = screen->availableGeometry();
    const double width = (qint64(area.right()) - area.left() + 1) * scale.factor;
    const double height = (qint64(area.bottom()) - area.top() + 1) * scale.factor;
    if (!soundScale(scale, width, height)) {
        const QSize device(int(std::clamp(width, 0.0, double(INT_MAX))),
                           int(std::clamp(height, 0.0, double(INT_MAX))));
        const ScalePlan plan = planScale(m_settings, device);
        fail(plan.cause.empty()
                 ? translate("Startup", "the display gives no scale at which the window fits its "
                                        "screen and its texts can be read")
                       .toStdString()
                 : translate("Startup", "the display gives no scale at which the window fits its "
                                        "screen and its texts can be read (%1)")
                       .arg(QString::fromStdString(plan.cause))
                       .toStdString());
    }
}

// Qt's messages held back while it started go on to the handler that was there before, as if
// they had just been said.
void Startup::started()
{
    if (!m_held) {
        return;
    }
    s_passedOn = m_held->previous;
    qInstallMessageHandler(s_passedOn ? passMessageOn : nullptr);
    s_held = nullptr;
    const std::unique_ptr<HeldMessages> held = std::move(m_held);
    for (const HeldMessages::Message &message : held->messages) {
        if (isRuntimeFolderNote(message.type, message.text) || !held->previous) {
            continue;
        }
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        held->previous(message.type, context, message.text);
    }
}

} // namespace dormivista
