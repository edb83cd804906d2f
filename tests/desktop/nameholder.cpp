// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Holds a name on the session bus, as another program could, until it is ended; prints
// "holding" once it holds it. Usage: nameholder NAME MODE [DELAY_MS], MODE one of
//   bare     nothing at the name's object path
//   refuses  Activate answered with an error whose text ends in a newline
//   running  Activate answered after DELAY_MS, and the program's exercise interface there,
//            saying that an exercise runs

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

namespace {

QString objectPath(const QString &name)
{
    return QLatin1Char('/') + QString(name).replace(QLatin1Char('.'), QLatin1Char('/'));
}

class Holder : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    Holder(bool refuses, int delayMs) : m_refuses(refuses), m_delayMs(delayMs) {}

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData)
    {
        Q_UNUSED(platformData)
        if (m_refuses) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                           QStringLiteral("not now\n"));
            return;
        }
        setDelayedReply(true);
        auto *answer = new QTimer(this);
        answer->setTimerType(Qt::PreciseTimer);
        answer->setSingleShot(true);
        connect(answer, &QTimer::timeout, this,
                [reply = message().createReply()] { QDBusConnection::sessionBus().send(reply); });
        answer->start(m_delayMs);
    }

private:
    bool m_refuses;
    int m_delayMs;
};

class Exercise : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.dormivista.Dormivista.Exercise")
    Q_PROPERTY(bool Running READ running)
public:
    explicit Exercise(QObject *parent) : QDBusAbstractAdaptor(parent) {}
    bool running() const { return true; }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: nameholder NAME bare|refuses|running [DELAY_MS]\n", stderr);
        return 2;
    }
    const QString name = arguments[1];
    const QString mode = arguments[2];
    QDBusConnection bus = QDBusConnection::sessionBus();
    Holder holder(mode == QStringLiteral("refuses"),
                  arguments.size() > 3 ? arguments[3].toInt() : 0);
    if (mode == QStringLiteral("running")) {
        new Exercise(&holder);
    }
    if (mode != QStringLiteral("bare")) {
        bus.registerObject(objectPath(name), &holder,
                           QDBusConnection::ExportScriptableSlots |
                               QDBusConnection::ExportAdaptors);
    }
    if (!bus.registerService(name)) {
        std::fputs("nameholder: the name is taken\n", stderr);
        return 1;
    }
    std::puts("holding");
    std::fflush(stdout);
    return app.exec();
}

#include "nameholder.moc"
