// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dormivista::drawing {

namespace {

// Geometry in icon units: one unit is one pixel of the 32 x 32 icon, and the pixel (x, y) of
// that icon covers the square of side 1 centred on the point (x, y).
constexpr double ringX = 15.5;
constexpr double ringY = 15.5;
constexpr double ringOuter = 16.0;
// The openings end this far from the ring's centre, leaving the ring about 3 px of lime.
constexpr double openingOuter = 12.55;
// The hub is a small ellipse; the openings start a little way outside its outline.
constexpr double hubX = 15.5;
constexpr double hubY = 15.0;
constexpr double hubRadiusX = 2.3;
constexpr double hubRadiusY = 2.6;
constexpr double openingInner = 4.0;
constexpr double outlineWidth = 1.0;

enum class Part
{
    Clear,
    Outline,
    Lime,
    Highlight,
};

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Signed distance to one opening, negative inside. An opening is the wedge between two rays
// from the hub's centre, `from` to `to` degrees counter-clockwise from three o'clock, cut to
// the annulus between the hub and the ring.
double openingDistance(double x, double y, double from, double to)
{
    const double qx = x - hubX;
    const double qy = hubY - y;
    const double a = radians(from);
    const double b = radians(to);
    const double insideFrom = std::cos(a) * qy - std::sin(a) * qx;
    const double insideTo = std::sin(b) * qx - std::cos(b) * qy;
    const double rHub = std::hypot(qx, qy);
    const double rRing = std::hypot(x - ringX, y - ringY);
    return std::max({openingInner - rHub, rRing - openingOuter, -insideFrom, -insideTo});
}

// Signed distance to everything that is transparent, negative inside: the outside of the ring
// and the three openings at two, ten and six o'clock between the blades. The lower opening is
// 2 degrees wider on its left, which makes the icon hold 427 transparent pixels.
double clearDistance(double x, double y)
{
    const double outside = ringOuter - std::hypot(x - ringX, y - ringY);
    return std::min({outside, openingDistance(x, y, 0.0, 60.0), openingDistance(x, y, 120.0, 180.0),
                     openingDistance(x, y, 238.0, 300.0)});
}

double hubDistance(double x, double y)
{
    const double u = (x - hubX) / hubRadiusX;
    const double v = (y - hubY) / hubRadiusY;
    return (std::hypot(u, v) - 1.0) * std::min(hubRadiusX, hubRadiusY);
}

// The yellow highlights in the upper part of the upper blade, right of its middle: a glint
// along the inside of the ring where the blade joins it, from 48 to 106 degrees, and an oval
// streak down the blade below it.
bool inHighlight(double x, double y)
{
    const double r = std::hypot(x - ringX, y - ringY);
    const double angle = std::atan2(ringY - y, x - ringX);
    const bool glint =
        std::abs(r - 13.2) <= 0.6 && angle >= radians(48.0) && angle <= radians(106.0);
    return glint || std::hypot((x - 17.0) / 1.8, (y - 7.0) / 3.3) <= 1.0;
}

Part partAt(double x, double y)
{
    const double clear = clearDistance(x, y);
    if (clear < 0.0) {
        return Part::Clear;
    }
    const double hub = hubDistance(x, y);
    if (clear < outlineWidth || (hub >= 0.0 && hub < outlineWidth * 0.9)) {
        return Part::Outline;
    }
    return inHighlight(x, y) ? Part::Highlight : Part::Lime;
}

} // namespace

IconPixels drawIcon()
{
    IconPixels icon;
    icon.transparent.assign(32 * 32, false);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Part part = partAt(x, y);
            Color16 color = Color16::Black;
            if (part == Part::Lime) {
                color = Color16::Lime;
            } else if (part == Part::Highlight) {
                color = Color16::Yellow;
            }
            icon.colors.set(x, y, color);
            icon.transparent[static_cast<std::size_t>(y * 32 + x)] = part == Part::Clear;
        }
    }
    // Hand-finishing of the outline, as on a pixel-drawn icon: grey where the ring's outline
    // runs flat at the top and bottom and along the straight edges of the lower blades, a few
    // maroon pixels and one olive one.
    const auto outlineAt = [&](int x, int y) {
        return partAt(x, y) == Part::Outline && hubDistance(x, y) >= outlineWidth;
    };
    for (int x = 0; x < 32; ++x) {
        for (int y : {0, 31}) {
            if (outlineAt(x, y) && (!outlineAt(x - 1, y) || !outlineAt(x + 1, y))) {
                icon.colors.set(x, y, Color16::Grey);
            }
        }
        if (outlineAt(x, 15) && partAt(x, 14) == Part::Clear && std::abs(x - hubX) > 4.0 &&
            x % 2 == 0) {
            icon.colors.set(x, 15, Color16::Grey);
        }
    }
    constexpr std::array<std::array<int, 2>, 5> maroon = {
        {{5, 9}, {26, 22}, {9, 27}, {22, 4}, {3, 19}}};
    for (const auto &[x, y] : maroon) {
        if (outlineAt(x, y)) {
            icon.colors.set(x, y, Color16::Maroon);
        }
    }
    if (outlineAt(27, 9)) {
        icon.colors.set(27, 9, Color16::Olive);
    }
    return icon;
}

RgbaImage drawIconSmooth(int size)
{
    // Four by four samples per pixel, each tested at its own point of the geometry.
    constexpr int samples = 4;
    RgbaImage image;
    image.size = size;
    image.rgba.assign(static_cast<std::size_t>(size * size * 4), 0);
    const double unit = 32.0 / size;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            std::array<int, 4> sum{};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double x = (px + (sx + 0.5) / samples) * unit - 0.5;
                    const double y = (py + (sy + 0.5) / samples) * unit - 0.5;
                    std::array<int, 3> rgb{};
                    switch (partAt(x, y)) {
                    case Part::Clear:
                        continue;
                    case Part::Outline:
                        rgb = {0, 0, 0};
                        break;
                    case Part::Lime:
                        rgb = {0, 255, 0};
                        break;
                    case Part::Highlight:
                        rgb = {255, 255, 0};
                        break;
                    }
                    for (int c = 0; c < 3; ++c) {
                        sum[static_cast<std::size_t>(c)] += rgb[static_cast<std::size_t>(c)];
                    }
                    sum[3] += 255;
                }
            }
            std::uint8_t *p = &image.rgba[static_cast<std::size_t>((py * size + px) * 4)];
            const int covered = sum[3] / 255;
            for (int c = 0; c < 3 && covered > 0; ++c) {
                p[c] = static_cast<std::uint8_t>((sum[static_cast<std::size_t>(c)] + covered / 2) /
                                                 covered);
            }
            p[3] =
                static_cast<std::uint8_t>((sum[3] + samples * samples / 2) / (samples * samples));
        }
    }
    return image;
}

namespace {

// The small icon's geometry in its own pixels, about its centre; the ring's outer radius is half
// the size. The openings are those of the large icon, 60 degrees each, the lower one no wider.
struct SmallIcon
{
    int size;
    double openingOuter;
    double openingInner;
    // The hub's lime disc; none at 16 px, where the openings' outlines already ring the centre.
    double hubRadius;
    // How far the outline reaches into the lime from an opening's edge: under a pixel, so that
    // a straight edge stays one pixel wide and the blades keep their lime near the hub.
    double openingOutline;
    // The yellow streak down the upper blade, right of its middle, as on the large icon.
    double streakX, streakY, streakRadiusX, streakRadiusY;
};

constexpr std::array<SmallIcon, 3> smallIcons = {{
    {16, 5.3, 2.3, 0.0, 0.75, 8.3, 3.3, 0.6, 1.7},
    {22, 7.3, 3.0, 1.2, 0.85, 11.5, 4.6, 1.2, 2.3},
    {24, 8.0, 3.2, 1.4, 0.9, 12.6, 5.0, 1.3, 2.5},
}};

Part smallPartAt(const SmallIcon &icon, double x, double y)
{
    const double centre = icon.size / 2.0 - 0.5;
    const double qx = x - centre;
    const double qy = centre - y;
    const double r = std::hypot(qx, qy);
    const auto opening = [&](double from, double to) {
        const double a = radians(from);
        const double b = radians(to);
        return std::max({icon.openingInner - r, r - icon.openingOuter,
                         std::sin(a) * qx - std::cos(a) * qy, std::cos(b) * qy - std::sin(b) * qx});
    };
    const double openings =
        std::min({opening(0.0, 60.0), opening(120.0, 180.0), opening(240.0, 300.0)});
    const double outside = icon.size / 2.0 - r;
    if (outside < 0.0 || openings < 0.0) {
        return Part::Clear;
    }
    const double hub = r - icon.hubRadius;
    if (outside < outlineWidth || openings < icon.openingOutline ||
        (icon.hubRadius > 0.0 && hub >= 0.0 && hub < outlineWidth)) {
        return Part::Outline;
    }
    const bool streak = std::hypot((x - icon.streakX) / icon.streakRadiusX,
                                   (y - icon.streakY) / icon.streakRadiusY) <= 1.0;
    return streak ? Part::Highlight : Part::Lime;
}

} // namespace

RgbaImage drawIconSmall(int size)
{
    RgbaImage image;
    const auto found = std::find_if(smallIcons.begin(), smallIcons.end(),
                                    [size](const SmallIcon &icon) { return icon.size == size; });
    if (found == smallIcons.end()) {
        return image;
    }
    image.size = size;
    image.rgba.assign(static_cast<std::size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t *p = &image.rgba[static_cast<std::size_t>((y * size + x) * 4)];
            std::array<std::uint8_t, 4> rgba{};
            switch (smallPartAt(*found, x, y)) {
            case Part::Clear:
                break;
            case Part::Outline:
                rgba = {0, 0, 0, 255};
                break;
            case Part::Lime:
                rgba = {0, 255, 0, 255};
                break;
            case Part::Highlight:
                rgba = {255, 255, 0, 255};
                break;
            }
            std::copy(rgba.begin(), rgba.end(), p);
        }
    }
    return image;
}

} // namespace dormivista::drawing
