/*
 * Draws the window icon as a lime disc in two forms: a 32 x 32 indexed picture with a separate
 * transparency mask, and an RGBA picture of any requested size whose alpha is either 0 or 255.
 */
#include "pictures.h"

#include <cmath>

IconPixels drawIcon()
{
    IconPixels icon;
    icon.transparent.assign(32 * 32, false);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The centre lies between pixels 15 and 16, which keeps the disc symmetric.
            const double r = std::hypot(x - 15.5, y - 15.5);
            const bool out = r > 16.0;
            icon.transparent[static_cast<std::size_t>(y * 32 + x)] = out;
            icon.colours.set(x, y, out ? Colour16::Black : Colour16::Lime);
        }
    }
    return icon;
}

RgbaImage drawIconSmooth(int size)
{
    RgbaImage image;
    image.size = size;
    image.rgba.assign(static_cast<std::size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double c = (size - 1) / 2.0;
            if (std::hypot(x - c, y - c) <= size / 2.0) {
                std::uint8_t *p = &image.rgba[static_cast<std::size_t>((y * size + x) * 4)];
                // Red and blue stay at the zero fill.
                p[1] = 255;
                p[3] = 255;
            }
        }
    }
    return image;
}
