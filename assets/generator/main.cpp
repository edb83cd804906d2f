// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the pictures and the window icon into the folder given as the first argument:
// Image1.bmp ... Image4.bmp, dormivista.ico and icon-<size>.png for the desktop icon theme
// (16, 22 and 24 drawn for their sizes, 32 the window icon's pixels, 48 and up smoothed), and
// dormivista-windows.ico, the icon of the Windows program file, its shortcuts and installer.
// With --scales 125,150,... it also writes the four pictures drawn at each of those device
// pixel ratios (in hundredths) as <hundredths>/Image1.png ... Image4.png, so that the window
// need not draw them at start on the screens most desktops offer. With --previews DIR it
// also writes PNG renderings of every picture into DIR.

#include "bmp.h"
#include "drawings.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace dormivista::drawing;

// A failed open leaves the stream in a failed state, so the write does nothing and the result is
// false. An existing file is replaced.
bool writeFile(const std::filesystem::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

bool writePng(const std::filesystem::path &path, const QImage &image)
{
    return image.save(QString::fromStdString(path.string()), "PNG");
}

// Looks each index up in the palette and yields an opaque picture; every index must be below the
// palette's size.
QImage toQImage(const IndexedImage &image, const Palette &palette)
{
    QImage out(image.width(), image.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const dormivista::Rgb c = palette[image.at(x, y)];
            out.setPixel(x, y, qRgb(c.red, c.green, c.blue));
        }
    }
    return out;
}

QImage toQImage(const IconPixels &icon)
{
    QImage out(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const dormivista::Rgb c = standardPalette16()[icon.colors.at(x, y)];
            const bool clear = icon.transparent[static_cast<std::size_t>(y * 32 + x)];
            // Masked pixels become fully transparent whatever their colour index, while qRgb gives
            // the others full alpha.
            out.setPixel(x, y, clear ? qRgba(0, 0, 0, 0) : qRgb(c.red, c.green, c.blue));
        }
    }
    return out;
}

// Expects four bytes per pixel in the order red, green, blue, alpha, with rows packed without
// padding. The alpha is passed on unmultiplied, as Format_ARGB32 expects.
QImage toQImage(const RgbaImage &image)
{
    QImage out(image.size, image.size, QImage::Format_ARGB32);
    for (int y = 0; y < image.size; ++y) {
        for (int x = 0; x < image.size; ++x) {
            const std::uint8_t *p = &image.rgba[static_cast<std::size_t>((y * image.size + x) * 4)];
            out.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
        }
    }
    return out;
}

// The picture in its colour table, as the window takes it: 8 bits a pixel, the table's
// colours in order.
QImage toIndexed(const IndexedImage &image, const Palette &palette)
{
    QImage out(image.width(), image.height(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const dormivista::Rgb &entry : palette) {
        table.append(qRgb(entry.red, entry.green, entry.blue));
    }
    out.setColorTable(table);
    for (int y = 0; y < image.height(); ++y) {
        // Each row's address is asked for anew because QImage pads rows to four bytes: a 255-pixel
        // row occupies 256.
        uchar *line = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            line[x] = image.at(x, y);
        }
    }
    return out;
}

// The four pictures drawn at `hundredths` / 100 device pixels per design pixel.
bool writeScaled(const std::filesystem::path &dir, int hundredths)
{
    // 125 becomes a ratio of 1.25, while the folder keeps the whole number as its name.
    const Grid grid(hundredths / 100.0);
    const std::filesystem::path folder = dir / std::to_string(hundredths);
    std::filesystem::create_directories(folder);
    const Palette &p16 = standardPalette16();
    // Kept in a variable because the second picture is derived from it by mirroring.
    const IndexedImage flicker = drawFlicker(grid);
    bool ok = writePng(folder / "Image1.png", toIndexed(flicker, p16));
    // The write stands before "&& ok" so that it still runs after an earlier failure; one failed
    // picture does not stop the others.
    ok = writePng(folder / "Image2.png", toIndexed(mirrorFlicker(flicker), p16)) && ok;
    ok = writePng(folder / "Image3.png", toIndexed(drawFlash(grid), p16)) && ok;
    ok = writePng(folder / "Image4.png", toIndexed(drawMandala(grid), standardPalette256())) && ok;
    return ok;
}

// "125,150" as {125, 150}; empty where an entry is not a ratio above 1 in hundredths.
std::vector<int> scales(std::string_view list)
{
    std::vector<int> out;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string entry(list.substr(0, comma));
        const int value = std::atoi(entry.c_str());
        // Converting the number back to text rejects anything but plain digits: "125x" and "0125"
        // both fail the comparison, and an empty entry reads as 0. One bad entry discards the
        // whole list, so "125,90" gives an empty result.
        if (value <= 100 || std::to_string(value) != entry) {
            return {};
        }
        out.push_back(value);
        // Without a further comma the list becomes empty and the loop ends. A trailing comma has
        // the same effect, so "125," is accepted as {125}.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return out;
}

// Draws everything once, at design size, for both the assets and the previews. Members are
// initialised in declaration order, so flicker1 must stay above flicker2, which is mirrored from
// it.
struct Pictures
{
    IndexedImage flicker1 = drawFlicker();
    IndexedImage flicker2 = mirrorFlicker(flicker1);
    IndexedImage flash = drawFlash();
    IndexedImage mandala = drawMandala();
    IconPixels icon = drawIcon();
};

// 32 is absent because icon-32.png is made from the masked icon instead.
constexpr int iconThemeSizes[] = {48, 64, 128, 256};

RgbaImage toRgba(const QImage &image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    RgbaImage out{rgba.width(), {}};
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar *line = rgba.constScanLine(y);
        out.rgba.insert(out.rgba.end(), line, line + rgba.width() * 4);
    }
    return out;
}

// The sizes Windows asks for at 100 to 200 % (small and large icons, the taskbar, Explorer's
// views), as in the icon theme: 16 and 24 drawn for their sizes, 32 the window icon's pixels,
// the larger ones smoothed. The 256-pixel image is stored as PNG, as Windows stores its own;
// the smaller ones as DIBs, which every reader takes.
Bytes windowsIcon(const IconPixels &icon)
{
    std::vector<IconImage> images;
    for (const int size : {16, 24, 32, 48, 64}) {
        const RgbaImage image = size == 32   ? toRgba(toQImage(icon))
                                : size <= 24 ? drawIconSmall(size)
                                             : drawIconSmooth(size);
        images.push_back({size, encodeIconDib(image)});
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    toQImage(drawIconSmooth(256)).save(&buffer, "PNG");
    images.push_back({256, Bytes(png.begin(), png.end())});
    return encodeIconFile(images);
}

bool writeAssets(const Pictures &p, const std::filesystem::path &dir)
{
    const Palette &p16 = standardPalette16();
    bool ok =
        writeFile(dir / "Image1.bmp", encodeBmp(p.flicker1, p16, 4, Resolution::NinetySixDpi));
    ok = writeFile(dir / "Image2.bmp", encodeBmp(p.flicker2, p16, 4, Resolution::Unset)) && ok;
    ok = writeFile(dir / "Image3.bmp", encodeBmp(p.flash, p16, 4, Resolution::NinetySixDpi)) && ok;
    ok = writeFile(dir / "Image4.bmp",
                   encodeBmp(p.mandala, standardPalette256(), 8, Resolution::NinetySixDpi)) &&
         ok;
    ok =
        writeFile(dir / "dormivista.ico", encodeIcon(p.icon.colors, p.icon.transparent, p16)) && ok;
    ok = writeFile(dir / "dormivista-windows.ico", windowsIcon(p.icon)) && ok;
    ok = writePng(dir / "icon-32.png", toQImage(p.icon)) && ok;
    for (int size : smallIconSizes) {
        ok = writePng(dir / ("icon-" + std::to_string(size) + ".png"),
                      toQImage(drawIconSmall(size))) &&
             ok;
    }
    for (int size : iconThemeSizes) {
        ok = writePng(dir / ("icon-" + std::to_string(size) + ".png"),
                      toQImage(drawIconSmooth(size))) &&
             ok;
    }
    return ok;
}

bool writePreviews(const Pictures &p, const std::filesystem::path &dir)
{
    const Palette &p16 = standardPalette16();
    bool ok = writePng(dir / "Image1.png", toQImage(p.flicker1, p16));
    ok = writePng(dir / "Image2.png", toQImage(p.flicker2, p16)) && ok;
    ok = writePng(dir / "Image3.png", toQImage(p.flash, p16)) && ok;
    ok = writePng(dir / "Image4.png", toQImage(p.mandala, standardPalette256())) && ok;
    const QImage icon = toQImage(p.icon);
    ok = writePng(dir / "icon-32.png", icon) && ok;
    // Scaling by 8 uses QImage's default fast mode, which repeats pixels without blending, so each
    // icon pixel shows as an 8 x 8 block.
    ok = writePng(dir / "icon-32-enlarged.png", icon.scaled(256, 256)) && ok;
    ok = writePng(dir / "icon-256.png", toQImage(drawIconSmooth(256))) && ok;
    return ok;
}

} // namespace

// Checks all arguments before drawing or writing anything. Returns 2 for wrong usage, 1 when a
// file could not be written and 0 on success.
int main(int argc, char **argv)
{
    const char *previews = nullptr;
    std::vector<int> scaled;
    bool usage = argc < 2;
    // Options come in pairs after the folder, so a valid argc is even: 2, 4 or 6, for example. The
    // loop skips an option that lacks its value, and the parity test below then reports it.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--previews") {
            previews = argv[i + 1];
        } else if (option == "--scales") {
            scaled = scales(argv[i + 1]);
            // An empty list means a malformed entry or an empty argument. The flag is never
            // cleared, so a later valid --scales does not undo it.
            usage = usage || scaled.empty();
        } else {
            usage = true;
        }
    }
    if (usage || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIR [--scales 125,150,...] [--previews DIR]\n",
                     argv[0]);
        return 2;
    }
    const Pictures pictures;
    std::filesystem::create_directories(argv[1]);
    bool ok = writeAssets(pictures, argv[1]);
    for (const int hundredths : scaled) {
        ok = writeScaled(argv[1], hundredths) && ok;
    }
    // Previews are attempted only once all the assets and scaled pictures have been written.
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], argv[1]);
        return 1;
    }
    if (previews) {
        std::filesystem::create_directories(previews);
        if (!writePreviews(pictures, previews)) {
            std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], previews);
            return 1;
        }
    }
    return 0;
}
