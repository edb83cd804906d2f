// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "translation.h"

#include <QCoreApplication>

namespace dormivista {

namespace {

// Where the build puts the compiled translations among the resources.
constexpr QLatin1StringView kFolder(":/i18n");

} // namespace

// QTranslator::load picks the first of the locale's languages (QLocale::uiLanguages, which for
// the system locale reads LANGUAGE's list) that has a file, so a language without one falls
// through to English without a word; "C" and "POSIX" name none.
Translations::Translations(const QLocale &locale)
{
    const QString folder(kFolder);
    // Qt's texts are built in for the same languages as the program's, so both agree.
    if (m_program.load(locale, QStringLiteral("dormivista"), QStringLiteral("_"), folder) &&
        !m_qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qWarning("Qt's own texts have no translation for %s", qPrintable(language()));
    }
}

QString Translations::language() const
{
    return m_program.isEmpty() ? QStringLiteral("en") : m_program.language();
}

QString Translations::translate(const char *context, const char *sourceText) const
{
    const QString text = m_program.translate(context, sourceText);
    return text.isEmpty() ? QString::fromUtf8(sourceText) : text;
}

void Translations::install()
{
    if (!m_qt.isEmpty()) {
        QCoreApplication::installTranslator(&m_qt);
    }
    if (!m_program.isEmpty()) {
        QCoreApplication::installTranslator(&m_program);
    }
}

Translations &userTranslations()
{
    static Translations translations{QLocale::system()};
    return translations;
}

} // namespace dormivista
