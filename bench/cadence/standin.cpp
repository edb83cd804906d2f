/*
 * Supplies makeSubjectWindow() in one of two ways, chosen at compile time by whether tform1.h can
 * be found: the window from that header, or a simple widget built here. In that widget, button
 * clicks and timer ticks all pass through run(), which calls one model handler, copies the
 * resulting state to the buttons and timers and requests a repaint that draws the labels from the
 * model.
 */
#include "standin.h"

#if __has_include("tform1.h")
#include "tform1.h"

std::unique_ptr<QWidget> makeSubjectWindow()
{
    return std::make_unique<dormivista::TForm1>();
}

#else
// Until the main window exists: the tick, its timers and a canvas that repaints the phrase
// labels, so that the harness has a window of the same shape to measure.
#include "exercise.h"
#include "ticksource.h"

#include <QPainter>
#include <QPushButton>

#include <cstdlib>

namespace {

class StandIn : public QWidget
{
public:
    StandIn()
    {
        resize(800, 600);
        m_start.setObjectName(QStringLiteral("Button3"));
        m_mode.setObjectName(QStringLiteral("Button5"));
        m_mode.move(0, 40);
        connect(&m_start, &QPushButton::clicked, this, [this] { run(&Exercise::Button3Click); });
        connect(&m_mode, &QPushButton::clicked, this, [this] { run(&Exercise::Button5Click); });
        connect(&m_timer1, &TickSource::tick, this, [this] { run(&Exercise::Button1Click); });
        connect(&m_timer3, &TickSource::tick, this, [this] { run(&Exercise::Button8Click); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        int y = 100;
        // The labels take bands 100 pixels high with 20 between them, starting at y = 100, 220 and
        // 340.
        for (const auto *label : {&m_model.Label1, &m_model.Label2, &m_model.Label10}) {
            painter.drawText(QRect(0, y, width(), 100), Qt::AlignCenter,
                             QString::fromStdString(label->Caption));
            y += 120;
        }
    }

private:
    using Exercise = dormivista::Exercise;
    using TickSource = dormivista::TickSource;

    void run(void (Exercise::*handler)())
    {
        (m_model.*handler)();
        m_start.setVisible(m_model.Panel1.Visible);
        m_mode.setVisible(m_model.Panel1.Visible);
        m_timer1.apply(m_model.Timer1.Enabled, m_model.Timer1.Interval);
        m_timer3.apply(m_model.Timer3.Enabled, m_model.Timer3.Interval);
        if (m_model.exitRequested) {
            std::exit(0);
        }
        update();
    }

    Exercise m_model;
    // As members, these children are destroyed before the QWidget base and leave its child list,
    // so the base does not delete them again.
    QPushButton m_start{QStringLiteral("start"), this};
    QPushButton m_mode{QStringLiteral("mode"), this};
    TickSource m_timer1{this};
    TickSource m_timer3{this};
};

} // namespace

std::unique_ptr<QWidget> makeSubjectWindow()
{
    return std::make_unique<StandIn>();
}
#endif
