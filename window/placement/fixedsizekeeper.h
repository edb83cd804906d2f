// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWindow>

#include <optional>

class QWidget;

namespace dormivista {

// What to do about a window of fixed size after a report of the window system.
struct KeeperDecision
{
    enum class Action
    {
        // Nothing new to do.
        Nothing,
        // Ask for the fixed size again.
        GiveSize,
        // Leave the maximised and full-screen states: ask for `states`.
        DropStates,
        // Put the client area back at `place`.
        GoBack,
        // The window manager insists or refuses: it keeps what it chose.
        Yield,
    };
    Action action = Action::Nothing;
    Qt::WindowStates states;
    QPoint place;
    bool operator==(const KeeperDecision &) const = default;
};

// The decision of the size keeper, made from the window system's reports alone: the window's
// size, states and the place of its client area, each with the time it was seen (milliseconds
// on any steady clock). A size or a state the window manager set on its own is given back once:
// the states are dropped, then the size is asked for, and the window goes back once to the
// place it stood at before. A window manager that answers with what it had chosen again
// (insists), or that never takes the request (refuses), keeps its way until it gives the window
// its size again by itself or sets another size or state; nothing is asked twice for one
// change.
class FixedSizePolicy
{
public:
    // How long after a request the window manager's reports are its answer to it: its own
    // moves at the end of the change (fluxbox moves the window after it is back at its size),
    // or the change it insists on. A person takes longer to ask again.
    static constexpr qint64 kAnswerMs = 1000;
    // A window manager's reports of one act of its own come together: a move this soon before
    // a change belongs to the change (fluxbox takes the border away before full screen).
    static constexpr qint64 kBurstMs = 100;

    explicit FixedSizePolicy(QSize fixed) : m_fixed(fixed) {}

    KeeperDecision sizeSeen(qint64 ms, QSize size);
    KeeperDecision statesSeen(qint64 ms, Qt::WindowStates states);
    KeeperDecision placeSeen(qint64 ms, QPoint place);

private:
    enum class Phase
    {
        // The window is as it should be, or was when last given back long ago.
        Kept,
        // A request went out at m_askedMs; the reports since are the answer to it.
        Asking,
        // The window manager keeps what it chose.
        Yielded,
    };
    enum class Report
    {
        Size,
        States,
        Place
    };
    KeeperDecision decide(qint64 ms, Report report);
    bool endOfAnswer(qint64 ms);
    void noteTheStatesOwn(Report report);
    bool insists();
    KeeperDecision settled(qint64 ms, Report report);
    bool anotherChange() const;
    KeeperDecision ask(qint64 ms);
    bool asItShouldBe() const;
    void startChange(qint64 ms);
    enum class Yielding
    {
        ToThis,
        ToWhatCameBefore
    };
    void yield(Yielding yielding);

    QSize m_fixed;
    QSize m_size;
    Qt::WindowStates m_states;
    // The size and states before the report at hand.
    QSize m_previousSize;
    Qt::WindowStates m_previousStates;
    std::optional<QPoint> m_place;
    // Where the client area stood as it should, and where before that; the time of the latest.
    std::optional<QPoint> m_home;
    std::optional<QPoint> m_homeBefore;
    qint64 m_homeMs = 0;
    Phase m_phase = Phase::Kept;
    // When the latest request went out.
    qint64 m_askedMs = 0;
    // What the window manager kept when the keeper yielded: only another change is asked back.
    Qt::WindowStates m_yieldedStates;
    QList<QSize> m_yieldedSizes;
    // What this change has asked back: the states dropped, the size replaced by the fixed one,
    // and whether the window manager took each request; whether it went back to its place.
    Qt::WindowStates m_dropped;
    std::optional<QSize> m_replaced;
    bool m_dropTaken = false;
    bool m_sizeTaken = false;
    bool m_wentBack = false;
    // The size was asked for before any state was dropped.
    bool m_sizedFirst = false;
    // The size and place the window had in a maximised or full-screen state in this change.
    std::optional<QSize> m_stateSize;
    std::optional<QPoint> m_statePlace;
};

// Keeps a top-level widget whose minimum size equals its maximum size at that size, whatever
// the window manager does, by the decisions of FixedSizePolicy: it feeds the policy the
// platform window's reports and applies what the policy decides. Where the window manager
// keeps another size, the layout set on the widget keeps its content in the middle.
class FixedSizeKeeper : public QObject
{
    Q_OBJECT
public:
    // Watches the widget from its first show on; the keeper is the widget's child.
    explicit FixedSizeKeeper(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void decided(const KeeperDecision &decision);
    void apply();

    QWidget *m_window;
    QPointer<QWindow> m_platformWindow;
    std::optional<FixedSizePolicy> m_policy;
    QElapsedTimer m_clock;
    // The latest decision not applied yet; applied once Qt has handled the whole report.
    std::optional<KeeperDecision> m_pending;
};

} // namespace dormivista
