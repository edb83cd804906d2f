// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "definition.h"

#include "typeface.h"

#include <QWidget>

namespace dormivista {

QFont font(const FontDefinition &definition, int pixelHeight)
{
    QFont result;
    // Pixels rather than points, so the size does not vary with the screen's DPI setting.
    result.setPixelSize(pixelHeight);
    result.setBold(definition.weight == Weight::Bold);
    result.setItalic(definition.slant == Slant::Italic);
    setTypeface(result, definition.face);
    result.setUnderline(definition.underline == Underline::Single);
    return result;
}

QColor color(Color named, const QColor &windowText)
{
    if (named == Color::clWindowText) {
        return windowText;
    }
    const Rgb value = rgb(named);
    return {value.red, value.green, value.blue};
}

void applyDefinition(QWidget *widget, const WidgetDefinition &definition)
{
    widget->setObjectName(QLatin1StringView(definition.name));
    widget->setGeometry(definition.geometry);
    widget->setFont(font(definition.font));
    QPalette palette = widget->palette();
    // A row left at clWindowText keeps the text colour of the widget's own palette; calling
    // color() for it here would set the default argument, black, instead.
    if (definition.color != Color::clWindowText) {
        palette.setColor(QPalette::WindowText, color(definition.color));
    }
    palette.setColor(QPalette::Window, color(definition.background));
    // Text-entry widgets paint behind their text with Base rather than Window, so both roles get
    // the row's background.
    palette.setColor(QPalette::Base, color(definition.background));
    widget->setPalette(palette);
    // With auto-fill on, Qt paints the Window colour set above before the widget's paint event; a
    // row with the default Transparent, such as Button3, goes without it.
    widget->setAutoFillBackground(definition.fill == Fill::Opaque);
    widget->setEnabled(definition.state == State::Enabled);
    if (!definition.toolTip.isEmpty()) {
        widget->setToolTip(definition.toolTip.toString());
    }
}

} // namespace dormivista
