// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controlpanel.h"

#include "elements.h"
#include "rowbuilder.h"

#include <QPushButton>

namespace dormivista {

// Builds the rows below the tab before anything else, because both button lookups end the program
// when their widget is missing, then sets the caption and Tab order.
void buildControlPanel(QWidget *tab, const Elements &model)
{
    buildRows(tab);
    auto *start = builtWidget<QPushButton>(tab, Role::StartButton);
    auto *mode = builtWidget<QPushButton>(tab, Role::ModeButton);
    mode->setText(QString::fromStdString(model.modeButton.caption));
    QWidget::setTabOrder(start, mode);
}

} // namespace dormivista
