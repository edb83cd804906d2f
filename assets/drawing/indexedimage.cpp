// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "indexedimage.h"

#include <cassert>

namespace dormivista::drawing {

// Stores a picture as one palette index per pixel in a single row-by-row array, and supplies the
// two colour tables whose entry order gives those indices their meaning.
IndexedImage::IndexedImage(int width, int height, std::uint8_t fill)
    : m_width(width), m_height(height),
      m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill)
{}

std::size_t IndexedImage::index(int x, int y) const
{
    assert(x >= 0 && x < m_width && y >= 0 && y < m_height);
    // Both factors are widened before multiplying, so the product is not formed in int; in a
    // picture 213 wide, (5, 2) lands at 2 * 213 + 5 = 431.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
           static_cast<std::size_t>(x);
}

const Palette &standardPalette16()
{
    // The order must match Color16, whose values are cast straight to indices: Grey is entry 7,
    // Silver entry 8.
    static const Palette palette = {
        {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
        {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    return palette;
}

const Palette &standardPalette256()
{
    static const Palette palette = [] {
        Palette p = {
            {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        };
        // Index i sets the colour: 100 gives red 32 * 4 = 128, green 32 * 4 = 128, blue 64 * 1 =
        // 64.
        for (int i = 10; i <= 245; ++i) {
            p.push_back({static_cast<std::uint8_t>(32 * (i % 8)),
                         static_cast<std::uint8_t>(32 * ((i / 8) % 8)),
                         static_cast<std::uint8_t>(64 * (i / 64))});
        }
        const Palette top = {
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
        };
        // These ten follow 10 + 236 entries, so they take indices 246 to 255.
        p.insert(p.end(), top.begin(), top.end());
        return p;
    }();
    return palette;
}

} // namespace dormivista::drawing
