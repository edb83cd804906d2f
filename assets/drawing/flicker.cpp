#include "drawings.h"

#include <cmath>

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
    // Farther from the curve along the radius than the square's diagonal, no point of the
    // square reaches inside.
    const double r = std::hypot(dx, dy);
    if (r > side && r - halfLength * std::sqrt(std::abs(dx * dx - dy * dy)) / r > side) {
        return false;
    }
    constexpr int steps = 16;
    const double half = side / 2;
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
