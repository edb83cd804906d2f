// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rowbuilder.h"

#include "helppage.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <map>
#include <string_view>

namespace dormivista {

namespace {

// Turns rows of the window definition into a tree of widgets in one forward pass. buildRows looks
// up each row's parent among the widgets made so far, make picks the builder for the row's kind,
// and the new widget is entered under its own name for later rows to find. A parent therefore has
// to stand before its children in the table.
QWidget *panel(QWidget *parent, const WidgetDefinition &definition)
{
    auto *frame = new QFrame(parent);
    applyDefinition(frame, definition);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(1);
    return frame;
}

QWidget *groupBox(QWidget *parent, const WidgetDefinition &definition)
{
    auto *box = new QGroupBox(definition.caption.toString(), parent);
    applyDefinition(box, definition);
    return box;
}

QWidget *button(QWidget *parent, const WidgetDefinition &definition)
{
    auto *result = new QPushButton(definition.caption.toString(), parent);
    applyDefinition(result, definition);
    result->setAutoDefault(false);
    return result;
}

QWidget *text(QWidget *parent, const WidgetDefinition &definition)
{
    auto *label = new QLabel(definition.caption.toString(), parent);
    applyDefinition(label, definition);
    label->setAlignment(definition.alignment);
    return label;
}

QWidget *make(QWidget *parent, const WidgetDefinition &definition)
{
    switch (definition.kind) {
    case Kind::Panel:
        return panel(parent, definition);
    case Kind::GroupBox:
        return groupBox(parent, definition);
    case Kind::Button:
        return button(parent, definition);
    case Kind::Text:
        return text(parent, definition);
    case Kind::Memo:
        // The help page's own (helppage.cpp).
        return addMemo(parent, definition);
    }
    // The switch has no default, so a compiler can warn of a kind left out; a value that matches
    // no case ends the program here.
    qFatal("%s has no kind of widget", definition.name);
}

} // namespace

void buildRows(QWidget *root, std::span<const WidgetDefinition> rows)
{
    // The map's first key is a view into these bytes, so they have to outlive the map.
    const QByteArray rootName = root->objectName().toLatin1();
    std::map<std::string_view, QWidget *> built = {{rootName.constData(), root}};
    for (const WidgetDefinition &row : rows) {
        const auto parent = built.find(row.parent);
        // With the root TabSheet2, a row whose parent is TabSheet1 is passed over, and its own
        // children after it, as it never enters the map.
        if (parent != built.end()) {
            built.emplace(row.name, make(parent->second, row));
        }
    }
}

} // namespace dormivista
