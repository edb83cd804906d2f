// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bmp.h"

#include <stdexcept>

namespace dormivista::drawing {

namespace {

// Low byte first, so the output is little-endian whatever the host's byte order. 2834 is 0x0B12
// and becomes 12 0B. Bits above the sixteenth are dropped silently.
void put16(Bytes &out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

void put32(Bytes &out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// Rounds the row's bits up to whole 32-bit words, then counts bytes. 255 pixels at 4 bits are 1020
// bits, 1051 / 32 gives 32 words, so 128 bytes.
std::uint32_t rowBytes(int width, int bitsPerPixel)
{
    return static_cast<std::uint32_t>((width * bitsPerPixel + 31) / 32 * 4);
}

// The stored height is a parameter of its own because icon images pass twice their picture height.
// A colorsUsed of 0 stands for the full table of the bit depth.
void putInfoHeader(Bytes &out, int width, int storedHeight, int bitsPerPixel,
                   std::uint32_t imageSize, std::uint32_t pixelsPerMetre, std::uint32_t colorsUsed)
{
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(storedHeight));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bitsPerPixel));
    put32(out, 0);
    put32(out, imageSize);
    put32(out, pixelsPerMetre);
    put32(out, pixelsPerMetre);
    put32(out, colorsUsed);
    put32(out, 0);
}

void putPalette(Bytes &out, const Palette &palette)
{
    for (const Rgb &c : palette) {
        // Table entries are stored blue first, with a fourth reserved byte.
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(0);
    }
}

// Rows bottom first, each padded with zero bytes to a multiple of four.
void putRows(Bytes &out, int width, int height, int bitsPerPixel, auto valueAt)
{
    const std::uint32_t stride = rowBytes(width, bitsPerPixel);
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const unsigned value = valueAt(x, y);
            const int bit = x * bitsPerPixel;
            // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 shifts by 4
            // and x = 1 by 0; at 1 bit, x = 10 lands in byte 1 with shift 5. Values must fit the
            // depth, since extra bits would be ORed into the neighbouring pixel.
            const int shift = 8 - bitsPerPixel - bit % 8;
            row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(value << shift);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

} // namespace

Bytes encodeBmp(const IndexedImage &image, const Palette &palette, int bitsPerPixel,
                Resolution resolution)
{
    // 4 bits need exactly 16 entries and 8 bits need 256; the pixel offset below is computed from
    // this count.
    if (palette.size() != (std::size_t{1} << bitsPerPixel)) {
        throw std::invalid_argument("palette size does not match the pixel format");
    }
    const std::uint32_t imageSize =
        rowBytes(image.width(), bitsPerPixel) * static_cast<std::uint32_t>(image.height());
    // File header, info header and four bytes per colour: 118 for 16 colours, 1078 for 256.
    const auto offset = static_cast<std::uint32_t>(14 + 40 + 4 * palette.size());

    Bytes out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + imageSize);
    put16(out, 0);
    put16(out, 0);
    put32(out, offset);
    putInfoHeader(out, image.width(), image.height(), bitsPerPixel, imageSize,
                  resolution == Resolution::NinetySixDpi ? 2834 : 0,
                  static_cast<std::uint32_t>(palette.size()));
    putPalette(out, palette);
    putRows(out, image.width(), image.height(), bitsPerPixel,
            [&](int x, int y) { return unsigned{image.at(x, y)}; });
    return out;
}

Bytes encodeIcon(const IndexedImage &image, const std::vector<bool> &transparent,
                 const Palette &palette)
{
    const int w = image.width();
    const int h = image.height();
    if (palette.size() != 16 || transparent.size() != static_cast<std::size_t>(w * h)) {
        throw std::invalid_argument("icon needs 16 colours and one mask bit per pixel");
    }
    const std::uint32_t colorBytes = rowBytes(w, 4) * static_cast<std::uint32_t>(h);
    const std::uint32_t maskBytes = rowBytes(w, 1) * static_cast<std::uint32_t>(h);
    // For a 32 x 32 icon this is 40 + 64 + 512 + 128 = 744 bytes.
    const std::uint32_t imageBytes = 40 + 16 * 4 + colorBytes + maskBytes;

    Bytes out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    // A side of 256 wraps to 0, which the ICO format reads as 256.
    out.push_back(static_cast<std::uint8_t>(w));
    out.push_back(static_cast<std::uint8_t>(h));
    out.push_back(16);
    out.push_back(0);
    put16(out, 0);
    put16(out, 0);
    put32(out, imageBytes);
    // The image starts right after the 6-byte header and the single 16-byte directory entry.
    put32(out, 22);

    // The height is doubled because it counts the colour rows and the mask rows together.
    putInfoHeader(out, w, 2 * h, 4, colorBytes + maskBytes, 0, 0);
    putPalette(out, palette);
    const auto isTransparent = [&](int x, int y) {
        return bool(transparent[static_cast<std::size_t>(y * w + x)]);
    };
    // Transparent pixels are written as index 0, whatever the image holds there, because Windows
    // may combine the colours with the screen by XOR after applying the mask.
    putRows(out, w, h, 4,
            [&](int x, int y) { return isTransparent(x, y) ? 0u : unsigned{image.at(x, y)}; });
    putRows(out, w, h, 1, [&](int x, int y) { return isTransparent(x, y) ? 1u : 0u; });
    return out;
}

// Returns no file header or directory; the result is meant as the data of an IconImage, which
// encodeIconFile places.
Bytes encodeIconDib(const RgbaImage &image)
{
    const int n = image.size;
    if (n <= 0 || image.rgba.size() != static_cast<std::size_t>(n * n * 4)) {
        throw std::invalid_argument("icon image needs four bytes per pixel");
    }
    const auto pixel = [&](int x, int y) {
        return &image.rgba[static_cast<std::size_t>((y * n + x) * 4)];
    };
    const std::uint32_t colorBytes = rowBytes(n, 32) * static_cast<std::uint32_t>(n);
    const std::uint32_t maskBytes = rowBytes(n, 1) * static_cast<std::uint32_t>(n);
    Bytes out;
    putInfoHeader(out, n, 2 * n, 32, colorBytes + maskBytes, 0, 0);
    // Four bytes per pixel always fill whole 32-bit words, so these rows need no padding and
    // bypass putRows, whose shifts only suit depths up to 8 bits.
    for (int y = n - 1; y >= 0; --y) {
        for (int x = 0; x < n; ++x) {
            const std::uint8_t *p = pixel(x, y);
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    // Only an alpha of exactly 0 sets the mask bit; an alpha of 1 leaves it clear.
    putRows(out, n, n, 1, [&](int x, int y) { return pixel(x, y)[3] == 0 ? 1u : 0u; });
    return out;
}

// Works in two passes, first all directory entries and then all image data, so each offset must be
// known before its data is written.
Bytes encodeIconFile(const std::vector<IconImage> &images)
{
    Bytes out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<unsigned>(images.size()));
    // The first image follows the whole directory: with six images it starts at 6 + 96 = 102.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IconImage &image : images) {
        if (image.size <= 0 || image.size > 256) {
            throw std::invalid_argument("icon images are 1 to 256 pixels wide");
        }
        // 256 is stored as 0.
        const auto side = static_cast<std::uint8_t>(image.size & 0xff);
        out.insert(out.end(), {side, side, 0, 0});
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(image.data.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(image.data.size());
    }
    // Must run in the same order as the loop above, or the stored offsets would point at the wrong
    // images.
    for (const IconImage &image : images) {
        out.insert(out.end(), image.data.begin(), image.data.end());
    }
    return out;
}

} // namespace dormivista::drawing
