// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedsizekeeper.h"

#include <QDebug>
#include <QEvent>
#include <QLoggingCategory>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace dormivista {

namespace {

// The keeper's reports and decisions, in the lines its test table is written in; shown with
// QT_LOGGING_RULES=dormivista.keeper.debug=true.
Q_LOGGING_CATEGORY(lcKeeper, "dormivista.keeper", QtWarningMsg)

constexpr Qt::WindowStates kSizingStates = Qt::WindowMaximized | Qt::WindowFullScreen;

QString statesText(Qt::WindowStates states)
{
    QStringList names;
    if (states & Qt::WindowMinimized) {
        names.append(QStringLiteral("min"));
    }
    if (states & Qt::WindowMaximized) {
        names.append(QStringLiteral("max"));
    }
    if (states & Qt::WindowFullScreen) {
        names.append(QStringLiteral("full"));
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char('|'));
}

QString decisionText(const KeeperDecision &decision)
{
    using Action = KeeperDecision::Action;
    switch (decision.action) {
    case Action::GiveSize:
        return QStringLiteral("size");
    case Action::DropStates:
        return QStringLiteral("drop");
    case Action::GoBack:
        return QStringLiteral("back %1,%2").arg(decision.place.x()).arg(decision.place.y());
    case Action::Yield:
        return QStringLiteral("yield");
    case Action::Nothing:
        break;
    }
    return QStringLiteral("-");
}

} // namespace

KeeperDecision FixedSizePolicy::sizeSeen(qint64 ms, QSize size)
{
    m_previousSize = std::exchange(m_size, size);
    m_previousStates = m_states;
    return decide(ms, Report::Size);
}

KeeperDecision FixedSizePolicy::statesSeen(qint64 ms, Qt::WindowStates states)
{
    m_previousSize = m_size;
    m_previousStates = std::exchange(m_states, states);
    return decide(ms, Report::States);
}

KeeperDecision FixedSizePolicy::placeSeen(qint64 ms, QPoint place)
{
    m_previousSize = m_size;
    m_previousStates = m_states;
    m_place = place;
    return decide(ms, Report::Place);
}

bool FixedSizePolicy::asItShouldBe() const
{
    return m_size == m_fixed && !(m_states & kSizingStates);
}

// Each report, in steps: the answer to a request runs out; the state's own size and place are
// noted; a window manager that insists is yielded to; a window as it should be is settled (and
// goes back to its place once after a request); one the keeper yielded on is left alone until
// another change; anything else is a change, and asked back.
KeeperDecision FixedSizePolicy::decide(qint64 ms, Report report)
{
    using Action = KeeperDecision::Action;
    // Nothing is known before the first size; a minimised window is left alone.
    if (!m_size.isValid() || (m_states & Qt::WindowMinimized)) {
        return {};
    }
    const bool yields = endOfAnswer(ms);
    noteTheStatesOwn(report);
    if (m_phase == Phase::Asking && insists()) {
        yield(Yielding::ToThis);
        return {Action::Yield, {}, {}};
    }
    if (asItShouldBe()) {
        return settled(ms, report);
    }
    if (m_phase == Phase::Yielded && !anotherChange()) {
        return yields ? KeeperDecision{Action::Yield, {}, {}} : KeeperDecision{};
    }
    if (m_phase != Phase::Asking) {
        startChange(ms);
    }
    return ask(ms);
}

// The answer to a request is over a while after it: a request the window manager never took,
// it refused. True where the keeper yields to that now.
bool FixedSizePolicy::endOfAnswer(qint64 ms)
{
    if (m_phase != Phase::Asking || ms - m_askedMs <= kAnswerMs) {
        return false;
    }
    const bool refused = (m_dropped && !m_dropTaken) || (m_replaced && !m_sizeTaken);
    const bool yields = refused && !asItShouldBe();
    m_phase = Phase::Kept;
    if (yields) {
        yield(Yielding::ToWhatCameBefore);
    }
    return yields;
}

// The state's own size and place are the first the window has in it.
void FixedSizePolicy::noteTheStatesOwn(Report report)
{
    if (!(m_states & kSizingStates)) {
        return;
    }
    if (!m_stateSize && m_size != m_fixed) {
        m_stateSize = m_size;
    }
    if (!m_statePlace && report == Report::Place) {
        m_statePlace = m_place;
    }
}

// Whether the window manager took the request, then did again what was given back.
bool FixedSizePolicy::insists()
{
    m_dropTaken = m_dropTaken || !(m_states & m_dropped);
    m_sizeTaken = m_sizeTaken || (m_replaced && m_size == m_fixed);
    return (m_dropTaken && (m_states & m_dropped)) || (m_sizeTaken && m_size == m_replaced);
}

// The window is as it should be: its place is its home, or, back at its size after a request,
// it goes back to its home once. Leaving a state, the window manager puts back the place it
// remembers, and the place Qt has until it says so is the state's (and i3 may tell the state's
// place once more after the right one); after a size of its own, or one asked for before the
// state was known, it remembers none.
KeeperDecision FixedSizePolicy::settled(qint64 ms, Report report)
{
    if (m_phase != Phase::Asking) {
        m_phase = Phase::Kept;
        if (m_place && m_place != m_home) {
            m_homeBefore = m_home;
            m_home = m_place;
            m_homeMs = ms;
        }
        return {};
    }
    const bool placeTold =
        (report == Report::Place && m_place != m_statePlace) || !m_dropped || m_sizedFirst;
    if (placeTold && m_home && m_place && m_place != m_home && !m_wentBack) {
        m_wentBack = true;
        return {KeeperDecision::Action::GoBack, {}, *m_home};
    }
    return {};
}

// After the keeper yielded, only a state or a size the window manager did not keep then is
// another change.
bool FixedSizePolicy::anotherChange() const
{
    const Qt::WindowStates sizing = m_states & kSizingStates;
    return (sizing & ~m_yieldedStates) || (!sizing && !m_yieldedSizes.contains(m_size));
}

// What the window manager keeps is all it did in the change, and the report at hand where it
// is the one that insists.
void FixedSizePolicy::yield(Yielding yielding)
{
    m_phase = Phase::Yielded;
    m_yieldedStates = m_dropped | (m_previousStates & kSizingStates);
    m_yieldedSizes = {m_previousSize};
    if (m_replaced) {
        m_yieldedSizes.append(*m_replaced);
    }
    if (yielding == Yielding::ToThis) {
        m_yieldedStates |= m_states & kSizingStates;
        m_yieldedSizes.append(m_size);
    }
}

void FixedSizePolicy::startChange(qint64 ms)
{
    m_phase = Phase::Asking;
    m_askedMs = ms;
    m_dropped = {};
    m_replaced.reset();
    m_dropTaken = false;
    m_sizeTaken = false;
    m_wentBack = false;
    m_sizedFirst = false;
    m_stateSize.reset();
    m_statePlace.reset();
    if (m_homeBefore && ms - m_homeMs <= kBurstMs) {
        m_home = m_homeBefore;
    }
}

// Leaving a state, the window manager puts back the place and size the window had before it; a
// size asked for at the same time would keep the maximised or full-screen place. So the states
// go first, and the size is asked for once they are gone.
KeeperDecision FixedSizePolicy::ask(qint64 ms)
{
    using Action = KeeperDecision::Action;
    const Qt::WindowStates sizing = m_states & kSizingStates;
    KeeperDecision decision;
    if (sizing) {
        if (!(sizing & ~m_dropped)) {
            return {};
        }
        m_dropped |= sizing;
        m_dropTaken = false;
        decision = {Action::DropStates, m_states & ~kSizingStates, {}};
    } else if (m_size != m_fixed && !m_replaced && !(m_dropped && m_size == m_stateSize)) {
        // Leaving a state, the window still has the state's size until the window manager puts
        // back the one it remembers: a size asked for before that keeps the state's place.
        m_replaced = m_size;
        m_sizedFirst = !m_dropped;
        decision = {Action::GiveSize, {}, {}};
    } else {
        return {};
    }
    m_askedMs = ms;
    return decision;
}

FixedSizeKeeper::FixedSizeKeeper(QWidget *window) : QObject(window), m_window(window)
{
    m_window->installEventFilter(this);
    m_clock.start();
}

// The platform window's events are the window system's reports, the only ones that say whether
// the window manager took a request.
bool FixedSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // Qt makes a new platform window where the widget's flags change after a show.
        if (event->type() == QEvent::Show && m_platformWindow != m_window->windowHandle()) {
            if (m_platformWindow) {
                m_platformWindow->removeEventFilter(this);
            }
            m_platformWindow = m_window->windowHandle();
            m_policy.reset();
            const QSize fixed = m_window->minimumSize();
            if (m_platformWindow && fixed == m_window->maximumSize()) {
                m_policy.emplace(fixed);
                m_platformWindow->installEventFilter(this);
            }
        }
    } else if (watched == m_platformWindow && m_policy) {
        const qint64 ms = m_clock.elapsed();
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent *>(event)->size();
            qCDebug(lcKeeper, "%lld size %dx%d", ms, size.width(), size.height());
            decided(m_policy->sizeSeen(ms, size));
        } else if (event->type() == QEvent::Move) {
            const QPoint place = m_platformWindow->position();
            qCDebug(lcKeeper, "%lld place %d,%d", ms, place.x(), place.y());
            decided(m_policy->placeSeen(ms, place));
        } else if (event->type() == QEvent::WindowStateChange) {
            const Qt::WindowStates states = m_platformWindow->windowStates();
            qCDebug(lcKeeper, "%lld states %s", ms, qPrintable(statesText(states)));
            decided(m_policy->statesSeen(ms, states));
        }
    }
    return QObject::eventFilter(watched, event);
}

// Act once Qt has handled the whole report: the window manager sends a state and a size for one
// maximise, and the widget learns its new size after the platform window does.
void FixedSizeKeeper::decided(const KeeperDecision &decision)
{
    if (decision.action == KeeperDecision::Action::Nothing) {
        return;
    }
    qCDebug(lcKeeper, "-> %s", qPrintable(decisionText(decision)));
    if (decision.action == KeeperDecision::Action::Yield) {
        m_pending.reset();
        return;
    }
    const bool queued = m_pending.has_value();
    m_pending = decision;
    if (!queued) {
        QMetaObject::invokeMethod(this, &FixedSizeKeeper::apply, Qt::QueuedConnection);
    }
}

void FixedSizeKeeper::apply()
{
    if (!m_pending || !m_platformWindow) {
        return;
    }
    const KeeperDecision decision = *std::exchange(m_pending, std::nullopt);
    switch (decision.action) {
    case KeeperDecision::Action::DropStates:
        m_window->setWindowState(m_window->windowState() & ~kSizingStates);
        m_platformWindow->setWindowStates(decision.states);
        break;
    case KeeperDecision::Action::GiveSize:
        // Asked through the platform window, the widget keeps the size the window system last
        // reported until it reports another: resized through the widget, it would take the
        // fixed size at once and keep it even where the window manager refuses it.
        m_platformWindow->resize(m_window->minimumSize());
        break;
    case KeeperDecision::Action::GoBack:
        // The place is the client area's, since full screen has no frame: the frame is known
        // only as it is now.
        m_platformWindow->setFramePosition(m_platformWindow->framePosition() + decision.place -
                                           m_platformWindow->position());
        break;
    case KeeperDecision::Action::Nothing:
    case KeeperDecision::Action::Yield:
        break;
    }
}

} // namespace dormivista
