#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;
class QWindow;

namespace dormivista {

// Keeps a top-level widget whose minimum size equals its maximum size at that size, whatever
// the window manager does: a size it sets on its own (a resize request from a tool, a
// maximise that ignores the size hints, full screen) is given back by dropping the maximised
// and full-screen states and asking for the fixed size again. A window manager that insists
// keeps what it chose after a few rounds; the widget's children then stay centred in the area
// it gives, so what the user looks at stays in the middle of the window.
class FixedSizeKeeper : public QObject
{
    Q_OBJECT
public:
    // Watches the widget from its first show on; the keeper is the widget's child.
    explicit FixedSizeKeeper(QWidget *window);

    // How many times in a row the size is asked for again without the window system
    // reporting the fixed size back, before the keeper lets the window manager have its way.
    static constexpr int kRounds = 3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize fixedSize() const;
    // The window system reported a size or a state.
    void reported(QSize size);
    void giveBack();
    void centreContent();

    QWidget *m_window;
    QWindow *m_platformWindow = nullptr;
    // Where the children stand relative to their places in a window of the fixed size.
    QPoint m_offset;
    // The client area's place before the window manager changed the window, where it goes
    // back.
    QPoint m_place;
    int m_unanswered = 0;
    bool m_queued = false;
};

} // namespace dormivista
