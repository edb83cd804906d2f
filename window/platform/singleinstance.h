// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

namespace dormivista {

// One exercise at a time in a session. The first program of the session takes the
// application's id as its name on the session bus and answers org.freedesktop.Application's
// Activate there by bringing its window to the front. A later start finds the name taken, asks
// its owner to activate, says so in one line on stderr and ends; nothing is written anywhere.
// Where the session names no bus (DBUS_SESSION_BUS_ADDRESS, which the program's start-up always
// sets) or the bus cannot be reached, every start runs on its own.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // Takes the name, or finds that another program holds it and asks that one to bring its
    // window forward. Needs the application object.
    explicit SingleInstance(const QString &appId, QObject *parent = nullptr);

    // Where another program of the session runs the exercise: this program's exit code, 0 when
    // the other one answered, 1 when it did not. Empty where this program is the one to run.
    std::optional<int> handedOver() const { return m_handedOver; }

    // The window that Activate brings to the front.
    void setWindow(QWidget *window) { m_window = window; }

    // How long a later start waits for the running one to answer, in milliseconds.
    static constexpr int kAnswerTimeoutMs = 5000;

public slots:
    // org.freedesktop.Application.Activate, called by a later start of the program.
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);

private:
    QPointer<QWidget> m_window;
    std::optional<int> m_handedOver;
};

} // namespace dormivista
