/*
 * Steers the choice of Qt platform and holds back Qt's messages while the application object is
 * being made. The constructor sets the platform variable, then installs a handler that collects
 * messages in a list shared through file-wide pointers; a fatal one ends the process with one line
 * instead. started(), called directly or by the destructor, puts the former handler back and
 * replays the list in order. The shared pointers allow one guard at a time.
 */
#include "startup.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dormivista {

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler g_previous = nullptr;
QList<HeldMessage> *g_held = nullptr;

bool platformChosen(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return false;
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const QByteArray display = qgetenv("DISPLAY");
        if (display.isEmpty()) {
            std::fputs("dormivista: no display to open the window on (DISPLAY is not set)\n",
                       stderr);
        } else {
            std::fprintf(stderr, "dormivista: cannot open the window on display %s\n",
                         display.constData());
        }
        std::fflush(stderr);
        // Ends the process before control returns to Qt, whose abort would follow; destructors and
        // atexit handlers do not run.
        std::_Exit(1);
    }
    g_held->append({type, QByteArray(context.category), text});
}

} // namespace

StartupGuard::StartupGuard(int argc, char **argv)
{
    if (!platformChosen(argc, argv) && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    g_held = new QList<HeldMessage>;
    g_previous = qInstallMessageHandler(holdMessage);
}

StartupGuard::~StartupGuard()
{
    started();
}

void StartupGuard::started()
{
    // A second call, as from the destructor after an explicit one, finds no list and does nothing.
    if (!g_held) {
        return;
    }
    // The former handler goes back first: holdMessage() must not run once the list is gone, and
    // the replay has to reach the former handler.
    qInstallMessageHandler(g_previous);
    const QList<HeldMessage> held = std::move(*g_held);
    delete g_held;
    g_held = nullptr;
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace dormivista
