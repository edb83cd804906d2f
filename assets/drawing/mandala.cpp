// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace dormivista::drawing {

namespace {

// A colour with fractional components, for blending before the reduction to the table.
struct RgbF
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

constexpr RgbF white{255, 255, 255};
constexpr RgbF blue{0, 0, 255};
constexpr RgbF navy{0, 0, 128};
constexpr RgbF darkBlue{0, 32, 192};
constexpr RgbF red{255, 0, 0};
constexpr RgbF yellow{255, 255, 0};
constexpr RgbF green{0, 128, 0};
constexpr RgbF grey{128, 128, 128};
constexpr RgbF paleGreen{192, 220, 192};
constexpr RgbF skyBlue{166, 202, 240};
constexpr RgbF cream{255, 251, 240};

RgbF mix(RgbF a, RgbF b, double t)
{
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t};
}

constexpr double pi = std::numbers::pi;
constexpr double centreX = 105.5;
constexpr double centreY = 105.5;

// The sizes, band widths and blends below set how much of the picture each colour takes and
// how many colours of the table it uses; the assets test holds those figures.

// Radii of the rings, from the outside in.
constexpr double outerRadius = 102.25;
constexpr double rimInner = 92.75;
constexpr double navyInner = 91.1;
constexpr double ornamentInner = 74.6;

// The square with its gates: half of its side, the gates' half-width and how far they reach.
constexpr double squareHalf = 52.0;
constexpr double gateHalf = 16.0;
constexpr double gateReach = 62.0;
// How deep the bands of the walls and gates reach inside them.
constexpr double wallThickness = 11.5;

constexpr double wheelDistance = 72.5;
constexpr double archInner = 5.7;
constexpr double archOuter = 11.15;
constexpr double centreRadius = 28.95;
constexpr double discRadius = 9.0;

// Colours of the four quarters, top, right, bottom, left, for the arches and the triangles.
constexpr std::array<RgbF, 4> quarterColors = {red, green, white, yellow};

// The quarter a point lies in, split along the diagonals: 0 top, 1 right, 2 bottom, 3 left.
int quarter(double dx, double dy)
{
    if (std::abs(dx) <= std::abs(dy)) {
        return dy < 0 ? 0 : 2;
    }
    return dx > 0 ? 1 : 3;
}

// Angle counter-clockwise from three o'clock, 0 to 2 pi.
double angleOf(double dx, double dy)
{
    const double a = std::atan2(-dy, dx);
    return a < 0 ? a + 2 * pi : a;
}

RgbF rim(double r, double angle)
{
    constexpr std::array<RgbF, 4> order = {yellow, green, red, blue};
    const double step = pi / 8;
    const int arc = static_cast<int>(angle / step) % 16;
    const RgbF base = order[static_cast<std::size_t>(arc % 4)];
    const double fromEdge = std::min(angle - arc * step, (arc + 1) * step - angle) * r;
    if (fromEdge < 0.65) {
        return navy;
    }
    // Lighter toward the inside and darker toward the outside, the arcs look rounded.
    if (r < rimInner + 3.0) {
        return mix(base, white, 0.72 - 0.18 * (r - rimInner));
    }
    if (r > outerRadius - 1.95) {
        return mix(base, navy, 0.16 * (r - outerRadius + 1.95));
    }
    return base;
}

// The ornaments' hues: a colour wheel of 24 steps taken 7 steps apart, so that neighbours
// differ, every other one softened toward white.
RgbF ornamentHue(int index)
{
    constexpr int steps = 24;
    const double wheel = 6.0 * ((index * 7) % steps) / steps;
    const double saturation = index % 2 == 0 ? 1.0 : 0.6;
    const int sector = static_cast<int>(wheel);
    const double f = wheel - sector;
    const double low = 255 * (1 - saturation);
    const double falling = 255 * (1 - saturation * f);
    const double rising = 255 * (1 - saturation * (1 - f));
    switch (sector) {
    case 0:
        return {255, rising, low};
    case 1:
        return {falling, 255, low};
    case 2:
        return {low, 255, rising};
    case 3:
        return {low, falling, 255};
    case 4:
        return {rising, low, 255};
    default:
        return {255, low, falling};
    }
}

// Two staggered rows of small round ornaments, each shaded from a bright centre to a darker
// edge, hues in turn.
RgbF ornament(double r, double angle)
{
    constexpr int count = 48;
    const bool outerRow = r > (navyInner + ornamentInner) / 2;
    const double rowWidth = (navyInner - ornamentInner) / 2;
    const double ringMiddle = outerRow ? navyInner - rowWidth / 2 : ornamentInner + rowWidth / 2;
    const double stagger = outerRow ? 0.0 : 0.5;
    const double step = 2 * pi / count;
    const double position = angle / step + stagger;
    const int index = static_cast<int>(position) % count;
    const double along = (position - std::floor(position) - 0.5) * step * ringMiddle;
    const double across = r - ringMiddle;
    const double d = std::hypot(along, across);
    const double size = 4.2;
    const RgbF hue = ornamentHue(index + (outerRow ? 0 : 12));
    if (d > size) {
        return mix(cream, hue, 0.44);
    }
    if (d < 0.95) {
        return mix(hue, white, 0.4);
    }
    return mix(hue, navy, (d - 0.95) / (size - 0.95) * 0.7);
}

// Depth inside the square with its gates, measured to the nearest side; negative outside.
double wallDepth(double dx, double dy)
{
    const double square = squareHalf - std::max(std::abs(dx), std::abs(dy));
    const double vertical = std::min(gateHalf - std::abs(dx), gateReach - std::abs(dy));
    const double horizontal = std::min(gateHalf - std::abs(dy), gateReach - std::abs(dx));
    return std::max({square, vertical, horizontal});
}

// The bands' edges lie on quarter pixels, between the 4 x 4 samples of a stored pixel, so
// that a small change of a width moves no band across a sample.
RgbF wall(double depth)
{
    constexpr std::array<std::pair<double, RgbF>, 6> bands = {{
        {2.25, white},
        {3.5, skyBlue},
        {5.75, navy},
        {6.5, yellow},
        {8.5, red},
        {wallThickness, cream},
    }};
    for (const auto &[to, color] : bands) {
        if (depth < to) {
            return color;
        }
    }
    return white;
}

// The spoked wheel under each arch, with the arch around it opening toward the gate.
bool archOrWheel(double dx, double dy, RgbF &out)
{
    for (int side = 0; side < 4; ++side) {
        const double ox = side == 1 ? 1.0 : side == 3 ? -1.0 : 0.0;
        const double oy = side == 0 ? -1.0 : side == 2 ? 1.0 : 0.0;
        const double wx = dx - ox * wheelDistance;
        const double wy = dy - oy * wheelDistance;
        const double d = std::hypot(wx, wy);
        if (d > archOuter) {
            continue;
        }
        const double outward = wx * ox + wy * oy;
        if (d >= archInner && outward > -4.0) {
            const double edge = std::min(d - archInner, archOuter - d);
            const RgbF arch = quarterColors[static_cast<std::size_t>(side)];
            out = edge < 0.8 ? mix(arch, navy, 0.5) : arch;
            return true;
        }
        if (d <= 4.6) {
            const double spokeAngle = std::atan2(wy, wx) * 4 / pi;
            const bool spoke = std::abs(spokeAngle - std::round(spokeAngle)) * pi / 4 * d < 0.5;
            if (d > 3.5 || d < 1.3 || spoke) {
                out = mix(grey, white, d < 1.3 ? 0.3 : 0.0);
                return true;
            }
        }
    }
    return false;
}

// Eight petals around the navy disc, outlined alternately in dark blue and green.
RgbF centre(double r, double angle, double dx, double dy)
{
    if (r > centreRadius - 1.5) {
        return navy;
    }
    if (r <= discRadius) {
        // The upright sceptre: a staff with a diamond head, a guard and a foot.
        const bool staff = std::abs(dx) < 1.1 && dy > -6.5 && dy < 6.0;
        const bool head = std::abs(dx) + std::abs(dy + 5.0) < 2.6;
        const bool guard = std::abs(dx) < 3.4 && std::abs(dy - 1.5) < 0.8;
        const bool foot = std::abs(dx) < 2.4 && dy > 4.8 && dy < 6.2;
        return staff || head || guard || foot ? yellow : navy;
    }
    const double step = pi / 4;
    const int petal = static_cast<int>(std::round(angle / step)) % 8;
    const double offset = std::abs(angle - std::round(angle / step) * step);
    const double t = (r - discRadius) / (centreRadius - 2.0 - discRadius);
    const double halfWidth = 0.36 * std::pow(std::sin(pi * std::min(t, 1.0)), 0.6) + 0.02;
    if (t >= 1.0 || offset > halfWidth) {
        return mix(RgbF{255, 240, 150}, RgbF{255, 200, 120}, t);
    }
    const double fromEdge = std::min((halfWidth - offset) * r, (1.0 - t) * 17.0);
    if (fromEdge < 1.3) {
        return petal % 2 == 0 ? darkBlue : green;
    }
    return mix(RgbF{255, 48, 0}, RgbF{230, 120, 40}, t);
}

RgbF colorAt(double x, double y)
{
    const double dx = x - centreX;
    const double dy = y - centreY;
    const double r = std::hypot(dx, dy);
    if (r > outerRadius) {
        return white;
    }
    if (r > rimInner) {
        return rim(r, angleOf(dx, dy));
    }
    if (r > navyInner) {
        return navy;
    }
    // The arches stand over the ornaments' inner row.
    RgbF archColor;
    if (archOrWheel(dx, dy, archColor)) {
        return archColor;
    }
    if (r > ornamentInner) {
        return ornament(r, angleOf(dx, dy));
    }
    if (r <= centreRadius) {
        return centre(r, angleOf(dx, dy), dx, dy);
    }
    if (const double depth = wallDepth(dx, dy); depth >= 0) {
        if (depth < wallThickness) {
            return wall(depth);
        }
        // The triangles brighten toward the centre circle.
        const RgbF base = quarterColors[static_cast<std::size_t>(quarter(dx, dy))];
        const double glow = std::clamp((48.5 - r) / 10.0, 0.0, 1.0);
        return mix(base, RgbF{255, 200, 140}, 0.58 * glow);
    }
    return paleGreen;
}

// The frame: 2 px of blue at the top; 2 px on the left and right, the outer pixel blue and the
// inner one a lavender blend; 1 px at the bottom where the circle meets it.
bool inFrame(double x, double y, double width, double height)
{
    return x < 1.75 || y < 2.0 || x > width - 1.75 || y > height - 1.0;
}

std::uint8_t nearestIndex(const RgbF &c)
{
    const Palette &palette = standardPalette256();
    std::size_t best = 0;
    double bestDistance = 1e9;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const double dr = c.red - palette[i].red;
        const double dg = c.green - palette[i].green;
        const double db = c.blue - palette[i].blue;
        const double d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// nearestIndex, kept for every colour it has been asked for: most pixels are one flat colour
// of the drawing, so few averages ever need the search through the table.
class NearestIndex
{
public:
    std::uint8_t at(const RgbF &c)
    {
        const Key key = {std::bit_cast<std::uint64_t>(c.red), std::bit_cast<std::uint64_t>(c.green),
                         std::bit_cast<std::uint64_t>(c.blue)};
        const auto [found, added] = m_known.try_emplace(key, 0);
        if (added) {
            found->second = nearestIndex(c);
        }
        return found->second;
    }

private:
    using Key = std::array<std::uint64_t, 3>;
    struct Hash
    {
        std::size_t operator()(const Key &key) const
        {
            return std::hash<std::uint64_t>()(key[0] ^ (key[1] * 0x9e3779b97f4a7c15ULL) ^
                                              (key[2] * 0xc2b2ae3d27d4eb4fULL));
        }
    };
    std::unordered_map<Key, std::uint8_t, Hash> m_known;
};

} // namespace

IndexedImage drawMandala(Grid grid)
{
    // Each device pixel is the average of samples x samples points over its square, reduced to
    // the nearest colour of the table: 4 x 4 at scale 1, and about as many to a design pixel at
    // any other scale, which keeps the work of a drawing the same at every density.
    const int samples = std::max(1, static_cast<int>(std::lround(4 / grid.scale())));
    const double side = grid.pixel();
    IndexedImage image(grid.size(213), grid.size(208));
    const auto drawRows = [&](int first, int end) {
        NearestIndex nearest;
        for (int row = first; row < end; ++row) {
            const double y = grid.centre(row);
            for (int column = 0; column < image.width(); ++column) {
                const double x = grid.centre(column);
                RgbF sum;
                for (int sy = 0; sy < samples; ++sy) {
                    for (int sx = 0; sx < samples; ++sx) {
                        const double px = x - 0.5 * side + (sx + 0.5) * side / samples;
                        const double py = y - 0.5 * side + (sy + 0.5) * side / samples;
                        const RgbF c =
                            inFrame(px + 0.5, py + 0.5, 213, 208) ? blue : colorAt(px, py);
                        sum = {sum.red + c.red, sum.green + c.green, sum.blue + c.blue};
                    }
                }
                const double n = samples * samples;
                image.set(column, row, nearest.at({sum.red / n, sum.green / n, sum.blue / n}));
            }
        }
    };
    // On the thread that asks: the window takes this picture drawn at build time for the
    // common scales and draws it itself only at an uncommon one.
    drawRows(0, image.height());
    return image;
}

} // namespace dormivista::drawing
