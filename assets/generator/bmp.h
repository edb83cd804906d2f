// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The byte-exact encoding of indexed pictures as uncompressed Windows BMP and ICO files.
#pragma once

#include "drawings.h"
#include "indexedimage.h"

#include <cstdint>
#include <vector>

namespace dormivista::drawing {

using Bytes = std::vector<std::uint8_t>;

enum class Resolution
{
    Unset,        // pixels per metre 0
    NinetySixDpi, // pixels per metre 2834
};

// A complete BMP file: positive height (bottom row first), rows padded to four bytes, all
// palette entries written, "colours used" equal to the palette's size.
Bytes encodeBmp(const IndexedImage &image, const Palette &palette, int bitsPerPixel,
                Resolution resolution);

// A complete ICO file holding one 4-bit image with its 1-bit mask; a true entry of
// `transparent` (row-major, top row first) sets the mask bit of that pixel.
Bytes encodeIcon(const IndexedImage &image, const std::vector<bool> &transparent,
                 const Palette &palette);

// One image of an icon file as it is stored: a DIB (BITMAPINFOHEADER, pixels, mask) or a PNG.
struct IconImage
{
    int size = 0;
    Bytes data;
};

// The stored form of a 32-bit icon image with alpha: BGRA rows bottom first, then the 1-bit
// mask that older readers use, set where a pixel is fully transparent.
Bytes encodeIconDib(const RgbaImage &image);

// A complete ICO file holding the given square 32-bit images in the given order.
Bytes encodeIconFile(const std::vector<IconImage> &images);

} // namespace dormivista::drawing
