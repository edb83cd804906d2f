// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictures.h"

#include "drawings.h"

#include <QFile>

#include <cmath>

namespace dormivista {

namespace {

// Writes palette indices into an 8-bit image first and lets the format conversion look up the
// colours, so the result no longer depends on a colour table.
QImage toImage(const drawing::IndexedImage &indexed, const drawing::Palette &palette)
{
    QImage image(indexed.width(), indexed.height(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Rgb &entry : palette) {
        table.append(qRgb(entry.red, entry.green, entry.blue));
    }
    image.setColorTable(table);
    for (int y = 0; y < indexed.height(); ++y) {
        // Qt pads each row to a multiple of four bytes: a row of 257 pixels takes 260. The start
        // of a row therefore has to come from scanLine.
        uchar *line = image.scanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            line[x] = indexed.at(x, y);
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// The resource the build wrote for the ratio, named by the ratio in hundredths; none for a
// ratio that is not a whole number of hundredths.
QString builtName(int number, qreal ratio)
{
    // A ratio of 1.25 gives 125, so picture 2 is named :/pictures/125/Image2.png. A ratio of 4/3
    // gives about 133.33, too far from 133, and gets no name; the tolerance only absorbs
    // floating-point error.
    const long hundredths = std::lround(ratio * 100);
    if (ratio == 1.0 || std::abs(ratio * 100 - double(hundredths)) > 1e-9) {
        return {};
    }
    return QStringLiteral(":/pictures/%1/Image%2.png").arg(hundredths).arg(number);
}

} // namespace

QImage builtPicture(int number, qreal devicePixelRatio)
{
    const QString name = builtName(number, devicePixelRatio);
    // The null image tells pictureImage to draw the picture instead.
    if (name.isEmpty() || !QFile::exists(name)) {
        return {};
    }
    QImage image = QImage(name).convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QImage drawnPicture(int number, qreal devicePixelRatio)
{
    const drawing::Grid grid(devicePixelRatio);
    const drawing::Palette &palette16 = drawing::standardPalette16();
    QImage image;
    switch (number) {
    case 1:
        image = toImage(drawing::drawFlicker(grid), palette16);
        break;
    case 2:
        // Derived from the drawing of picture 1, so a change to drawFlicker changes both.
        image = toImage(drawing::mirrorFlicker(drawing::drawFlicker(grid)), palette16);
        break;
    case 3:
        image = toImage(drawing::drawFlash(grid), palette16);
        break;
    default:
        // Any number outside 1 to 3 ends here, not just 4.
        image = toImage(drawing::drawMandala(grid), drawing::standardPalette256());
        break;
    }
    // With the ratio set, an image 514 pixels wide at ratio 2 covers 257 logical pixels when
    // painted.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QImage pictureImage(int number, qreal devicePixelRatio)
{
    if (devicePixelRatio == 1.0) {
        QImage image = QImage(QStringLiteral(":/pictures/Image%1.bmp").arg(number))
                           .convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1.0);
        return image;
    }
    QImage built = builtPicture(number, devicePixelRatio);
    return built.isNull() ? drawnPicture(number, devicePixelRatio) : built;
}

} // namespace dormivista
