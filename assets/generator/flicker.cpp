#include "pictures.h"

#include <cstdlib>

namespace {

// The figure's outline is r^2 = a^2 |cos 2 theta| about the centre, which is
// r^4 = a^2 |dx^2 - dy^2| in Cartesian terms; exact in integers with a = 97.5 = 195 / 2.
bool insideFigure(int x, int y)
{
    const long long dx = x - 128;
    const long long dy = y - 126;
    const long long r2 = dx * dx + dy * dy;
    return 4 * r2 * r2 <= 195LL * 195LL * std::llabs(dx * dx - dy * dy);
}

} // namespace

IndexedImage drawFlicker()
{
    IndexedImage image(255, 256);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool redBackground = x + y <= 253;
            const bool red = redBackground != insideFigure(x, y);
            image.set(x, y, red ? Colour16::Red : Colour16::Blue);
        }
    }
    return image;
}

IndexedImage mirrorFlicker(const IndexedImage &first)
{
    IndexedImage image(first.height(), first.width());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.set(x, y, first.at(first.width() - 1 - y, first.height() - 1 - x));
    return image;
}
