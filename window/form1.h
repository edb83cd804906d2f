#pragma once

#include "controlpanel.h"
#include "exercise.h"

#include <QWidget>

class QLabel;

namespace dormivista {

class Canvas;
class PageControl;
class TickSource;

// The program's one window, Form1: the page control with the main tab and the help tab, the
// web-address panel, the two timers, and the exercise they all show and drive.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    // Sets the application's style to the classic "Windows" look, so create it before any
    // other widget. The program keeps the ten-minute time limit; tests give a shorter one.
    explicit TForm1(Clock clock = utcMillisecondOfDay, int timeLimitMs = kTimeLimit,
                    QWidget *parent = nullptr);

    const Elements &model() const { return m_exercise; }

protected:
    void showEvent(QShowEvent *event) override;
    // Closing the window ends the exercise as Esc does: no tick runs after the close.
    void closeEvent(QCloseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    using Handler = void (Exercise::*)();

    // Runs one handler of the exercise and shows what it changed.
    void run(Handler handler);
    void apply(const Elements &before);
    // Ends the event loop at once with the given code; nothing of the exercise runs after it.
    void end(int exitCode);
    void centre();
    void centreOnceFramed();

    Exercise m_exercise;
    PageControl *m_pages;
    Canvas *m_canvas;
    ControlPanel m_panel;
    QLabel *m_panel2;
    TickSource *m_timer1;
    TickSource *m_timer3;
    bool m_ended = false;
    // The frame is known, and the window centred by it, once the window manager has framed it.
    bool m_framed = false;
};

} // namespace dormivista
