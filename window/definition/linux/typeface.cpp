// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "typeface.h"

#include <QStringList>

namespace dormivista {

void setTypeface(QFont &font, Face face)
{
    switch (face) {
    case Face::Verdana:
        font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
        return;
    case Face::Window:
        break;
    }
    // DejaVu Sans Condensed keeps the line height of 13 px and the widths that the control
    // panel's boxes were laid out for.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed")});
}

} // namespace dormivista
