// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "singleinstance.h"

#include "say.h"
#include "translation.h"

#include "application.h"
#include "busdriver.h"
#include "callwait.h"
#include "properties.h"
#include "sessionbusconnection.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QVariantMap>

#include <memory>
#include <optional>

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

const QString kExerciseInterface = QStringLiteral("org.dormivista.Dormivista.Exercise");

// The object path of an application id, as org.freedesktop.Application has it.
QString objectPath(const QString &appId)
{
    return QLatin1Char('/') + QString(appId).replace(QLatin1Char('.'), QLatin1Char('/'));
}

// A proxy whose calls time out past the deadline, so that the deadline, a precise timer, decides.
// Made on the bus's own service or on a unique name, it is not looked up by Qt as it is made,
// and its calls start no service.
template <typename Proxy>
std::unique_ptr<Proxy> proxyUntil(const QString &service, const QString &path,
                                  const QDBusConnection &bus, const QDeadlineTimer &deadline)
{
    auto proxy = std::make_unique<Proxy>(service, path, bus);
    proxy->setTimeout(int(deadline.remainingTime()) + SingleInstance::kAnswerTimeoutMs);
    return proxy;
}

// The reply to the call, of the types its interface gives, or nothing where none came before
// the deadline.
template <typename... Types>
std::optional<QDBusPendingReply<Types...>> answerUntil(const QDBusPendingReply<Types...> &call,
                                                       const QDeadlineTimer &deadline)
{
    QDBusPendingCallWatcher watcher(call);
    waitForCall(&watcher, deadline);
    if (!watcher.isFinished()) {
        return std::nullopt;
    }
    return call;
}

std::unique_ptr<OrgFreedesktopDBusInterface> busDriver(const QDBusConnection &bus,
                                                       const QDeadlineTimer &deadline)
{
    return proxyUntil<OrgFreedesktopDBusInterface>(QStringLiteral(DBUS_SERVICE_DBUS),
                                                   QStringLiteral(DBUS_PATH_DBUS), bus, deadline);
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
    const QDeadlineTimer deadline(SingleInstance::kNameBoundMs, Qt::PreciseTimer);
    const auto answer = answerUntil(
        busDriver(bus, deadline)->RequestName(name, DBUS_NAME_FLAG_DO_NOT_QUEUE), deadline);
    if (!answer) {
        return NameRequest::NoAnswer;
    }
    // An error (a policy that forbids the name) is taken as Qt takes it: the name is not ours.
    if (answer->isError()) {
        return NameRequest::Held;
    }
    const uint result = answer->value();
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
    const QDeadlineTimer deadline(kAnswerTimeoutMs, Qt::PreciseTimer);
    // The holder is called by its unique name, which the bus starts no service for.
    const auto owner = answerUntil(busDriver(bus, deadline)->GetNameOwner(appId), deadline);
    std::optional<QDBusPendingReply<>> answer;
    if (owner && owner->isError()) {
        // A name without an owner is answered as a call to it is, with an error.
        answer = QDBusPendingCall::fromError(owner->error());
    } else if (owner) {
        answer = answerUntil(
            proxyUntil<OrgFreedesktopApplicationInterface>(owner->value(), path, bus, deadline)
                ->Activate(platformData),
            deadline);
    }
    // However the holder answers, this start is over for the launcher.
    notice.end();
    if (!answer) {
        return Asked{Answer::NoAnswer, {}};
    }
    if (answer->isError()) {
        // An owner that left while it was asked (it was ending) leaves the name free. The bus
        // is asked within what is left of the same bound; where it does not say, the owner's
        // answer stands.
        const auto held = answerUntil(busDriver(bus, deadline)->NameHasOwner(appId), deadline);
        if (held && !held->isError() && !held->value()) {
            return std::nullopt;
        }
        return Asked{Answer::NotForward, answer->error().message()};
    }
    const QDeadlineTimer asking(kAnswerTimeoutMs, Qt::PreciseTimer);
    const auto running = answerUntil(
        proxyUntil<OrgFreedesktopDBusPropertiesInterface>(owner->value(), path, bus, asking)
            ->Get(kExerciseInterface, QStringLiteral("Running")),
        asking);
    if (!running || running->isError()) {
        return Asked{Answer::Foreign, {}};
    }
    const bool exercising = running->value().variant().toBool();
    return Asked{exercising ? Answer::ExerciseRunning : Answer::Open, {}};
}

} // namespace dormivista

#include "singleinstance.moc"
