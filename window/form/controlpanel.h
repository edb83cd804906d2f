#pragma once

class QPushButton;
class QWidget;

namespace dormivista {

struct Elements;

// The control panel (Panel1) with its group boxes, buttons and static texts, built on the main tab.
struct ControlPanel
{
    QWidget *frame;           // Panel1
    QPushButton *startButton; // Button3
    QPushButton *modeButton;  // Button5
};

// The mode button's caption is the model's.
ControlPanel buildControlPanel(QWidget *tab, const Elements &model);

} // namespace dormivista
