// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "launchnotice.h"
#include "sessionbus.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

namespace dormivista {

// One exercise at a time in a session. The first program of the session takes the
// application's id as its name on the session bus and answers org.freedesktop.Application's
// Activate there by bringing its window to the front, with the launcher's startup id or
// activation token the later start passes on. A later start finds the name taken, asks its
// owner to activate, ends its own launcher's notification, says in one line what happened and
// ends; nothing is written anywhere. Where the session bus does not answer, every start runs
// on its own.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // Takes the name, or finds that another program holds it and asks that one to bring its
    // window forward. Needs the application object.
    SingleInstance(const QString &appId, SessionBus bus, LaunchNotice notice = {},
                   QObject *parent = nullptr);

    // Where another program of the session holds the name: this program's exit code, 0 when
    // that one is this program and brought its window forward, 1 otherwise. Empty where this
    // program is the one to run.
    std::optional<int> handedOver() const { return m_handedOver; }

    // The window that Activate brings to the front, and whether its exercise runs now.
    void setWindow(QWidget *window, std::function<bool()> exerciseRunning);

    // How long a later start waits for the running one to answer, in milliseconds, measured
    // by a precise timer.
    static constexpr int kAnswerTimeoutMs = 5000;

    // How long the start waits for the bus to give it the name, in milliseconds, measured by a
    // precise timer; where it does not, the program runs on its own.
    static constexpr int kNameBoundMs = 1000;

public slots:
    // org.freedesktop.Application.Activate, called by a later start of the program. Its
    // platform data may carry "desktop-startup-id" (X11) and "activation-token" (Wayland).
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);

private:
    friend class ExerciseAdaptor;
    bool exerciseRunning() const { return m_exerciseRunning && m_exerciseRunning(); }
    void handOver(const QString &appId, const QString &path, const LaunchNotice &notice);

    QPointer<QWidget> m_window;
    std::function<bool()> m_exerciseRunning;
    std::optional<int> m_handedOver;
};

} // namespace dormivista
