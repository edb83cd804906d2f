// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The installed icons that menus and panels ask for below 32 px: each one drawn for its size,
// not the 32 px icon scaled down. Read from the staged install, as a desktop reads the theme.

#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace {

QString themeIcon(int size)
{
    return QStringLiteral(DORMIVISTA_STAGE "/usr/share/icons/hicolor/%1x%1/apps/" DORMIVISTA_APP_ID
                                           ".png")
        .arg(size);
}

QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Pixels that differ between two pictures of one size, counting every transparent pixel as one
// colour.
int differing(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            count += qAlpha(p) == 0 && qAlpha(q) == 0 ? 0 : p != q;
        }
    }
    return count;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT
private slots:
    void drawnForTheirSize_data();
    void drawnForTheirSize();
};

void TestIcons::drawnForTheirSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16 px") << 16;
    QTest::newRow("22 px") << 22;
    QTest::newRow("24 px") << 24;
}

void TestIcons::drawnForTheirSize()
{
    QFETCH(int, size);
    const QImage icon = argb(QImage(themeIcon(size)));
    const QImage large = argb(QImage(themeIcon(32)));
    QVERIFY2(!icon.isNull(), qPrintable(themeIcon(size)));
    QVERIFY2(!large.isNull(), qPrintable(themeIcon(32)));
    QCOMPARE(icon.size(), QSize(size, size));

    // Whole pixels in the icon's three colours, where scaling leaves part-transparent edges and
    // outlines blurred into grey.
    const QList<QRgb> colours = {qRgb(0, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0)};
    int opaque = 0;
    int outline = 0;
    int foreign = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) == 0) {
                continue;
            }
            ++opaque;
            outline += p == colours.front();
            foreign += qAlpha(p) != 255 || !colours.contains(p);
        }
    }
    QCOMPARE(foreign, 0);
    // The ring with its openings fills about half the square and has its outline.
    QVERIFY2(opaque > size * size * 4 / 10 && opaque < size * size * 8 / 10,
             qPrintable(QString::number(opaque)));
    QVERIFY2(outline > size * 2, qPrintable(QString::number(outline)));

    // Not the large icon scaled down, smoothly or pixel for pixel: a fifth of the pixels at
    // least differ from either.
    for (const Qt::TransformationMode mode : {Qt::SmoothTransformation, Qt::FastTransformation}) {
        const QImage scaled = argb(large.scaled(size, size, Qt::IgnoreAspectRatio, mode));
        const int changed = differing(icon, scaled);
        QVERIFY2(changed > size * size / 5,
                 qPrintable(QStringLiteral("%1 of %2 pixels differ from the 32 px icon scaled %3")
                                .arg(changed)
                                .arg(size * size)
                                .arg(mode == Qt::SmoothTransformation ? "smoothly" : "fast")));
    }
}

QTEST_GUILESS_MAIN(TestIcons)
#include "tst_icons.moc"
