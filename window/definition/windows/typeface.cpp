// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "typeface.h"

#include <QStringList>

namespace dormivista {

// Every Windows has an MS Sans Serif and a Verdana of its own, so the designed faces are not
// asked for: the window draws with the DejaVu faces built in, as on a Linux without those.
// Qt's FreeType database on Windows names a built-in face by its typographic family, "DejaVu
// Sans", and its style ("Condensed", "Condensed Bold", "Bold Oblique"): no family "DejaVu Sans
// Condensed" is registered for it, and a font asking for one falls to whatever the system's
// fallback list holds first. The face is asked for by its style's name, which Qt matches before
// weight and width: a system's DejaVu face of the same style shares that entry, which draws
// with the face registered last, the built-in one (fonts.h), and asking for a width instead
// would have Qt squeeze the face to it where the system's entry came first.
void setTypeface(QFont &font, Face face)
{
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    switch (face) {
    case Face::Verdana:
        font.setStyleName(QStringLiteral("Bold Oblique"));
        return;
    case Face::Window:
        break;
    }
    font.setStyleName(font.bold() ? QStringLiteral("Condensed Bold") : QStringLiteral("Condensed"));
}

} // namespace dormivista
