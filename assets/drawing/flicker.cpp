// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dormivista::drawing {

namespace {

// The figure's outline is r^2 = a^2 |cos 2 theta| about the centre, which is
// r^4 = a^2 |dx^2 - dy^2| in Cartesian terms, with a = 97.5 = 195 / 2.
constexpr double centreX = 128;
constexpr double centreY = 126;
constexpr double halfLength = 97.5;

bool insideCurve(double dx, double dy)
{
    const double r2 = dx * dx + dy * dy;
    return 4 * r2 * r2 < 4 * halfLength * halfLength * std::abs(dx * dx - dy * dy);
}

// A pixel, the square of side `side` centred on (x, y), belongs to the figure when it meets the
// inside of the curve, as a pen drawing the outline pixel by pixel would fill it: the outline
// stays within a pixel of the curve and each lobe ends in a flat run of pixels where the
// curve turns round. The square meets the inside when its centre or a point on its edges lies
// inside; 16 points to an edge find every pixel the curve enters.
bool insideFigure(double x, double y, double side)
{
    const double dx = x - centreX;
    const double dy = y - centreY;
    if (insideCurve(dx, dy)) {
        return true;
    }
    // No point of the square can lie inside when even the least |p|^4 of its points reaches
    // the most a^2 |px^2 - py^2| of its points, by the bounds of each coordinate's square.
    const double half = side / 2;
    const double nearest = std::hypot(dx, dy) - half * std::sqrt(2.0);
    if (nearest > 0) {
        const auto squares = [half](double d) {
            const double far = std::abs(d) + half;
            const double near = std::max(0.0, std::abs(d) - half);
            return std::pair{near * near, far * far};
        };
        const auto [leastX, mostX] = squares(dx);
        const auto [leastY, mostY] = squares(dy);
        const double widest = std::max(mostX - leastY, mostY - leastX);
        if (nearest * nearest * nearest * nearest >= halfLength * halfLength * widest) {
            return false;
        }
    }
    constexpr int steps = 16;
    for (int i = 0; i <= steps; ++i) {
        const double along = -half + side * i / steps;
        if (insideCurve(dx + along, dy - half) || insideCurve(dx + along, dy + half) ||
            insideCurve(dx - half, dy + along) || insideCurve(dx + half, dy + along)) {
            return true;
        }
    }
    return false;
}

} // namespace

IndexedImage drawFlicker(Grid grid)
{
    IndexedImage image(grid.size(255), grid.size(256));
    for (int row = 0; row < image.height(); ++row) {
        const double y = grid.centre(row);
        for (int column = 0; column < image.width(); ++column) {
            const double x = grid.centre(column);
            const bool redBackground = x + y < 253.5;
            const bool red = redBackground != insideFigure(x, y, grid.pixel());
            image.set(column, row, red ? Color16::Red : Color16::Blue);
        }
    }
    return image;
}

IndexedImage mirrorFlicker(const IndexedImage &first)
{
    IndexedImage image(first.height(), first.width());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.set(x, y, first.at(first.width() - 1 - y, first.height() - 1 - x));
        }
    }
    return image;
}

} // namespace dormivista::drawing
