// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fonts.h"

#include "platformstart.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <iterator>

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
    // QFontDatabase tells no face registered here from the system's of the same name: the
    // faces registered are remembered, once for the process as the font database is.
    static bool registeredBefore[std::size(kBuiltInFaces)] = {};
    int registered = 0;
    for (std::size_t i = 0; i < std::size(kBuiltInFaces); ++i) {
        const BuiltInFace &face = kBuiltInFaces[i];
        const QStringList styles = QFontDatabase::styles(QString::fromLatin1(face.family));
        if (registeredBefore[i] ||
            (takesTheSystemsFaces() && styles.contains(QLatin1StringView(face.style)))) {
            continue;
        }
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(face.file)) >= 0) {
            registeredBefore[i] = true;
            ++registered;
        }
    }
    return registered;
}

} // namespace dormivista
