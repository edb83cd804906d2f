#include "fixedsizekeeper.h"

#include "placement.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

namespace dormivista {

namespace {

constexpr Qt::WindowStates kSizingStates = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

FixedSizeKeeper::FixedSizeKeeper(QWidget *window) : QObject(window), m_window(window)
{
    m_window->installEventFilter(this);
}

QSize FixedSizeKeeper::fixedSize() const
{
    const QSize minimum = m_window->minimumSize();
    return minimum == m_window->maximumSize() ? minimum : QSize();
}

bool FixedSizeKeeper::asItShouldBe() const
{
    return m_platformWindow && m_platformWindow->size() == fixedSize() &&
           !(m_platformWindow->windowStates() & (kSizingStates | Qt::WindowMinimized));
}

// The widget's own events tell its size as Qt has it, which is where its children go; the
// platform window's events are the window system's reports, the only ones that say whether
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
            if (m_platformWindow) {
                m_platformWindow->installEventFilter(this);
            }
        } else if (event->type() == QEvent::Resize) {
            centreContent();
        }
    } else if (watched == m_platformWindow && m_platformWindow) {
        if (event->type() == QEvent::Resize) {
            reported(static_cast<QResizeEvent *>(event)->size());
        } else if (event->type() == QEvent::Move) {
            moved();
        } else if (event->type() == QEvent::WindowStateChange) {
            reported(m_platformWindow->size());
        }
    }
    return QObject::eventFilter(watched, event);
}

void FixedSizeKeeper::reported(QSize size)
{
    const QSize fixed = fixedSize();
    const Qt::WindowStates states = m_platformWindow->windowStates();
    if (!fixed.isValid() || (states & Qt::WindowMinimized)) {
        return;
    }
    if (size == fixed && !(states & kSizingStates)) {
        m_returning = false;
        moved();
        return;
    }
    if (!m_returning && !m_queued) {
        // A window manager may move the window by its border as it starts the change
        // (fluxbox takes the border away before full screen): a small move just before the
        // change is part of it, and the place before that move is where the window stood.
        const bool startedTheChange = m_sinceNoted.isValid() &&
                                      !m_sinceNoted.hasExpired(kTransitionMs) &&
                                      (m_noted - m_place).manhattanLength() <= kTransitionPixels;
        if (!startedTheChange) {
            m_place = m_noted;
        }
        // Another change, or the same long after the last round, is the user's, not the
        // window manager's answer to the round.
        const Change change{states & kSizingStates, size};
        if (change != m_change || !m_lastRound.isValid() || m_lastRound.hasExpired(kQuietMs)) {
            m_rounds = 0;
        }
        m_change = change;
        m_placeRestores = 0;
    }
    // Act once Qt has handled the whole report: the window manager sends a state and a size
    // for one maximise, and the widget learns its new size after the platform window does.
    if (!m_queued && m_rounds < kRounds) {
        m_queued = true;
        QMetaObject::invokeMethod(this, &FixedSizeKeeper::giveBack, Qt::QueuedConnection);
    }
}

void FixedSizeKeeper::moved()
{
    if (!asItShouldBe() || m_returning || m_queued) {
        return;
    }
    if (m_lastRound.isValid() && !m_lastRound.hasExpired(kLateMs)) {
        restorePlace();
    } else {
        notePlace();
    }
}

// The platform window knows its place from the window system; the widget's idea of it may
// lag or be taken relative to the frame while the window manager reparents the window.
void FixedSizeKeeper::notePlace()
{
    const QPoint place = m_platformWindow->position();
    if (place != m_noted) {
        m_place = m_noted;
        m_noted = place;
        m_sinceNoted.start();
    }
}

// Some window managers put a window that leaves a state back at its size but not at its
// place (fluxbox keeps the top of the maximised one). The place is the client area's, since
// full screen has no frame: the frame is known only as it is now.
void FixedSizeKeeper::restorePlace()
{
    const QPoint place = m_platformWindow->position();
    if (!m_sinceNoted.isValid()) {
        // Changed before it ever stood as it should: there is no place to go back to.
        return;
    }
    if (place == m_place) {
        // Back where it stood: that is the place to go back to next time, whatever the window
        // manager's moves on the way noted.
        m_noted = m_place;
    } else if (m_placeRestores < kRounds) {
        ++m_placeRestores;
        m_platformWindow->setFramePosition(m_platformWindow->framePosition() + m_place - place);
    }
}

void FixedSizeKeeper::giveBack()
{
    m_queued = false;
    const QSize fixed = fixedSize();
    if (!m_platformWindow || !fixed.isValid() || asItShouldBe() ||
        (m_platformWindow->windowStates() & Qt::WindowMinimized)) {
        return;
    }
    const Qt::WindowStates states = m_platformWindow->windowStates();
    ++m_rounds;
    m_lastRound.start();
    m_returning = true;
    // Leaving a state, the window manager puts back the place and size the window had before
    // it; a size asked for at the same time would keep the maximised or full-screen place.
    if (states & kSizingStates) {
        m_window->setWindowState(m_window->windowState() & ~kSizingStates);
        m_platformWindow->setWindowStates(states & ~kSizingStates);
        return;
    }
    // Asked through the platform window, the widget keeps the size the window system last
    // reported until it reports another: resized through the widget, it would take the fixed
    // size at once and keep it even where the window manager refuses it.
    m_platformWindow->resize(fixed);
}

void FixedSizeKeeper::centreContent()
{
    const QSize fixed = fixedSize();
    if (!fixed.isValid()) {
        return;
    }
    const QPoint offset = centredOffset(fixed, m_window->size());
    const QPoint shift = offset - m_offset;
    if (shift.isNull()) {
        return;
    }
    for (QWidget *child : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            child->move(child->pos() + shift);
        }
    }
    m_offset = offset;
    // Qt keeps what a resized window showed where it still lies inside; the children's old
    // places are part of that, so the whole window is painted anew.
    m_window->update();
}

} // namespace dormivista
