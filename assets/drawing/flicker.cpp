#include "drawings.h"

#include <cstdlib>

namespace dormivista::drawing {

namespace {

// The figure's outline is r^2 = a^2 |cos 2 theta| about the centre, which is
// r^4 = a^2 |dx^2 - dy^2| in Cartesian terms, with a = 97.5 = 195 / 2.
bool insideFigure(double x, double y)
{
    const double dx = x - 128;
    const double dy = y - 126;
    const double r2 = dx * dx + dy * dy;
    return 4 * r2 * r2 <= 195.0 * 195.0 * std::abs(dx * dx - dy * dy);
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
            const bool red = redBackground != insideFigure(x, y);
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
