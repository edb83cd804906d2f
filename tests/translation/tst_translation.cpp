// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The language of what the program says outside its window: the real program's --help and its
// lines on stderr under each kind of locale, Qt's own texts beside the program's, and the two
// manual pages against each other and against --help.

#include "commandline.h"
#include "translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

const QString kProgram = QStringLiteral(DORMIVISTA_PROGRAM);

struct Output
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with the locale settings given and no other.
Output run(const QStringList &arguments, const QStringList &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys()) {
        if (name == QLatin1StringView("LANGUAGE") || name == QLatin1StringView("LANG") ||
            name.startsWith(QLatin1StringView("LC_"))) {
            environment.remove(name);
        }
    }
    for (const QString &setting : locale) {
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kProgram, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

bool hasCyrillic(const QString &text)
{
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    return text.contains(cyrillic);
}

QString readFile(const char *path)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A manual page's section, by its heading (quoted or not).
QString section(const QString &page, const QString &heading)
{
    static const QRegularExpression headings(QStringLiteral("^\\.SH .*$"),
                                             QRegularExpression::MultilineOption);
    const QRegularExpression start(
        QStringLiteral("^\\.SH \"?%1\"?$").arg(QRegularExpression::escape(heading)),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = start.match(page);
    if (!found.hasMatch()) {
        return {};
    }
    const QString rest = page.mid(found.capturedEnd());
    const QRegularExpressionMatch next = headings.match(rest);
    return next.hasMatch() ? rest.left(next.capturedStart()) : rest;
}

// The words of the lines that follow each .TP of a section: "-display", "-h", "--help", "0".
QStringList tagged(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("^\\.TP\\n\\.B[IR]? (.+)$"),
                                        QRegularExpression::MultilineOption);
    static const QRegularExpression word(QStringLiteral("(?:^|\\s)((?:\\\\-)+[a-z]+|\\d+(?: "
                                                        "\\+ n)?|\"\\d+ \\+ n\")"));
    QStringList words;
    for (const QRegularExpressionMatch &line : tag.globalMatch(text)) {
        QString macro = line.captured(1);
        macro.remove(QRegularExpression(QStringLiteral("\" [^\"]*\"$"))); // " display"
        if (macro.startsWith(u'"') || macro.at(0).isDigit()) {
            words << macro.remove(u'"');
            continue;
        }
        for (const QRegularExpressionMatch &each : word.globalMatch(macro)) {
            words << each.captured(1).remove(u'\\');
        }
    }
    return words;
}

// The options and exit statuses of --help: "  -display DISPLAY  …", "  0        …".
QStringList helpOptions(const QString &help)
{
    static const QRegularExpression option(QStringLiteral("^  (-[-a-z]+)(?:, (-[-a-z]+))?"),
                                           QRegularExpression::MultilineOption);
    QStringList words;
    for (const QRegularExpressionMatch &match : option.globalMatch(help)) {
        words << match.captured(1);
        if (match.hasCaptured(2) && !match.captured(2).isEmpty()) {
            words << match.captured(2);
        }
    }
    return words;
}

QStringList helpStatuses(const QString &help)
{
    static const QRegularExpression status(QStringLiteral("^  (\\d+(?: \\+ n)?)  "),
                                           QRegularExpression::MultilineOption);
    QStringList words;
    for (const QRegularExpressionMatch &match : status.globalMatch(help)) {
        words << match.captured(1);
    }
    return words;
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT
private slots:
    void locales_data();
    void locales();
    void qtTexts_data();
    void qtTexts();
    void manualPages();
};

void TestTranslation::locales_data()
{
    QTest::addColumn<QStringList>("locale"); // the settings, all others unset
    QTest::addColumn<bool>("russian");

    QTest::newRow("LANG=ru_RU.UTF-8") << QStringList{"LANG=ru_RU.UTF-8"} << true;
    QTest::newRow("LANG=ru") << QStringList{"LANG=ru"} << true;
    QTest::newRow("LANGUAGE=ru:en, LANG=C.UTF-8")
        << QStringList{"LANGUAGE=ru:en", "LANG=C.UTF-8"} << true;
    QTest::newRow("LC_MESSAGES=ru_RU.UTF-8 over LANG=en_US.UTF-8")
        << QStringList{"LC_MESSAGES=ru_RU.UTF-8", "LANG=en_US.UTF-8"} << true;
    QTest::newRow("LC_ALL=ru_UA.UTF-8 over LANG=en_US.UTF-8")
        << QStringList{"LC_ALL=ru_UA.UTF-8", "LANG=en_US.UTF-8"} << true;
    QTest::newRow("LANGUAGE=de:ru, a language without a translation first")
        << QStringList{"LANGUAGE=de:ru", "LANG=de_DE.UTF-8"} << true;
    QTest::newRow("LANG=en_US.UTF-8") << QStringList{"LANG=en_US.UTF-8"} << false;
    QTest::newRow("LANG=C") << QStringList{"LANG=C"} << false;
    QTest::newRow("LC_ALL=POSIX over LANG=ru_RU.UTF-8")
        << QStringList{"LC_ALL=POSIX", "LANG=ru_RU.UTF-8"} << false;
    QTest::newRow("LANG=de_DE.UTF-8") << QStringList{"LANG=de_DE.UTF-8"} << false;
    QTest::newRow("a bogus locale") << QStringList{"LANG=xx_QQ.bogus@nonsense"} << false;
    QTest::newRow("nothing set") << QStringList{} << false;
}

// --help, and the line of an option without its value, in the locale's language; a locale the
// program has no translation for speaks English, and says nothing about it.
void TestTranslation::locales()
{
    QFETCH(QStringList, locale);
    QFETCH(bool, russian);

    const Output help = run({QStringLiteral("--help")}, locale);
    QCOMPARE(help.exitCode, 0);
    QCOMPARE(help.err, QString());
    const QString firstLine = help.out.section(u'\n', 0, 0);
    if (russian) {
        QCOMPARE(firstLine, QStringLiteral("Использование: dormivista [ПАРАМЕТР]..."));
        QVERIFY2(!help.out.contains(QLatin1StringView("Exit status")), qPrintable(help.out));
        QVERIFY(help.out.contains(QStringLiteral("Коды завершения:")));
    } else {
        QCOMPARE(help.out, QString::fromStdString(dormivista::helpText("dormivista")));
        QVERIFY2(!hasCyrillic(help.out), qPrintable(help.out));
    }

    const Output missing = run({QStringLiteral("-display")}, locale);
    QCOMPARE(missing.exitCode, 1);
    QCOMPARE(missing.out, QString());
    QCOMPARE(missing.err,
             russian
                 ? QStringLiteral("dormivista: после -display нужно указать дисплей, на котором "
                                  "открыть окно, например -display :0\n")
                 : QStringLiteral("dormivista: -display needs the display to open the window "
                                  "on, as in -display :0\n"));

    // The version line reads the same in every language.
    const Output version = run({QStringLiteral("--version")}, locale);
    QCOMPARE(version.out,
             QStringLiteral("dormivista %1\n").arg(QStringLiteral(DORMIVISTA_VERSION)));
}

void TestTranslation::qtTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("copy"); // Qt's word for a text field's Copy

    QTest::newRow("ru_RU") << "ru_RU"
                           << "ru" << QStringLiteral("&Копировать");
    QTest::newRow("ru") << "ru"
                        << "ru" << QStringLiteral("&Копировать");
    QTest::newRow("en_US") << "en_US"
                           << "en"
                           << "&Copy";
    QTest::newRow("de_DE") << "de_DE"
                           << "en"
                           << "&Copy";
    QTest::newRow("C") << "C"
                       << "en"
                       << "&Copy";
}

// The program's texts and Qt's own come in the same language, both built in; installed into
// the application, Qt's widgets use them, and nothing stays behind once they go.
void TestTranslation::qtTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, copy);
    const char *source = "the display has no screen to open the window on";
    {
        dormivista::Translations translations{QLocale(locale)};
        QCOMPARE(translations.language(), language);
        const QString text = translations.translate("Startup", source);
        QCOMPARE(hasCyrillic(text), language == QLatin1StringView("ru"));
        // A text that has no translation comes as it is.
        QCOMPARE(translations.translate("Startup", "no such text"), QStringLiteral("no such text"));
        translations.install();
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), copy);
        QCOMPARE(QCoreApplication::translate("Startup", source), text);
    }
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
}

// The Russian manual page lists the options and exit statuses of the English one, and both
// those of --help in either language; --help ends by naming the manual page.
void TestTranslation::manualPages()
{
    const QString english = readFile(DORMIVISTA_MANUAL_PAGE);
    const QString russian = readFile(DORMIVISTA_MANUAL_PAGE_RU);
    QVERIFY2(!english.isEmpty(), DORMIVISTA_MANUAL_PAGE);
    QVERIFY2(!russian.isEmpty(), DORMIVISTA_MANUAL_PAGE_RU);

    const QStringList options = tagged(section(english, QStringLiteral("OPTIONS")));
    const QStringList statuses = tagged(section(english, QStringLiteral("EXIT STATUS")));
    QCOMPARE(options, (QStringList{"-display", "-platform", "-h", "--help", "--version"}));
    QCOMPARE(statuses, (QStringList{"0", "1", "128 + n"}));
    QCOMPARE(tagged(section(russian, QStringLiteral("ПАРАМЕТРЫ"))), options);
    QCOMPARE(tagged(section(russian, QStringLiteral("КОДЫ ЗАВЕРШЕНИЯ"))), statuses);

    const QString englishHelp = QString::fromStdString(dormivista::helpText("dormivista"));
    const Output russianHelp =
        run({QStringLiteral("--help")}, {QStringLiteral("LANG=ru_RU.UTF-8")});
    QVERIFY(hasCyrillic(russianHelp.out));
    for (const QString &help : {englishHelp, russianHelp.out}) {
        QCOMPARE(helpOptions(help), options);
        QCOMPARE(helpStatuses(help), statuses);
        // The last line sends the reader on to the page, by the command that shows it.
        const QString last = help.trimmed().section(u'\n', -1);
        QVERIFY2(last.endsWith(QLatin1StringView(": man dormivista")), qPrintable(last));
    }
}

QTEST_GUILESS_MAIN(TestTranslation)
#include "tst_translation.moc"
