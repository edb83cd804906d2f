// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictures.h"

#include "drawings.h"

#include <QSize>

namespace dormivista {

namespace {

QImage toImage(const drawing::IndexedImage &indexed, const drawing::Palette &palette)
{
    QImage image(indexed.width(), indexed.height(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Rgb &entry : palette) {
        table.append(qRgb(entry.red, entry.green, entry.blue));
    }
    image.setColorTable(table);
    for (int y = 0; y < indexed.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            line[x] = indexed.at(x, y);
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage drawn(int number, qreal ratio)
{
    const drawing::Grid grid(ratio);
    const drawing::Palette &palette16 = drawing::standardPalette16();
    switch (number) {
    case 1:
        return toImage(drawing::drawFlicker(grid), palette16);
    case 2:
        return toImage(drawing::mirrorFlicker(drawing::drawFlicker(grid)), palette16);
    case 3:
        return toImage(drawing::drawFlash(grid), palette16);
    default:
        return toImage(drawing::drawMandala(grid), drawing::standardPalette256());
    }
}

} // namespace

QImage pictureImage(int number, qreal devicePixelRatio)
{
    QImage image = devicePixelRatio == 1.0
                       ? QImage(QStringLiteral(":/pictures/Image%1.bmp").arg(number))
                             .convertToFormat(QImage::Format_RGB32)
                       : drawn(number, devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QPixmap picture(int number, qreal devicePixelRatio)
{
    return QPixmap::fromImage(pictureImage(number, devicePixelRatio));
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/icon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace dormivista
