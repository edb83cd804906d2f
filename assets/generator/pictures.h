// The drawings of the four pictures and of the window icon.
#pragma once

#include "bitmap.h"

#include <cstdint>
#include <vector>

// Palette indices of the 16-colour table used by the drawings.
namespace Colour16 {
inline constexpr std::uint8_t Black = 0;
inline constexpr std::uint8_t Maroon = 1;
inline constexpr std::uint8_t Olive = 3;
inline constexpr std::uint8_t Grey = 7;
inline constexpr std::uint8_t Silver = 8;
inline constexpr std::uint8_t Red = 9;
inline constexpr std::uint8_t Lime = 10;
inline constexpr std::uint8_t Yellow = 11;
inline constexpr std::uint8_t Blue = 12;
inline constexpr std::uint8_t Magenta = 13;
inline constexpr std::uint8_t White = 15;
} // namespace Colour16

// The first flicker picture: 255 x 256, red and blue.
IndexedImage drawFlicker();
// The second flicker picture: the first mirrored in its diagonal, 256 x 255.
IndexedImage mirrorFlicker(const IndexedImage &first);
// The flash picture: 680 x 255, the lettering over a magenta disc.
IndexedImage drawFlash();
// The start picture: 213 x 208 in the 256-colour table, a mandala.
IndexedImage drawMandala();

struct IconPixels
{
    IndexedImage colours{32, 32};
    std::vector<bool> transparent;
};

// The 32 x 32 window icon in the 16-colour table with its transparency.
IconPixels drawIcon();

// 8-bit RGBA pixels, top row first, premultiplied by nothing.
struct RgbaImage
{
    int size = 0;
    std::vector<std::uint8_t> rgba;
};

// The icon's geometry drawn afresh at `size` pixels, with smoothed edges.
RgbaImage drawIconSmooth(int size);
