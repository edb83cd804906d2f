// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fonts.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace dormivista {

namespace {

// Family and style must be spelt as QFontDatabase reports them, since registerMissingFonts()
// compares the names; the file is a Qt resource path.
struct BuiltInFace
{
    const char *family;
    const char *style;
    const char *file;
};

// Debian's fonts-dejavu-core and fonts-dejavu-extra files, embedded at build time.
constexpr BuiltInFace kBuiltInFaces[] = {
    {"DejaVu Sans", "Bold Oblique", ":/fonts/DejaVuSans-BoldOblique.ttf"},
    {"DejaVu Sans Condensed", "Book", ":/fonts/DejaVuSansCondensed.ttf"},
    {"DejaVu Sans Condensed", "Bold", ":/fonts/DejaVuSansCondensed-Bold.ttf"},
};

} // namespace

int registerMissingFonts()
{
    int registered = 0;
    for (const BuiltInFace &face : kBuiltInFaces) {
        const QStringList styles = QFontDatabase::styles(QString::fromLatin1(face.family));
        // The test is per style, since a family can be installed without its bold or oblique face;
        // an unknown family gives an empty list, so its face is registered.
        if (styles.contains(QLatin1StringView(face.style))) {
            continue;
        }
        // Qt returns -1 when it cannot load the file; the face is then left out of the count.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(face.file)) >= 0) {
            ++registered;
        }
    }
    return registered;
}

} // namespace dormivista
