// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the pictures and the window icon into the folder given as the first argument:
// Image1.bmp ... Image4.bmp, dormivista.ico and icon-<size>.png for the desktop icon theme.
// With --previews DIR it also writes PNG renderings of every picture into DIR.

#include "bmp.h"
#include "drawings.h"

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using namespace dormivista::drawing;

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
            out.setPixel(x, y, clear ? qRgba(0, 0, 0, 0) : qRgb(c.red, c.green, c.blue));
        }
    }
    return out;
}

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

struct Pictures
{
    IndexedImage flicker1 = drawFlicker();
    IndexedImage flicker2 = mirrorFlicker(flicker1);
    IndexedImage flash = drawFlash();
    IndexedImage mandala = drawMandala();
    IconPixels icon = drawIcon();
};

constexpr int iconThemeSizes[] = {48, 64, 128, 256};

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
    ok = writePng(dir / "icon-32.png", toQImage(p.icon)) && ok;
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
    ok = writePng(dir / "icon-32-enlarged.png", icon.scaled(256, 256)) && ok;
    ok = writePng(dir / "icon-256.png", toQImage(drawIconSmooth(256))) && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && !(argc == 4 && std::string_view(argv[2]) == "--previews")) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIR [--previews PREVIEW-DIR]\n", argv[0]);
        return 2;
    }
    const Pictures pictures;
    std::filesystem::create_directories(argv[1]);
    if (!writeAssets(pictures, argv[1])) {
        std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], argv[1]);
        return 1;
    }
    if (argc == 4) {
        std::filesystem::create_directories(argv[3]);
        if (!writePreviews(pictures, argv[3])) {
            std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], argv[3]);
            return 1;
        }
    }
    return 0;
}
