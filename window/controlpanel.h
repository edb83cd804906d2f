#pragma once

class QPushButton;
class QWidget;

namespace dormivista {

// Panel1 with its group boxes, buttons and static texts, built on the main tab.
struct ControlPanel
{
    QWidget *Panel1;
    QPushButton *Button3; // start button
    QPushButton *Button5; // mode button
};

ControlPanel buildControlPanel(QWidget *tab);

} // namespace dormivista
