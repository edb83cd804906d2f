// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QPlainTextEdit;
class QWidget;

namespace dormivista {

struct WidgetDefinition;

// TabSheet2, the help tab: the program's description, version line and instructions for use.
QWidget *buildHelpPage();

// A memo of the help page as its row gives it, as a child of the page.
QPlainTextEdit *addMemo(QWidget *page, const WidgetDefinition &definition);

} // namespace dormivista
