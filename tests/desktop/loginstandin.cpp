// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The part of systemd-logind that xscreensaver's D-Bus helper asks for on the system bus, for a
// machine without logind: org.freedesktop.login1 whose Manager.Inhibit hands out a descriptor
// (one end of a pipe, kept open while this lives). Prints "holding" once it holds the name.
// Usage: loginstandin (on the bus named by DBUS_SYSTEM_BUS_ADDRESS)

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <array>
#include <cstdio>
#include <unistd.h>

namespace {

class Manager : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit Manager(QObject *parent) : QDBusAbstractAdaptor(parent) {}

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why,
                                    const QString &mode)
    {
        std::printf("inhibit %s by %s: %s (%s)\n", qPrintable(what), qPrintable(who),
                    qPrintable(why), qPrintable(mode));
        std::fflush(stdout);
        std::array<int, 2> ends{};
        if (::pipe(ends.data()) != 0) {
            return {};
        }
        // The reply carries a copy of the read end; the write end stays here, as logind keeps
        // the lock's other side.
        QDBusUnixFileDescriptor lock(ends[0]);
        ::close(ends[0]);
        return lock;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::systemBus();
    QObject login;
    new Manager(&login);
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &login,
                            QDBusConnection::ExportAdaptors) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fputs("loginstandin: cannot take org.freedesktop.login1\n", stderr);
        return 1;
    }
    std::puts("holding");
    std::fflush(stdout);
    return app.exec();
}

#include "loginstandin.moc"
