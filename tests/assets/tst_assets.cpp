// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The embedded pictures and icon: their stored bytes, what they show, and the drawings they
// are made from at other scales.

#include "drawings.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

namespace {

QByteArray resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

std::uint32_t u16(const QByteArray &bytes, qsizetype at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
}

std::uint32_t u32(const QByteArray &bytes, qsizetype at)
{
    return u16(bytes, at) | u16(bytes, at + 2) << 16;
}

QRgb tableEntry(const QByteArray &bytes, qsizetype tableStart, int index)
{
    const qsizetype at = tableStart + 4 * index;
    return qRgb(std::uint8_t(bytes[at + 2]), std::uint8_t(bytes[at + 1]), std::uint8_t(bytes[at]));
}

QList<QRgb> table16()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
            qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QList<QRgb> table256()
{
    QList<QRgb> t = {qRgb(0, 0, 0),      qRgb(128, 0, 0),     qRgb(0, 128, 0),
                     qRgb(128, 128, 0),  qRgb(0, 0, 128),     qRgb(128, 0, 128),
                     qRgb(0, 128, 128),  qRgb(192, 192, 192), qRgb(192, 220, 192),
                     qRgb(166, 202, 240)};
    for (int i = 10; i <= 245; ++i) {
        t.append(qRgb(32 * (i % 8), 32 * ((i / 8) % 8), 64 * (i / 64)));
    }
    t += {qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),
          qRgb(0, 255, 0),     qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),
          qRgb(0, 255, 255),   qRgb(255, 255, 255)};
    return t;
}

QImage picture(const QString &name)
{
    return QImage(QStringLiteral(":/pictures/") + name).convertToFormat(QImage::Format_RGB32);
}

// Share of the picture's pixels, in percent, per colour.
std::map<QRgb, double> colorShares(const QImage &image)
{
    std::map<QRgb, double> shares;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            shares[image.pixel(x, y)] += 1.0;
        }
    }
    for (auto &[color, share] : shares) {
        share *= 100.0 / (image.width() * image.height());
    }
    return shares;
}

// The bounding box of the pixels that satisfy `test`.
QRect extent(const QImage &image, auto test)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(x, y)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb white = qRgb(255, 255, 255);
const QRgb magenta = qRgb(255, 0, 255);
const QRgb silver = qRgb(192, 192, 192);
const QRgb yellow = qRgb(255, 255, 0);
const QRgb paleGreen = qRgb(192, 220, 192);
const QRgb cream = qRgb(255, 251, 240);
const QRgb navy = qRgb(0, 0, 128);
const QRgb green = qRgb(0, 128, 0);
const QRgb skyBlue = qRgb(166, 202, 240);
// The icon's transparent pixels, as figureImage() gives them.
const QRgb clear = 0;

// Whether (x, y) lies inside the flicker figure's curve r^2 = 97.5^2 |cos 2 theta| about
// (128, 126).
bool insideCurve(double x, double y)
{
    const double dx = x - 128;
    const double dy = y - 126;
    const double r = std::hypot(dx, dy);
    return r < 97.5 * std::sqrt(std::abs(std::cos(2 * std::atan2(dy, dx))));
}

enum class Reach
{
    Some,
    All,
};

// Whether some, or all, of 64 points on the circle of radius `reach` about (x, y) lie inside
// the curve.
bool curveWithin(double x, double y, double reach, Reach which)
{
    for (int i = 0; i < 64; ++i) {
        const double angle = i * 3.14159265358979 / 32;
        const bool in = insideCurve(x + reach * std::cos(angle), y + reach * std::sin(angle));
        if (in && which == Reach::Some) {
            return true;
        }
        if (!in && which == Reach::All) {
            return false;
        }
    }
    return which == Reach::All;
}

// The first flicker picture's background: red above the diagonal x + y = 253.5, blue below.
QRgb flickerBackground(int x, int y)
{
    return x + y <= 253 ? red : blue;
}

// What a row of the figures table measures.
enum class Measure
{
    // Share of the picture's pixels in the colour, in percent.
    Share,
    // Pixels in the colour.
    Count,
    // Colours that occur.
    Colours,
    // The longest row or column of adjacent pixels in the colour.
    LongestRun,
};

// A picture of the resources as RGB, or the window icon as ARGB with every transparent pixel
// 0, so that transparency counts as a colour of its own.
QImage figureImage(const QString &name)
{
    if (!name.endsWith(QLatin1StringView(".ico"))) {
        return picture(name);
    }
    QImage icon = QIcon(QStringLiteral(":/icons/") + name)
                      .pixmap(32, 32)
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (qAlpha(icon.pixel(x, y)) == 0) {
                icon.setPixel(x, y, 0);
            }
        }
    }
    return icon;
}

int longestRun(const QImage &image, QRgb color)
{
    int longest = 0;
    for (const bool alongRows : {true, false}) {
        const int lines = alongRows ? image.height() : image.width();
        const int length = alongRows ? image.width() : image.height();
        for (int line = 0; line < lines; ++line) {
            int run = 0;
            for (int i = 0; i < length; ++i) {
                const QRgb c = alongRows ? image.pixel(i, line) : image.pixel(line, i);
                run = c == color ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
    }
    return longest;
}

double measure(const QImage &image, Measure what, QRgb color)
{
    switch (what) {
    case Measure::Share: {
        const auto shares = colorShares(image);
        return shares.contains(color) ? shares.at(color) : 0.0;
    }
    case Measure::Count: {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) == color;
            }
        }
        return count;
    }
    case Measure::Colours:
        return double(colorShares(image).size());
    case Measure::LongestRun:
        return double(longestRun(image, color));
    }
    return -1;
}

} // namespace

class TestAssets : public QObject
{
    Q_OBJECT

private slots:
    void bmpHeader_data();
    void bmpHeader();
    void iconFile();
    void flickerFirst();
    void flickerOutline_data();
    void flickerOutline();
    void flickerLobeEnds_data();
    void flickerLobeEnds();
    void flickerMirror();
    void figures_data();
    void figures();
    void flash();
    void iconHighlight();
    void mandala();
    void drawnAtScaleOne_data();
    void drawnAtScaleOne();
    void loadsThroughQt_data();
    void loadsThroughQt();
};

void TestAssets::bmpHeader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<int>("pixelOffset");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<int>("imageSize");
    QTest::addColumn<int>("pixelsPerMetre");
    QTest::addColumn<int>("colorsUsed");

    QTest::newRow("Image1") << "Image1.bmp" << 32886 << 118 << 255 << 256 << 4 << 32768 << 2834
                            << 16;
    QTest::newRow("Image2") << "Image2.bmp" << 32758 << 118 << 256 << 255 << 4 << 32640 << 0 << 16;
    QTest::newRow("Image3") << "Image3.bmp" << 86818 << 118 << 680 << 255 << 4 << 86700 << 2834
                            << 16;
    QTest::newRow("Image4") << "Image4.bmp" << 46006 << 1078 << 213 << 208 << 8 << 44928 << 2834
                            << 256;
}

void TestAssets::bmpHeader()
{
    QFETCH(QString, name);
    QFETCH(int, fileSize);
    QFETCH(int, pixelOffset);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bitsPerPixel);
    QFETCH(int, imageSize);
    QFETCH(int, pixelsPerMetre);
    QFETCH(int, colorsUsed);

    const QByteArray bmp = resource(QStringLiteral(":/pictures/") + name);
    QCOMPARE(bmp.size(), fileSize);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(u32(bmp, 2), std::uint32_t(fileSize));
    QCOMPARE(u16(bmp, 6), 0u);
    QCOMPARE(u16(bmp, 8), 0u);
    QCOMPARE(u32(bmp, 10), std::uint32_t(pixelOffset));
    QCOMPARE(u32(bmp, 14), 40u);
    QCOMPARE(u32(bmp, 18), std::uint32_t(width));
    QCOMPARE(u32(bmp, 22), std::uint32_t(height)); // positive: bottom row first
    QCOMPARE(u16(bmp, 26), 1u);
    QCOMPARE(u16(bmp, 28), std::uint32_t(bitsPerPixel));
    QCOMPARE(u32(bmp, 30), 0u);
    QCOMPARE(u32(bmp, 34), std::uint32_t(imageSize));
    QCOMPARE(imageSize, (width * bitsPerPixel + 31) / 32 * 4 * height);
    QCOMPARE(u32(bmp, 38), std::uint32_t(pixelsPerMetre));
    QCOMPARE(u32(bmp, 42), std::uint32_t(pixelsPerMetre));
    QCOMPARE(u32(bmp, 46), std::uint32_t(colorsUsed));
    QCOMPARE(u32(bmp, 50), 0u);
    QCOMPARE(pixelOffset + imageSize, fileSize);

    const QList<QRgb> expected = colorsUsed == 16 ? table16() : table256();
    for (int i = 0; i < colorsUsed; ++i) {
        QCOMPARE(tableEntry(bmp, 54, i), expected[i]);
        QCOMPARE(bmp[54 + 4 * i + 3], '\0');
    }

    // The stored rows run bottom first: the last stored row is the picture's top row.
    const QImage image = picture(name);
    const int stride = imageSize / height;
    const auto storedIndex = [&](int x, int y) {
        const qsizetype row = pixelOffset + qsizetype(height - 1 - y) * stride;
        const std::uint8_t byte = std::uint8_t(bmp[row + x * bitsPerPixel / 8]);
        return bitsPerPixel == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 0x0f);
    };
    for (const QPoint p : {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, height - 1),
                           QPoint(width / 2, height / 3), QPoint(width - 1, height - 1)}) {
        QCOMPARE(expected[storedIndex(p.x(), p.y())], image.pixel(p));
    }
}

void TestAssets::iconFile()
{
    const QByteArray ico = resource(QStringLiteral(":/icons/dormivista.ico"));
    QCOMPARE(ico.size(), 6 + 16 + 744);
    QCOMPARE(u16(ico, 0), 0u);
    QCOMPARE(u16(ico, 2), 1u);
    QCOMPARE(u16(ico, 4), 1u);
    QCOMPARE(std::uint8_t(ico[6]), 32);
    QCOMPARE(std::uint8_t(ico[7]), 32);
    QCOMPARE(std::uint8_t(ico[8]), 16);
    QCOMPARE(std::uint8_t(ico[9]), 0);
    QCOMPARE(u16(ico, 10), 0u);
    QCOMPARE(u16(ico, 12), 0u);
    QCOMPARE(u32(ico, 14), 744u);
    QCOMPARE(u32(ico, 18), 22u);

    const qsizetype header = 22;
    QCOMPARE(u32(ico, header), 40u);
    QCOMPARE(u32(ico, header + 4), 32u);
    QCOMPARE(u32(ico, header + 8), 64u);
    QCOMPARE(u16(ico, header + 12), 1u);
    QCOMPARE(u16(ico, header + 14), 4u);
    QCOMPARE(u32(ico, header + 16), 0u);
    QCOMPARE(u32(ico, header + 20), 640u);
    const QList<QRgb> expected = table16();
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(tableEntry(ico, header + 40, i), expected[i]);
    }

    // 512 bytes of colour rows, then the 1-bit mask; a set bit is a transparent pixel.
    const qsizetype mask = header + 40 + 64 + 512;
    int transparent = 0;
    for (qsizetype i = mask; i < mask + 128; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            transparent += (std::uint8_t(ico[i]) >> bit) & 1;
        }
    }
    QCOMPARE(transparent, 427);

    const QImage image = QIcon(QStringLiteral(":/icons/dormivista.ico")).pixmap(32, 32).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    int clear = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            clear += qAlpha(image.pixel(x, y)) == 0;
        }
    }
    QCOMPARE(clear, transparent);
    QCOMPARE(QImage(QStringLiteral(":/icons/icon-32.png")),
             image.convertToFormat(QImage::Format_ARGB32));
}

void TestAssets::flickerFirst()
{
    const QImage image = picture(QStringLiteral("Image1.bmp"));
    const QRect figure =
        extent(image, [&](int x, int y) { return image.pixel(x, y) != flickerBackground(x, y); });
    QCOMPARE(figure, QRect(QPoint(31, 29), QPoint(225, 223)));
    // Inside the figure the colours are exchanged: its centre lies on the red side.
    QCOMPARE(image.pixel(128, 60), blue);
    QCOMPARE(image.pixel(128, 190), red);
    // Near the centre the lobes merge into one solid area; the gaps between them close about
    // 22 px from it.
    const QRect gaps = extent(image, [&](int x, int y) {
        return std::hypot(x - 128, y - 126) < 20 && image.pixel(x, y) == flickerBackground(x, y);
    });
    QVERIFY2(
        gaps.isNull(),
        qPrintable(
            QStringLiteral("background at %1, %2").arg(gaps.center().x()).arg(gaps.center().y())));

    const auto shares = colorShares(image);
    QCOMPARE(shares.size(), std::size_t(2));
    QVERIFY2(std::abs(shares.at(red) - 49.6) <= 0.1, qPrintable(QString::number(shares.at(red))));
}

void TestAssets::flickerOutline_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("stored") << 1.0;
    QTest::newRow("120 dpi") << 1.25;
    QTest::newRow("144 dpi") << 1.5;
    QTest::newRow("192 dpi") << 2.0;
}

// The figure's outline is the curve r^2 = 97.5^2 |cos 2 theta| about (128, 126) to within one
// pixel: a pixel of the figure lies within a pixel of the curve's inside, and a pixel of the
// background is not a pixel deep inside it. At another scale the same holds of the device
// pixels, to within one device pixel.
void TestAssets::flickerOutline()
{
    QFETCH(double, scale);
    const dormivista::drawing::Grid grid(scale);
    const dormivista::drawing::IndexedImage image = dormivista::drawing::drawFlicker(grid);
    QCOMPARE(image.width(), qRound(255 * scale));
    QCOMPARE(image.height(), qRound(256 * scale));
    constexpr auto redIndex = std::uint8_t(dormivista::drawing::Color16::Red);
    const double reach = grid.pixel();
    int outside = 0;
    int inside = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const double x = grid.centre(column);
            const double y = grid.centre(row);
            const double sum = x + y;
            if (std::abs(sum - 253.5) < reach) {
                continue;
            }
            const bool inFigure = (image.at(column, row) == redIndex) != (sum < 253.5);
            if (inFigure && !insideCurve(x, y) && !curveWithin(x, y, reach, Reach::Some)) {
                ++outside;
            }
            if (!inFigure && insideCurve(x, y) && curveWithin(x, y, reach, Reach::All)) {
                ++inside;
            }
        }
    }
    QCOMPARE(outside, 0);
    QCOMPARE(inside, 0);
}

void TestAssets::flickerLobeEnds_data()
{
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<QPoint>("outward");
    // Each lobe ends in a flat run of 17 pixels, and nothing of the figure lies beyond it.
    QTest::newRow("upper lobe, row 29") << QPoint(120, 29) << QPoint(1, 0) << QPoint(0, -1);
    QTest::newRow("lower lobe, row 223") << QPoint(120, 223) << QPoint(1, 0) << QPoint(0, 1);
    QTest::newRow("left lobe, column 31") << QPoint(31, 118) << QPoint(0, 1) << QPoint(-1, 0);
    QTest::newRow("right lobe, column 225") << QPoint(225, 118) << QPoint(0, 1) << QPoint(1, 0);
}

void TestAssets::flickerLobeEnds()
{
    QFETCH(QPoint, first);
    QFETCH(QPoint, step);
    QFETCH(QPoint, outward);
    const QImage image = picture(QStringLiteral("Image1.bmp"));
    const auto inFigure = [&](QPoint p) {
        return image.pixel(p) != flickerBackground(p.x(), p.y());
    };
    QVERIFY(!inFigure(first - step));
    for (int i = 0; i < 17; ++i) {
        const QPoint p = first + i * step;
        QVERIFY2(inFigure(p), qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
        QVERIFY(!inFigure(p + outward));
    }
    QVERIFY(!inFigure(first + 17 * step));
}

void TestAssets::flickerMirror()
{
    const QImage first = picture(QStringLiteral("Image1.bmp"));
    const QImage second = picture(QStringLiteral("Image2.bmp"));
    QCOMPARE(second.size(), QSize(256, 255));
    int wrong = 0;
    for (int y = 0; y < second.height(); ++y) {
        for (int x = 0; x < second.width(); ++x) {
            wrong += second.pixel(x, y) != first.pixel(254 - y, 255 - x);
        }
    }
    QCOMPARE(wrong, 0);
}

void TestAssets::figures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("what");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<double>("figure");
    QTest::addColumn<double>("tolerance");
    const auto row = [](const char *tag, const char *name, Measure what, QRgb color, double figure,
                        double tolerance) {
        QTest::newRow(tag) << QString::fromLatin1(name) << int(what) << color << figure
                           << tolerance;
    };
    // The start picture's main colours, its table colours that occur.
    row("Image4 white", "Image4.bmp", Measure::Share, white, 24.7, 0.2);
    row("Image4 pale green", "Image4.bmp", Measure::Share, paleGreen, 12.2, 0.2);
    row("Image4 blue", "Image4.bmp", Measure::Share, blue, 4.7, 0.2);
    row("Image4 cream", "Image4.bmp", Measure::Share, cream, 4.4, 0.2);
    row("Image4 navy", "Image4.bmp", Measure::Share, navy, 3.2, 0.2);
    row("Image4 red", "Image4.bmp", Measure::Share, red, 3.2, 0.2);
    row("Image4 yellow", "Image4.bmp", Measure::Share, yellow, 2.5, 0.2);
    row("Image4 green", "Image4.bmp", Measure::Share, green, 2.5, 0.2);
    row("Image4 sky blue", "Image4.bmp", Measure::Share, skyBlue, 2.4, 0.2);
    row("Image4 colours", "Image4.bmp", Measure::Colours, 0, 204, 4);
    // The flash picture's four colours; the silver outline's pixels and its longest run, along
    // the top.
    row("Image3 colours", "Image3.bmp", Measure::Colours, 0, 4, 0);
    row("Image3 white", "Image3.bmp", Measure::Share, white, 63.4, 0.15);
    row("Image3 magenta", "Image3.bmp", Measure::Share, magenta, 26.7, 0.15);
    row("Image3 blue", "Image3.bmp", Measure::Share, blue, 9.7, 0.15);
    row("Image3 silver", "Image3.bmp", Measure::Share, silver, 0.2, 0.02);
    row("Image3 silver pixels", "Image3.bmp", Measure::Count, silver, 352, 7);
    row("Image3 longest silver run", "Image3.bmp", Measure::LongestRun, silver, 10, 0);
    // The icon's transparent pixels and its yellow highlight.
    row("icon transparent pixels", "dormivista.ico", Measure::Count, clear, 427, 0);
    row("icon yellow pixels", "dormivista.ico", Measure::Count, yellow, 29, 0);
}

// The figures the pictures are drawn to, each within its tolerance.
void TestAssets::figures()
{
    QFETCH(QString, name);
    QFETCH(int, what);
    QFETCH(QRgb, color);
    QFETCH(double, figure);
    QFETCH(double, tolerance);
    const QImage image = figureImage(name);
    QVERIFY(!image.isNull());
    const double actual = measure(image, Measure(what), color);
    QVERIFY2(std::abs(actual - figure) <= tolerance + 1e-9,
             qPrintable(QStringLiteral("%1, not %2 ± %3").arg(actual).arg(figure).arg(tolerance)));
}

void TestAssets::flash()
{
    const QImage image = picture(QStringLiteral("Image3.bmp"));
    const auto inDisc = [&](int x, int y) {
        const QRgb c = image.pixel(x, y);
        return c == magenta || c == silver;
    };
    const QRect disc = extent(image, inDisc);
    QCOMPARE(disc.left(), 205);
    QCOMPARE(disc.right(), 466);
    QCOMPARE(disc.top(), 0);
    QCOMPARE(disc.bottom(), 254);
    // Its top and bottom rows, silver pixels included.
    const auto rowOf = [&](int row) {
        const QRect span = extent(image, [&](int x, int y) { return y == row && inDisc(x, y); });
        return std::pair(span.left(), span.right());
    };
    QCOMPARE(rowOf(0), std::pair(323, 350));
    QCOMPARE(rowOf(254), std::pair(313, 360));

    // The silver pixels lie on the outline, between magenta and white, most of them alone at a
    // step; a run of more than 4 lies along the flat top or bottom, in a row within 10 of the
    // picture's edge.
    const auto isSilver = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               image.pixel(x, y) == silver;
    };
    // Along the top row the outline's two long steps carry runs of 10, one each side.
    QList<QPair<int, int>> topRuns;
    for (int x = 0; x < image.width(); ++x) {
        if (isSilver(x, 0) && !isSilver(x - 1, 0)) {
            topRuns.append({x, x});
        }
        if (isSilver(x, 0)) {
            topRuns.last().second = x;
        }
    }
    QCOMPARE(topRuns.size(), 2);
    QCOMPARE(topRuns[0].second - topRuns[0].first + 1, 10);
    QCOMPARE(topRuns[1].second - topRuns[1].first + 1, 10);

    int silverPixels = 0;
    int single = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isSilver(x, y)) {
                continue;
            }
            ++silverPixels;
            single += !isSilver(x - 1, y) && !isSilver(x + 1, y) && !isSilver(x, y - 1) &&
                      !isSilver(x, y + 1);
            bool nearMagenta = false;
            bool nearWhite = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint p(x + dx, y + dy);
                    // Beyond the top and bottom edges the white field goes on.
                    const QRgb c = image.rect().contains(p) ? image.pixel(p) : white;
                    nearMagenta = nearMagenta || c == magenta;
                    nearWhite = nearWhite || c == white;
                }
            }
            QVERIFY2(nearMagenta && nearWhite,
                     qPrintable(QStringLiteral("silver off the outline at %1, %2").arg(x).arg(y)));
        }
    }
    QVERIFY2(single * 2 > silverPixels,
             qPrintable(QStringLiteral("%1 of %2 single").arg(single).arg(silverPixels)));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isSilver(x, y)) {
                continue;
            }
            const bool longAcross = isSilver(x + 4, y) && isSilver(x + 1, y) &&
                                    isSilver(x + 2, y) && isSilver(x + 3, y);
            const bool longDown = isSilver(x, y + 4) && isSilver(x, y + 1) && isSilver(x, y + 2) &&
                                  isSilver(x, y + 3);
            QVERIFY2(!longDown && (!longAcross || y < 10 || y >= image.height() - 10),
                     qPrintable(QStringLiteral("run of silver at %1, %2").arg(x).arg(y)));
        }
    }

    const QRect lettering = extent(image, [&](int x, int y) { return image.pixel(x, y) == blue; });
    QCOMPARE(lettering, QRect(QPoint(27, 97), QPoint(647, 158)));
    // Nothing blue in the gap between the two words.
    const QRect gap = extent(
        image, [&](int x, int y) { return x >= 305 && x <= 355 && image.pixel(x, y) == blue; });
    QVERIFY(gap.isNull());
}

// The highlight of the upper blade fills the box of its columns and rows; the figures table
// counts its pixels.
void TestAssets::iconHighlight()
{
    const QImage icon = figureImage(QStringLiteral("dormivista.ico"));
    const QRect highlight =
        extent(icon, [&](int x, int y) { return icon.pixel(x, y) == qRgb(255, 255, 0); });
    QCOMPARE(highlight, QRect(QPoint(12, 2), QPoint(23, 10)));
}

void TestAssets::mandala()
{
    const QImage image = picture(QStringLiteral("Image4.bmp"));
    for (int x = 0; x < image.width(); ++x) {
        QCOMPARE(image.pixel(x, 0), blue);
        QCOMPARE(image.pixel(x, image.height() - 1), blue);
    }
    for (int y = 0; y < image.height(); ++y) {
        QCOMPARE(image.pixel(0, y), blue);
        QCOMPARE(image.pixel(image.width() - 1, y), blue);
    }

    // The circle fills the picture almost to the frame: 1 to 3 px of white remain inside it on
    // the left, at the top and on the right, on the lines through the centre, and at the
    // bottom the circle meets it.
    const auto whiteInside = [&](QPoint edge, QPoint inward) {
        QPoint p = edge;
        while (image.pixel(p) != white && (p - edge).manhattanLength() < 2) {
            p += inward;
        }
        int count = 0;
        for (; image.pixel(p) == white; p += inward) {
            ++count;
        }
        return count;
    };
    const int left = whiteInside(QPoint(0, 105), QPoint(1, 0));
    const int top = whiteInside(QPoint(105, 0), QPoint(0, 1));
    const int right = whiteInside(QPoint(212, 105), QPoint(-1, 0));
    for (const int margin : {left, top, right}) {
        QVERIFY2(margin >= 1 && margin <= 3,
                 qPrintable(QStringLiteral("white inside the frame: left %1, top %2, right %3")
                                .arg(left)
                                .arg(top)
                                .arg(right)));
    }
    QCOMPARE(whiteInside(QPoint(105, 207), QPoint(0, -1)), 0);

    // The petals' orange-reds and the ornaments' shades make up the rest, none above 2.1 %;
    // the figures table holds the named colours' shares.
    const std::set<QRgb> named = {white, paleGreen, blue, cream, navy, red, yellow, green, skyBlue};
    for (const auto &[color, share] : colorShares(image)) {
        QVERIFY2(named.contains(color) || share <= 2.1,
                 qPrintable(QString::number(color, 16) + u' ' + QString::number(share)));
    }
    // The field is plain pale green, with no shading toward the ornaments: on the rays between
    // the gates it is pale green all the way from the square to the ornaments' band.
    for (const double degrees : {22.5, 67.5, 112.5, 157.5, 202.5, 247.5, 292.5, 337.5}) {
        const double angle = degrees * 3.14159265358979 / 180;
        for (double r = 60; r <= 72; r += 1) {
            const QPoint p(qRound(105.5 + r * std::cos(angle)),
                           qRound(105.5 - r * std::sin(angle)));
            QVERIFY2(image.pixel(p) == qRgb(192, 220, 192),
                     qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
        }
    }

    // The centre: the navy disc holding the yellow emblem, inside the petals.
    QCOMPARE(image.pixel(101, 105), qRgb(0, 0, 128));
    QCOMPARE(image.pixel(105, 105), qRgb(255, 255, 0));
}

void TestAssets::drawnAtScaleOne_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Image1") << "Image1.bmp";
    QTest::newRow("Image2") << "Image2.bmp";
    QTest::newRow("Image3") << "Image3.bmp";
    QTest::newRow("Image4") << "Image4.bmp";
}

// The drawings that make the pictures for other densities give the stored pictures at scale 1.
void TestAssets::drawnAtScaleOne()
{
    QFETCH(QString, name);
    using namespace dormivista::drawing;
    const IndexedImage drawn = name == QLatin1StringView("Image1.bmp") ? drawFlicker()
                               : name == QLatin1StringView("Image2.bmp")
                                   ? mirrorFlicker(drawFlicker())
                               : name == QLatin1StringView("Image3.bmp") ? drawFlash()
                                                                         : drawMandala();
    const Palette &palette =
        name == QLatin1StringView("Image4.bmp") ? standardPalette256() : standardPalette16();
    const QImage stored = picture(name);
    QCOMPARE(QSize(drawn.width(), drawn.height()), stored.size());
    int wrong = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const dormivista::Rgb c = palette[drawn.at(x, y)];
            wrong += qRgb(c.red, c.green, c.blue) != stored.pixel(x, y);
        }
    }
    QCOMPARE(wrong, 0);
}

void TestAssets::loadsThroughQt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Image1") << ":/pictures/Image1.bmp" << QSize(255, 256);
    QTest::newRow("Image2") << ":/pictures/Image2.bmp" << QSize(256, 255);
    QTest::newRow("Image3") << ":/pictures/Image3.bmp" << QSize(680, 255);
    QTest::newRow("Image4") << ":/pictures/Image4.bmp" << QSize(213, 208);
    QTest::newRow("icon-32") << ":/icons/icon-32.png" << QSize(32, 32);
    QTest::newRow("icon-48") << ":/icons/icon-48.png" << QSize(48, 48);
    QTest::newRow("icon-64") << ":/icons/icon-64.png" << QSize(64, 64);
    QTest::newRow("icon-128") << ":/icons/icon-128.png" << QSize(128, 128);
    QTest::newRow("icon-256") << ":/icons/icon-256.png" << QSize(256, 256);
}

void TestAssets::loadsThroughQt()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QPixmap pixmap(path);
    QVERIFY2(!pixmap.isNull(), qPrintable(path));
    QCOMPARE(pixmap.size(), size);
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
