// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "taskbarprogress.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

class LauncherEntryAdaptor;

namespace dormivista {

// The progress as com.canonical.Unity.LauncherEntry has it (KDE Plasma's task manager,
// Ubuntu's dock and others listen to it): the signal Update(app_uri, properties) with
// "progress" (0 to 1) and "progress-visible", where app_uri is
// "application://<desktop id>.desktop". A dock that starts later asks the same object with
// Query(). Every message is sent without waiting: the bus connection queues it and writes it
// on its own thread.
class LauncherEntryProgress : public TaskbarProgress
{
    Q_OBJECT
public:
    // Speaks for the desktop entry `desktopId` (its file's name without ".desktop") on `bus`,
    // a connection to a session bus that answers.
    LauncherEntryProgress(const QDBusConnection &bus, const QString &desktopId,
                          QObject *parent = nullptr);

    // The object path of an entry, as libunity gives it, so that a dock that knows the path of
    // an application's entry finds this one.
    static QString objectPath(const QString &appUri);

    // com.canonical.Unity.LauncherEntry.Query: the properties as they stand.
    QVariantMap Query() const;

protected:
    void show() override;

private:
    QVariantMap properties() const;

    QDBusConnection m_bus;
    LauncherEntryAdaptor *m_adaptor;
    QString m_appUri;
    QString m_path;
    bool m_registered = false;
};

} // namespace dormivista
