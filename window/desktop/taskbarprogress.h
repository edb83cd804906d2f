// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>

namespace dormivista {

// The share of the time limit that has passed, from 0 at the start to 1 at the limit and after.
double timeLimitShare(std::chrono::nanoseconds elapsed, std::chrono::milliseconds timeLimit);

// Shows how much of the exercise has passed on the program's taskbar or dock entry, as
// com.canonical.Unity.LauncherEntry has it (KDE Plasma's task manager, Ubuntu's dock and
// others listen to it): the signal Update(app_uri, properties) with "progress" (0 to 1) and
// "progress-visible", where app_uri is "application://<desktop id>.desktop". A dock that
// starts later asks the same object with Query().
//
// Nothing is said before start(). From start() the share of the time limit goes out at once
// and then once a second, from a timer of its own; finish() says the progress is gone. Every
// message is sent without waiting: the bus connection queues it and writes it on its own
// thread, so neither the window's ticks nor its end ever wait for the bus.
class TaskbarProgress : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.Unity.LauncherEntry")
public:
    // Speaks for the desktop entry `desktopId` (its file's name without ".desktop") on `bus`,
    // a connection to a session bus that answers.
    TaskbarProgress(const QDBusConnection &bus, const QString &desktopId,
                    QObject *parent = nullptr);

    // The exercise has begun and ends after `timeLimit`.
    void start(std::chrono::milliseconds timeLimit);
    // The exercise has ended, by any way; the progress is no longer shown.
    void finish();

    // The object path of an entry, as libunity gives it, so that a dock that knows the path of
    // an application's entry finds this one.
    static QString objectPath(const QString &appUri);

public slots:
    // com.canonical.Unity.LauncherEntry.Query: the properties as they stand.
    Q_SCRIPTABLE QVariantMap Query() const;

private:
    // No more than one progress message a second goes out while the exercise runs.
    static constexpr std::chrono::milliseconds kInterval{1000};

    QVariantMap properties() const;
    void sendUpdate();

    QDBusConnection m_bus;
    QString m_appUri;
    QString m_path;
    QTimer m_next;
    QElapsedTimer m_sinceStart;
    std::chrono::milliseconds m_timeLimit{0};
    bool m_running = false;
    bool m_registered = false;
};

} // namespace dormivista
