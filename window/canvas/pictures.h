// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

namespace dormivista {

// Picture N (1 to 4) of the main tab for a screen of the given device-pixel ratio, in RGB32,
// the format of the window's image, with its devicePixelRatio set to the ratio. At ratio 1 it
// is the stored 96-dpi picture; at another ratio the same geometry at that many device pixels
// per logical pixel, so that it covers its element as the stored picture does at 96 dpi, with
// crisp edges: the one the build drew where it drew that ratio (builtPicture), else drawn
// now (drawnPicture). Whoever keeps it owns it.
QImage pictureImage(int number, qreal devicePixelRatio = 1.0);

// The picture as the build drew it for this ratio; a null image where it did not.
QImage builtPicture(int number, qreal devicePixelRatio);

// The picture drawn now at the given ratio, as the build draws it.
QImage drawnPicture(int number, qreal devicePixelRatio);

} // namespace dormivista
