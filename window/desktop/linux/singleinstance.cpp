// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "singleinstance.h"

#include "say.h"
#include "translation.h"

#include "callwait.h"
#include "sessionbusconnection.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QVariantMap>

#include <dbus/dbus-shared.h>

namespace dormivista {

namespace {

// The program's object on the bus: org.freedesktop.Application's Activate, called by a later
// start of the program. Its platform data may carry "desktop-startup-id" (X11) and
// "activation-token" (Wayland).
class ApplicationEntry : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationEntry(SingleInstance *owner) : QObject(owner), m_owner(owner) {}

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData)
    {
        m_owner->activate({platformData.value(QStringLiteral("desktop-startup-id")).toByteArray(),
                           platformData.value(QStringLiteral("activation-token")).toByteArray()});
    }

private:
    SingleInstance *m_owner;
};

// Tells a later start whether the program that holds the name is this one, and whether its
// exercise runs.
class ExerciseAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.dormivista.Dormivista.Exercise")
    Q_PROPERTY(bool Running READ running)
public:
    ExerciseAdaptor(ApplicationEntry *entry, const SingleInstance *owner)
        : QDBusAbstractAdaptor(entry), m_owner(owner)
    {}
    bool running() const { return m_owner->exerciseRunning(); }

private:
    const SingleInstance *m_owner;
};

const QString kInterface = QStringLiteral("org.freedesktop.Application");
const QString kExerciseInterface = QStringLiteral("org.dormivista.Dormivista.Exercise");

// The object path of an application id, as org.freedesktop.Application has it.
QString objectPath(const QString &appId)
{
    return QLatin1Char('/') + QString(appId).replace(QLatin1Char('.'), QLatin1Char('/'));
}

// The reply to the call, or nothing where none came before the deadline. The call's own
// timeout lies past the deadline, so that the deadline, a precise timer, decides.
std::optional<QDBusMessage> callUntil(QDBusConnection &bus, const QDBusMessage &call,
                                      const QDeadlineTimer &deadline)
{
    QDBusPendingCallWatcher watcher(
        bus.asyncCall(call, int(deadline.remainingTime()) + SingleInstance::kAnswerTimeoutMs));
    waitForCall(&watcher, deadline);
    if (!watcher.isFinished()) {
        return std::nullopt;
    }
    return watcher.reply();
}

enum class NameRequest
{
    Owned,
    Held,
    NoAnswer
};

// Asks the bus for the name as QDBusConnection::registerService does (not queued, not to be
// taken away), but waits no longer than its bound: a bus that stops after it was found
// answering would keep the start waiting for the call's default 25 s.
NameRequest requestName(QDBusConnection &bus, const QString &name)
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral(DBUS_SERVICE_DBUS), QStringLiteral(DBUS_PATH_DBUS),
        QStringLiteral(DBUS_INTERFACE_DBUS), QStringLiteral("RequestName"));
    request << name << uint(DBUS_NAME_FLAG_DO_NOT_QUEUE);
    const std::optional<QDBusMessage> answer =
        callUntil(bus, request, QDeadlineTimer(SingleInstance::kNameBoundMs, Qt::PreciseTimer));
    if (!answer) {
        return NameRequest::NoAnswer;
    }
    // An error (a policy that forbids the name) is taken as Qt takes it: the name is not ours.
    if (answer->type() != QDBusMessage::ReplyMessage || answer->arguments().isEmpty()) {
        return NameRequest::Held;
    }
    const uint result = answer->arguments().constFirst().toUInt();
    return result == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER ||
                   result == DBUS_REQUEST_NAME_REPLY_ALREADY_OWNER
               ? NameRequest::Owned
               : NameRequest::Held;
}

} // namespace

// Asks the holder of the name over the bus.
struct SingleInstance::Platform
{
    struct Asked
    {
        Answer answer;
        QString detail;
    };
    // What came of asking; nothing where the holder left the name while it was asked.
    static std::optional<Asked> handOver(QDBusConnection &bus, const QString &appId,
                                         const QString &path, const LaunchNotice &notice);
};

SingleInstance::SingleInstance(const QString &appId, SessionBus bus, LaunchNotice notice,
                               QObject *parent)
    : QObject(parent)
{
    std::optional<QDBusConnection> found = qtSessionBus(bus);
    if (!found || !found->isConnected()) {
        return;
    }
    QDBusConnection &connection = *found;
    const QString path = objectPath(appId);
    auto *entry = new ApplicationEntry(this);
    new ExerciseAdaptor(entry, this);
    // The object is there before the name, so that a start that finds the name finds it.
    connection.registerObject(
        path, entry, QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAdaptors);
    // One more try where the owner leaves while it is asked.
    for (int attempt = 0; attempt < 2 && !m_handedOver; ++attempt) {
        switch (requestName(connection, appId)) {
        case NameRequest::Owned:
            return;
        case NameRequest::NoAnswer:
            say(translate("SingleInstance", "the session bus did not answer within %1 ms when "
                                            "asked for %2; going on without one exercise a "
                                            "session")
                    .arg(kNameBoundMs)
                    .arg(appId));
            return;
        case NameRequest::Held:
            break;
        }
        if (const std::optional<Platform::Asked> asked =
                Platform::handOver(connection, appId, path, notice)) {
            conclude(asked->answer, appId, asked->detail);
        }
    }
}

SingleInstance::~SingleInstance() = default;

std::optional<SingleInstance::Platform::Asked>
SingleInstance::Platform::handOver(QDBusConnection &bus, const QString &appId, const QString &path,
                                   const LaunchNotice &notice)
{
    QVariantMap platformData;
    if (!notice.startupId.isEmpty()) {
        platformData.insert(QStringLiteral("desktop-startup-id"), notice.startupId);
    }
    if (!notice.activationToken.isEmpty()) {
        platformData.insert(QStringLiteral("activation-token"), notice.activationToken);
    }
    QDBusMessage activate =
        QDBusMessage::createMethodCall(appId, path, kInterface, QStringLiteral("Activate"));
    activate.setAutoStartService(false);
    activate << platformData;
    const QDeadlineTimer deadline(kAnswerTimeoutMs, Qt::PreciseTimer);
    const std::optional<QDBusMessage> answer = callUntil(bus, activate, deadline);
    // However the holder answers, this start is over for the launcher.
    notice.end();
    if (!answer) {
        return Asked{Answer::NoAnswer, {}};
    }
    if (answer->type() == QDBusMessage::ErrorMessage) {
        // An owner that left while it was asked (it was ending) leaves the name free.
        if (!bus.interface()->isServiceRegistered(appId)) {
            return std::nullopt;
        }
        return Asked{Answer::NotForward, answer->errorMessage()};
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(
        appId, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask.setAutoStartService(false);
    ask << kExerciseInterface << QStringLiteral("Running");
    const std::optional<QDBusMessage> running =
        callUntil(bus, ask, QDeadlineTimer(kAnswerTimeoutMs, Qt::PreciseTimer));
    if (!running || running->type() != QDBusMessage::ReplyMessage ||
        running->arguments().isEmpty()) {
        return Asked{Answer::Foreign, {}};
    }
    const bool exercising =
        qvariant_cast<QDBusVariant>(running->arguments().constFirst()).variant().toBool();
    return Asked{exercising ? Answer::ExerciseRunning : Answer::Open, {}};
}

} // namespace dormivista

#include "singleinstance.moc"
