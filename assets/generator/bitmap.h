// Indexed pictures and their byte-exact encoding as uncompressed Windows BMP and ICO files.
#pragma once

#include <cstdint>
#include <vector>

struct Rgb
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

using Palette = std::vector<Rgb>;
using Bytes = std::vector<std::uint8_t>;

// A picture of palette indices, stored top row first.
class IndexedImage
{
public:
    IndexedImage(int width, int height, std::uint8_t fill = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint8_t at(int x, int y) const { return m_pixels[index(x, y)]; }
    void set(int x, int y, std::uint8_t value) { m_pixels[index(x, y)] = value; }

private:
    std::size_t index(int x, int y) const;

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

// The 16 colours of the 4-bit pictures and of the icon.
const Palette &standardPalette16();
// The 256 colours of the 8-bit start picture.
const Palette &standardPalette256();

enum class Resolution
{
    Unset,        // pixels per metre 0
    NinetySixDpi, // pixels per metre 2834
};

// A complete BMP file: positive height (bottom row first), rows padded to four bytes, all
// palette entries written, "colours used" equal to the palette's size.
Bytes encodeBmp(const IndexedImage &image, const Palette &palette, int bitsPerPixel,
                Resolution resolution);

// A complete ICO file holding one 4-bit image with its 1-bit mask; a true entry of
// `transparent` (row-major, top row first) sets the mask bit of that pixel.
Bytes encodeIcon(const IndexedImage &image, const std::vector<bool> &transparent,
                 const Palette &palette);
