// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace dormivista {

struct Elements;

// The control panel on the main tab with its group boxes, buttons and static texts, as the
// window definition gives them. The mode button shows the model's caption; Tab moves between
// the start and the mode button.
void buildControlPanel(QWidget *tab, const Elements &model);

} // namespace dormivista
