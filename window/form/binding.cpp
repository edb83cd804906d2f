#include "binding.h"

#include "canvas.h"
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

Binding::Binding(Exercise &exercise, const BoundWidgets &widgets)
    : QObject(widgets.Form1), m_exercise(exercise), m_widgets(widgets)
{
    const Elements &model = m_exercise.elements();
    m_widgets.Timer1->apply(model.Timer1.Enabled, model.Timer1.Interval);
    m_widgets.Timer3->apply(model.Timer3.Enabled, model.Timer3.Interval);

    connect(m_widgets.panel.Button3, &QPushButton::clicked, this,
            [this] { run(&Exercise::Button3Click); });
    connect(m_widgets.panel.Button5, &QPushButton::clicked, this,
            [this] { run(&Exercise::Button5Click); });
    connect(m_widgets.Timer1, &TickSource::tick, this, [this] { run(&Exercise::Button1Click); });
    connect(m_widgets.Timer3, &TickSource::tick, this, [this] { run(&Exercise::Button8Click); });
}

void Binding::run(Handler handler)
{
    if (m_ended) {
        return;
    }
    const Elements before = m_exercise.elements();
    (m_exercise.*handler)();
    apply(before);
}

void Binding::apply(const Elements &before)
{
    const Elements &after = m_exercise.elements();
    if (after.exitRequested) {
        end(after.exitCode);
        return;
    }
    if (before.TabSheet1.Caption != after.TabSheet1.Caption) {
        m_widgets.PageControl1->setTabText(0, text(after.TabSheet1.Caption));
    }
    if (before.TabSheet2.Caption != after.TabSheet2.Caption) {
        m_widgets.PageControl1->setTabText(1, text(after.TabSheet2.Caption));
    }
    if (before.TabSheet2.TabVisible != after.TabSheet2.TabVisible) {
        m_widgets.PageControl1->setTabVisible(1, after.TabSheet2.TabVisible);
    }
    if (before.Panel2.Visible != after.Panel2.Visible) {
        m_widgets.Panel2->setVisible(after.Panel2.Visible);
    }
    if (before.Panel1.Visible != after.Panel1.Visible) {
        m_widgets.panel.Panel1->setVisible(after.Panel1.Visible);
        if (!after.Panel1.Visible) {
            m_widgets.Form1->setFocus(Qt::OtherFocusReason);
        }
    }
    if (before.Button5.Caption != after.Button5.Caption) {
        m_widgets.panel.Button5->setText(text(after.Button5.Caption));
    }
    if (before.Timer1 != after.Timer1) {
        m_widgets.Timer1->apply(after.Timer1.Enabled, after.Timer1.Interval);
    }
    if (before.Timer3 != after.Timer3) {
        m_widgets.Timer3->apply(after.Timer3.Enabled, after.Timer3.Interval);
    }
    m_widgets.TabSheet1->updateChanged(before, after);
}

void Binding::end(int exitCode)
{
    m_ended = true;
    const Elements &model = m_exercise.elements();
    m_widgets.Timer1->apply(false, model.Timer1.Interval);
    m_widgets.Timer3->apply(false, model.Timer3.Interval);
    QCoreApplication::exit(exitCode);
    m_widgets.Form1->hide();
}

} // namespace dormivista
