// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures of palette indices, the two colour tables they use, and the grid that maps a
// picture's device pixels onto its design pixels.
#pragma once

#include "elements.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace dormivista::drawing {

using Palette = std::vector<Rgb>;

// The entries of the 16-colour table that the drawings use.
enum class Color16 : std::uint8_t
{
    Black = 0,
    Maroon = 1,
    Olive = 3,
    Grey = 7,
    Silver = 8,
    Red = 9,
    Lime = 10,
    Yellow = 11,
    Blue = 12,
    Magenta = 13,
    White = 15,
};

// The 16 colours of the 4-bit pictures and of the icon.
const Palette &standardPalette16();
// The 256 colours of the 8-bit start picture.
const Palette &standardPalette256();

// A picture of palette indices, stored top row first.
class IndexedImage
{
public:
    IndexedImage(int width, int height, std::uint8_t fill = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint8_t at(int x, int y) const { return m_pixels[index(x, y)]; }
    void set(int x, int y, std::uint8_t value) { m_pixels[index(x, y)] = value; }
    void set(int x, int y, Color16 value) { set(x, y, static_cast<std::uint8_t>(value)); }

    friend bool operator==(const IndexedImage &, const IndexedImage &) = default;

private:
    std::size_t index(int x, int y) const;

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

// A picture is designed in pixels at 96 dpi, with the design pixel (x, y) covering the unit
// square centred on the point (x, y). Drawn at a scale of s device pixels per design pixel, it
// has round(s × width) × round(s × height) device pixels, each a square of side 1 / s in
// design units, and each device pixel takes the colour of the geometry at its own centre.
// At scale 1 the device pixels are the design pixels and their centres whole numbers.
class Grid
{
public:
    explicit Grid(double scale) : m_scale(scale) {}

    double scale() const { return m_scale; }
    // A device pixel's side in design units.
    double pixel() const { return 1.0 / m_scale; }
    // The design coordinate of the centre of device pixel `device`.
    double centre(int device) const { return (device + 0.5) / m_scale - 0.5; }
    // The number of device pixels across `design` design pixels.
    int size(int design) const { return static_cast<int>(std::lround(design * m_scale)); }

private:
    double m_scale;
};

} // namespace dormivista::drawing
