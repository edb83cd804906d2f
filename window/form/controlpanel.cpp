#include "controlpanel.h"

#include "definition.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace dormivista {

namespace {

template <typename T> T *built(T *widget, const WidgetDefinition &definition)
{
    applyDefinition(widget, definition);
    return widget;
}

QPushButton *button(QWidget *parent, const WidgetDefinition &definition, const QString &caption)
{
    auto *result = built(new QPushButton(caption, parent), definition);
    result->setAutoDefault(false);
    return result;
}

QGroupBox *groupBox(QWidget *parent, const WidgetDefinition &definition)
{
    return built(new QGroupBox(definition.caption.toString(), parent), definition);
}

void staticText(QWidget *parent, const WidgetDefinition &definition)
{
    auto *text = built(new QLabel(definition.caption.toString(), parent), definition);
    text->setAlignment(definition.alignment);
}

} // namespace

ControlPanel buildControlPanel(QWidget *tab, const Elements &model)
{
    auto *panel = built(new QFrame(tab), kWindow.Panel1);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);

    auto *program = groupBox(panel, kWindow.GroupBox1);
    auto *start = button(program, kWindow.Button3, kWindow.Button3.caption.toString());
    auto *modes = groupBox(panel, kWindow.GroupBox2);
    auto *mode = button(modes, kWindow.Button5, QString::fromStdString(model.modeButton.caption));
    button(modes, kWindow.Button6, kWindow.Button6.caption.toString());
    staticText(panel, kWindow.StaticText1);
    staticText(panel, kWindow.StaticText2);

    QWidget::setTabOrder(start, mode);
    return {panel, start, mode};
}

} // namespace dormivista
