#pragma once

class QPushButton;
class QWidget;

namespace dormivista {

struct Elements;

// Panel1 with its group boxes, buttons and static texts, built on the main tab.
struct ControlPanel
{
    QWidget *Panel1;
    QPushButton *Button3; // start button
    QPushButton *Button5; // mode button
};

// The mode button's caption is the model's.
ControlPanel buildControlPanel(QWidget *tab, const Elements &model);

} // namespace dormivista
