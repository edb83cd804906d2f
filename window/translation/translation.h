// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace dormivista {

// The program's words outside the window (the help, the lines on stderr) and Qt's own words in
// one language: Russian where the locale's languages (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG,
// as Qt reads them on Linux; the user's display languages on Windows) name Russian first of the
// languages there is a translation for, English otherwise. The translations are built into the
// program; nothing is read from files. The window's own texts are Russian in every locale and never
// pass through here.
class Translations
{
public:
    explicit Translations(const QLocale &locale);
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    // The language the texts come in: "ru", or "en" for the English source texts.
    QString language() const;
    // The program's text in that language; the English source where there is none.
    QString translate(const char *context, const char *sourceText) const;
    // Into the application, which must exist and live no longer than this object: Qt's own
    // texts (a text field's menu) and tr() in the same language.
    void install();

private:
    QTranslator m_program;
    QTranslator m_qt;
};

// The translations of the user's locale, made on the first call; usable before the
// application exists, and installed into it by start-up.
Translations &userTranslations();

// The program's text in the user's language; lupdate collects every call by its name.
inline QString translate(const char *context, const char *sourceText)
{
    return userTranslations().translate(context, sourceText);
}

} // namespace dormivista
