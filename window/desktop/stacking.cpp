// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stacking.h"

#include "say.h"
#include "translation.h"

namespace dormivista {

// Produces the warning that other windows may cover the exercise, from the facts the platform
// gathered about the window manager. warnIfNotKeptOnTop() fetches the facts, stackingWarning()
// decides whether there is anything to say, and printableText() first makes the manager's name fit
// for one short line. An empty string means no warning all the way through. The text is handled by
// code point, so cutting it never splits a surrogate pair.
QString printableText(const QString &text, int longest)
{
    QList<char32_t> shown;
    bool gap = false;
    for (const char32_t c : text.toUcs4()) {
        // Spaces of every kind and controls are gaps; the replacement of broken UTF-8 stays,
        // as it shows.
        if (!QChar::isPrint(c) || QChar::isSpace(c)) {
            // A gap is only remembered here and written before the next printable character, so
            // runs shrink to one space and the ends are trimmed: " a \n b " gives "a b".
            gap = !shown.isEmpty();
            continue;
        }
        if (gap) {
            shown.append(U' ');
            gap = false;
        }
        shown.append(c);
    }
    if (shown.size() > longest) {
        // Leaves room for the ellipsis, so longest must be at least 1. With 5, "abc defg" is cut
        // to "abc ", loses the space and ends as "abc…".
        shown.resize(longest - 1);
        while (!shown.isEmpty() && shown.back() == U' ') {
            shown.removeLast();
        }
        shown.append(U'\u2026');
    }
    return QString::fromUcs4(shown.constData(), shown.size());
}

QString stackingWarning(const WindowManagerFacts &facts)
{
    // A manager that did not announce itself is passed over in silence, as nothing is known of
    // what it can do.
    if (!facts.announced || facts.keepsAbove) {
        return {};
    }
    const QString name = printableText(facts.name, kLongestNameShown);
    // Also catches a name made up only of spaces and controls, which would otherwise show as empty
    // quotes.
    if (name.isEmpty()) {
        return translate("Stacking", "the window manager cannot keep the window above other "
                                     "windows; other windows may cover it during the exercise");
    }
    return translate("Stacking", "the window manager \"%1\" cannot keep the window above other "
                                 "windows; other windows may cover it during the exercise")
        .arg(name);
}

void warnIfNotKeptOnTop()
{
    const QString line = stackingWarning(windowManagerFacts());
    if (!line.isEmpty()) {
        say(line);
    }
}

} // namespace dormivista
