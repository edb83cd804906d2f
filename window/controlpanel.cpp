/*
 * Builds the control panel as a tree of child widgets on the given tab: a raised frame, two group
 * boxes with their buttons, and two lines of text. Small helpers create each widget with its
 * parent, name and geometry, so Qt's parent-child ownership deletes the whole tree with the tab.
 * The caller gets plain pointers to the frame and the two buttons it drives, valid only while
 * those widgets live.
 */
#include "controlpanel.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace dormivista {

namespace {

// Returns the widget in its own type, so that a caller can go on to set what only that class has.
template <typename T> T *named(T *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QLatin1StringView(name));
    widget->setGeometry(geometry);
    return widget;
}

QPushButton *button(QWidget *parent, const char *name, const QRect &geometry,
                    const QString &caption)
{
    auto *result = named(new QPushButton(caption, parent), name, geometry);
    // In a QDialog a push button is auto-default, and Enter could then click it; this turns that
    // off.
    result->setAutoDefault(false);
    return result;
}

QGroupBox *groupBox(QWidget *parent, const char *name, const QRect &geometry,
                    const QString &caption)
{
    auto *result = named(new QGroupBox(caption, parent), name, geometry);
    result->setAutoFillBackground(true);
    return result;
}

void staticText(QWidget *parent, const char *name, const QRect &geometry, const QString &caption)
{
    auto *text = named(new QLabel(caption, parent), name, geometry);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setAutoFillBackground(true);
}

} // namespace

ControlPanel buildControlPanel(QWidget *tab)
{
    // Each geometry is relative to the direct parent: Button3 lands at x 27 + 24 + 6 = 57 and y 8
    // + 24 + 16 = 48 on the tab.
    auto *panel = named(new QFrame(tab), "Panel1", {27, 8, 310, 105});
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);

    auto *program = groupBox(panel, "GroupBox1", {24, 24, 89, 49}, QStringLiteral(" Программа "));
    auto *start = button(program, "Button3", {6, 16, 75, 25}, QStringLiteral(" ОС "));
    start->setToolTip(QStringLiteral("Упражнение показывает яркие мигающие красные и синие "
                                     "картинки. Клавиша Esc сразу его останавливает."));

    auto *modes = groupBox(panel, "GroupBox2", {120, 24, 169, 49}, QStringLiteral(" Режим "));
    auto *mode = button(modes, "Button5", {6, 16, 75, 25}, QStringLiteral(" Норма "));
    // Stays disabled, and its pointer is not returned to the caller.
    button(modes, "Button6", {86, 16, 75, 25}, QStringLiteral(" Синхр "))->setEnabled(false);

    staticText(panel, "StaticText1", {32, 8, 217, 17},
               QStringLiteral(" Выбрать режим, запустить программу "));
    staticText(panel, "StaticText2", {8, 80, 289, 17},
               QStringLiteral(" При проведении занятия смотреть в точку в центре "));

    // Tab order can only link widgets of the same window, so both buttons need their parents
    // first.
    QWidget::setTabOrder(start, mode);
    return {panel, start, mode};
}

} // namespace dormivista
