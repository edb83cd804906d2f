// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace dormivista {

// Picture N (1 to 4) of the main tab for a screen of the given device-pixel ratio. At ratio 1
// it is the stored 96-dpi picture; at another ratio the same geometry drawn afresh at that many
// device pixels per logical pixel, so that it covers its element as the stored picture does at
// 96 dpi, with crisp edges. Its devicePixelRatio is set to the ratio, its format is RGB32, the
// format of the window's image. Drawn anew on every call: whoever keeps it owns it.
QImage pictureImage(int number, qreal devicePixelRatio = 1.0);
// The same as a pixmap.
QPixmap picture(int number, qreal devicePixelRatio = 1.0);

// The program's icon, in all the sizes it is made in.
QIcon programIcon();

} // namespace dormivista
