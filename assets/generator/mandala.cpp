#include "pictures.h"

IndexedImage drawMandala()
{
    IndexedImage image(213, 208, 255);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x < 2 || y < 2 || x > 210 || y > 206)
                image.set(x, y, 252);
    return image;
}
