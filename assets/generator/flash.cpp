/*
 * Fills a white 680 x 255 picture with one magenta ellipse, spanning columns 205 to 468 and
 * touching every row.
 */
#include "pictures.h"

IndexedImage drawFlash()
{
    IndexedImage image(680, 255, Colour16::White);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double u = (x - 336.5) / 131.75;
            const double v = (y - 127.75) / 128.25;
            if (u * u + v * v < 1.0)
                image.set(x, y, Colour16::Magenta);
        }
    }
    return image;
}
