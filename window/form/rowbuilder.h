// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "definition.h"

#include <QLatin1StringView>
#include <QWidget>

#include <span>

namespace dormivista {

// Builds the widget rows of the window definition that lie below the root: in the table's order,
// each row whose parent is the root or a row built before it in the same call, found by name.
// Each widget is made as its row's kind says, as a child of its parent, and given its row's name,
// place, caption, font, colours, fill, state and tool tip. The root carries its element's name.
void buildRows(QWidget *root, std::span<const WidgetDefinition> rows = kWindow.widgets);

// The widget that plays the role below the root, as the class its row's kind makes. A window
// without it is built wrong, and the program ends saying which is missing.
template <typename T> T *builtWidget(const QWidget *root, Role role)
{
    const char *name = widgetRow(role).name;
    auto *widget = root->findChild<T *>(QLatin1StringView(name));
    if (!widget) {
        qFatal("the window has no %s of the class %s", name, T::staticMetaObject.className());
    }
    return widget;
}

} // namespace dormivista
