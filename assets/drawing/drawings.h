// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawings of the four pictures and of the window icon. Each picture is drawn from its
// geometry on a Grid (indexedimage.h): at scale 1 it gives the stored 96-dpi picture, at
// another scale the same geometry at that many device pixels per design pixel.
#pragma once

#include "indexedimage.h"

#include <cstdint>
#include <vector>

namespace dormivista::drawing {

// The first flicker picture: 255 x 256 design pixels, red and blue.
IndexedImage drawFlicker(Grid grid = Grid(1.0));
// The second flicker picture: the first mirrored in its diagonal, pixel for pixel, so that
// pixel (x, y) of the result is pixel (w - 1 - y, h - 1 - x) of a first picture of w x h.
IndexedImage mirrorFlicker(const IndexedImage &first);
// The flash picture: 680 x 255 design pixels, the lettering over a magenta disc.
IndexedImage drawFlash(Grid grid = Grid(1.0));
// The start picture: 213 x 208 design pixels in the 256-colour table, a mandala.
IndexedImage drawMandala(Grid grid = Grid(1.0));

struct IconPixels
{
    IndexedImage colors{32, 32};
    std::vector<bool> transparent;
};

// The 32 x 32 window icon in the 16-colour table with its transparency.
IconPixels drawIcon();

// 8-bit RGBA pixels, top row first, not premultiplied.
struct RgbaImage
{
    int size = 0;
    std::vector<std::uint8_t> rgba;
};

// The icon's geometry drawn afresh at `size` pixels, with smoothed edges.
RgbaImage drawIconSmooth(int size);

// The sizes menus and panels ask for below 32 px, each drawn for its size.
inline constexpr int smallIconSizes[] = {16, 22, 24};
// The icon drawn for one of smallIconSizes: the ring, the three openings and the hub put on
// whole pixels with one-pixel outlines and no smoothing, and of the highlights only the streak
// down the upper blade; the 32 px icon scaled down instead blurs its outlines into grey. Empty
// for any other size.
RgbaImage drawIconSmall(int size);

} // namespace dormivista::drawing
