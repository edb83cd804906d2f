// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawings.h"

#include <cmath>

namespace dormivista::drawing {

namespace {

// The disc: a pixel is magenta when its centre lies inside the ellipse.
constexpr double discX = 336.5;
constexpr double discY = 127.75;
constexpr double discRadiusX = 131.75;
constexpr double discRadiusY = 128.25;
// Pixels on the outline whose square lies partly inside the ellipse, by a share within a band,
// are silver: they soften the stair-stepped edge, mostly one pixel at each step. Along the
// flat top and bottom, where the outline climbs less than 1 row in 4 columns, the band reaches
// higher and the long steps there get runs of up to 10 silver pixels; along the steep sides
// it is narrower, which keeps the runs there to a few pixels at each end of a long step.
struct SilverBand
{
    double from;
    double to;
};
constexpr SilverBand silverBand{0.3, 0.86};
constexpr SilverBand flatSilverBand{0.3, 0.9};
constexpr SilverBand steepSilverBand{0.55, 0.7};
constexpr double flatSlope = 0.25;

double discValue(double x, double y)
{
    const double u = (x - discX) / discRadiusX;
    const double v = (y - discY) / discRadiusY;
    return u * u + v * v;
}

// Share of a device pixel's square, of side `side` about (x, y), inside the ellipse, from
// 8 x 8 samples.
double discCoverage(double x, double y, double side)
{
    int inside = 0;
    for (int sy = 0; sy < 8; ++sy) {
        for (int sx = 0; sx < 8; ++sx) {
            inside += discValue(x - 0.5 * side + (sx + 0.5) * side / 8,
                                y - 0.5 * side + (sy + 0.5) * side / 8) < 1.0;
        }
    }
    return inside / 64.0;
}

// The band for the outline at (x, y), by the slope of the ellipse there.
SilverBand silverBandAt(double x, double y)
{
    const double across = std::abs(x - discX) / (discRadiusX * discRadiusX);
    const double down = std::abs(y - discY) / (discRadiusY * discRadiusY);
    if (across < flatSlope * down) {
        return flatSilverBand;
    }
    if (down < flatSlope * across) {
        return steepSilverBand;
    }
    return silverBand;
}

Color16 discColor(double x, double y, double side)
{
    const double v = discValue(x, y);
    if (std::abs(v - 1.0) < 0.03) {
        const double coverage = discCoverage(x, y, side);
        const SilverBand band = silverBandAt(x, y);
        if (coverage >= band.from && coverage <= band.to) {
            return Color16::Silver;
        }
    }
    return v < 1.0 ? Color16::Magenta : Color16::White;
}

// The lettering is designed upright in coordinates (u, y) and slanted by moving each row
// 1 px right for every 2.75 rows above the baseline. Letters are wide and heavy: vertical
// strokes 23.5 px, horizontal strokes 11.5 px. Flat letters take rows 98 to 157, round ones
// overshoot by a row to 97 and 158.
constexpr double baseline = 157.5;
constexpr double slant = 1.0 / 2.75;
constexpr double capTop = 97.5;
constexpr double stem = 23.5;
constexpr double bar = 11.5;
constexpr double roundY = 127.5;
constexpr double roundRadiusY = 31.0;
constexpr double roundRadiusX = 46.6;

double ellipse(double u, double y, double cu, double rx, double ry)
{
    const double a = (u - cu) / rx;
    const double b = (y - roundY) / ry;
    return a * a + b * b;
}

// The round letters' ring: outer ellipse less the counter, strokes of the given widths.
bool inRing(double u, double y, double cu)
{
    return ellipse(u, y, cu, roundRadiusX, roundRadiusY) < 1.0 &&
           ellipse(u, y, cu, roundRadiusX - stem, roundRadiusY - bar) >= 1.0;
}

bool inFlatHeight(double y)
{
    return y > capTop && y < baseline;
}

bool inO(double u, double y, double cu)
{
    return inRing(u, y, cu);
}

// С: the ring with its right side opened by a slot and its ends cut square.
constexpr double openingHalfHeight = 15.0;
bool inC(double u, double y, double cu, double cut)
{
    return inRing(u, y, cu) && u < cu + cut &&
           !(u > cu && std::abs(y - roundY) < openingHalfHeight);
}

// Э: the mirror of С with a middle bar reaching into the counter.
bool inE(double u, double y, double cu, double cut)
{
    const bool ring =
        inRing(u, y, cu) && u > cu - cut && !(u < cu && std::abs(y - roundY) < openingHalfHeight);
    const bool middle = std::abs(y - roundY) < bar / 2 && u > cu - cut + 4.0 && u < cu + 1.0;
    return ring || middle;
}

bool inT(double u, double y, double left, double right)
{
    if (!inFlatHeight(y)) {
        return false;
    }
    const double middle = (left + right) / 2;
    return (y < capTop + bar + 0.5 && u > left && u < right) || std::abs(u - middle) < stem / 2;
}

bool inH(double u, double y, double left, double right)
{
    if (!inFlatHeight(y) || u <= left || u >= right) {
        return false;
    }
    return u < left + stem || u > right - stem || std::abs(y - roundY) < bar / 2;
}

bool inLettering(double x, double y)
{
    const double u = x - (baseline - y) * slant;
    return inE(u, y, 56.6, 33.4) || inT(u, y, 110.6, 189.4) || inO(u, y, 245.6) ||
           inC(u, y, 392.2, 32.0) || inO(u, y, 481.6) || inH(u, y, 545.6, 626.0);
}

} // namespace

IndexedImage drawFlash(Grid grid)
{
    IndexedImage image(grid.size(680), grid.size(255));
    for (int row = 0; row < image.height(); ++row) {
        const double y = grid.centre(row);
        for (int column = 0; column < image.width(); ++column) {
            const double x = grid.centre(column);
            image.set(column, row,
                      inLettering(x, y) ? Color16::Blue : discColor(x, y, grid.pixel()));
        }
    }
    return image;
}

} // namespace dormivista::drawing
