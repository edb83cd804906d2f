// How the window follows the model: after each handler it applies only what changed.

#include "canvas.h"
#include "form1.h"
#include "pagecontrol.h"
#include "ticksource.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace dormivista {

namespace {

QString text(const std::string &caption)
{
    return QString::fromStdString(caption);
}

} // namespace

// Runs one handler on the model, then passes the state from before it to apply(), which finds the
// changes by comparison, so a handler need not report what it touched.
void TForm1::run(Handler handler)
{
    if (m_ended) {
        return;
    }
    // This must be a copy taken before the call: a reference would follow the model, and no
    // difference would ever show.
    const Elements before = m_exercise;
    (m_exercise.*handler)();
    apply(before);
}

void TForm1::apply(const Elements &before)
{
    const Elements &after = m_exercise;
    // An exit request comes first and drops every other change the same handler made.
    if (after.exitRequested) {
        end(after.exitCode);
        return;
    }
    if (before.TabSheet1.Caption != after.TabSheet1.Caption) {
        m_pages->setTabText(0, text(after.TabSheet1.Caption));
    }
    if (before.TabSheet2.Caption != after.TabSheet2.Caption) {
        m_pages->setTabText(1, text(after.TabSheet2.Caption));
    }
    if (before.TabSheet2.TabVisible != after.TabSheet2.TabVisible) {
        m_pages->setTabVisible(1, after.TabSheet2.TabVisible);
    }
    if (before.Panel2.Visible != after.Panel2.Visible) {
        m_panel2->setVisible(after.Panel2.Visible);
    }
    if (before.Panel1.Visible != after.Panel1.Visible) {
        m_panel.Panel1->setVisible(after.Panel1.Visible);
        // Hiding a panel that holds the keyboard focus would let Qt move the focus elsewhere, so
        // the form takes it.
        if (!after.Panel1.Visible) {
            setFocus(Qt::OtherFocusReason);
        }
    }
    if (before.Button5.Caption != after.Button5.Caption) {
        m_panel.Button5->setText(text(after.Button5.Caption));
    }
    if (before.Timer1 != after.Timer1) {
        m_timer1->apply(after.Timer1.Enabled, after.Timer1.Interval);
    }
    if (before.Timer3 != after.Timer3) {
        m_timer3->apply(after.Timer3.Enabled, after.Timer3.Interval);
    }
    m_canvas->updateChanged(before, after);
}

void TForm1::end(int exitCode)
{
    // Set before anything else, so that a handler reaching run() from here on does nothing.
    m_ended = true;
    m_timer1->apply(false, m_exercise.Timer1.Interval);
    m_timer3->apply(false, m_exercise.Timer3.Interval);
    // This only tells the event loop to leave and then returns, so hide() still runs.
    QCoreApplication::exit(exitCode);
    hide();
}

} // namespace dormivista
