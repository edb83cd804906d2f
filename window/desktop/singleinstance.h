// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "launchnotice.h"
#include "sessionbus.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace dormivista {

// One exercise at a time in a session. The first program of the session takes the
// application's id as its name and answers a later start by bringing its window to the front.
// A later start finds the name taken, asks its owner to bring its window forward, ends its own
// launcher's notification, says in one line what happened and ends; nothing is written
// anywhere.
//
// On Linux the name is taken on the session bus, where the first answers
// org.freedesktop.Application's Activate with the launcher's startup id or activation token
// the later start passes on; where the session bus does not answer, every start runs on its
// own. On Windows the name is a mutex in the user's session ("Local\" and the id), beside a
// shared memory of the same session that names a hidden window of the first, which a later
// start, having allowed the first to take the foreground, asks with a window message.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // Takes the name, or finds that another program holds it and asks that one to bring its
    // window forward. Needs the application object.
    SingleInstance(const QString &appId, SessionBus bus, LaunchNotice notice = {},
                   QObject *parent = nullptr);
    ~SingleInstance() override;

    // Where another program of the session holds the name: this program's exit code, 0 when
    // that one is this program and brought its window forward, 1 otherwise. Empty where this
    // program is the one to run.
    std::optional<int> handedOver() const { return m_handedOver; }

    // The window that a later start brings to the front, and whether its exercise runs now.
    void setWindow(QWidget *window, std::function<bool()> exerciseRunning);

    // What a later start asks of this one: the window restored where it is minimised, shown,
    // raised and active, in the name of the later start's launcher. Nothing before a window
    // is set.
    void activate(const LaunchNotice &notice);
    bool exerciseRunning() const { return m_exerciseRunning && m_exerciseRunning(); }

    // How long a later start waits for the running one to answer, in milliseconds, measured
    // by a precise timer.
    static constexpr int kAnswerTimeoutMs = 5000;

    // How long the start waits for the name, in milliseconds, measured by a precise timer;
    // where it does not get an answer, the program runs on its own.
    static constexpr int kNameBoundMs = 1000;

private:
    // What a later start learnt from the program that holds the name.
    enum class Answer
    {
        ExerciseRunning, // this program, its exercise running: its window came forward
        Open,            // this program, idle: its window came forward
        NoAnswer,        // no answer within kAnswerTimeoutMs
        NotForward,      // the holder could not be asked or refused; the reason in detail
        Foreign,         // the holder took the request but is not this program
    };
    // Says the line for the answer and keeps the exit code that goes with it.
    void conclude(Answer answer, const QString &appId, const QString &detail = {});

    // What each platform keeps while the program holds the name or asks its holder.
    struct Platform;
    std::unique_ptr<Platform> m_platform;

    QPointer<QWidget> m_window;
    std::function<bool()> m_exerciseRunning;
    std::optional<int> m_handedOver;
};

} // namespace dormivista
