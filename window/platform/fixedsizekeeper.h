#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWindow>

class QWidget;

namespace dormivista {

// Keeps a top-level widget whose minimum size equals its maximum size at that size, whatever
// the window manager does: a size it sets on its own (a resize request from a tool, a
// maximise that ignores the size hints, full screen) is given back by dropping the maximised
// and full-screen states and asking for the fixed size again, and the window goes back to
// where it stood. A window manager that insists keeps what it chose after a few rounds; the
// widget's children then stay centred in the area it gives, so what the user looks at stays
// in the middle of the window.
class FixedSizeKeeper : public QObject
{
    Q_OBJECT
public:
    // Watches the widget from its first show on; the keeper is the widget's child.
    explicit FixedSizeKeeper(QWidget *window);

    // How many times the size is asked for again for the same change, each round started
    // within kQuietMs of the one before, before the keeper lets the window manager have its
    // way: one that answers each return with the same change insists.
    static constexpr int kRounds = 3;
    static constexpr int kQuietMs = 2000;
    // A move this close before a change, and this small, belongs to the change.
    static constexpr int kTransitionMs = 100;
    static constexpr int kTransitionPixels = 8;
    // Moves this soon after a round are the window manager's end of its answer, not the
    // user's (fluxbox, busy, may move the window after it is back at its size): the window
    // goes back to its place again, up to kRounds times.
    static constexpr int kLateMs = 1000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize fixedSize() const;
    // Whether the platform window is at the fixed size, neither maximised, full screen nor
    // minimised.
    bool asItShouldBe() const;
    // The window system reported a size or a state.
    void reported(QSize size);
    // The window system reported a place.
    void moved();
    void notePlace();
    void restorePlace();
    void giveBack();
    void centreContent();

    QWidget *m_window;
    QPointer<QWindow> m_platformWindow;
    // Where the children stand relative to their places in a window of the fixed size.
    QPoint m_offset;
    // The client area's place before the window manager changed the window, where it goes
    // back.
    QPoint m_place;
    // The latest place seen while the window was as it should be, and when it was seen.
    QPoint m_noted;
    QElapsedTimer m_sinceNoted;
    // What the window manager did first in the latest change: its states, and the size.
    struct Change
    {
        Qt::WindowStates states;
        QSize size;
        bool operator==(const Change &) const = default;
    };
    Change m_change;
    QElapsedTimer m_lastRound;
    int m_rounds = 0;
    int m_placeRestores = 0;
    // A round has asked for the size and state back; the window system has not reported them.
    bool m_returning = false;
    bool m_queued = false;
};

} // namespace dormivista
