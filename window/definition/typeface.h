// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "definition.h"

#include <QFont>

namespace dormivista {

// Gives a font, its weight and slant set, the families (and where it matters the style's name)
// a face of the definition is looked up by, as the platform's font database names the faces:
// on Linux the designed face where the system has it, then the DejaVu face that stands in for
// it (fontconfig's or the one built in); on Windows the built-in DejaVu face alone, whatever
// the system has. Defined in linux/ and windows/.
void setTypeface(QFont &font, Face face);

} // namespace dormivista
