// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's fonts resolve to the faces built into the program, through the platform the
// program's start sets up: on Windows (and under Wine, which has fonts of its own and may show
// the host's) every built-in face is registered whatever the system has, and the face each font
// draws with is the built-in file itself, table for table. Every text the window shows, in the
// widgets before the start and on the help page and in every state of the main tab's labels,
// is drawn glyph for glyph as the built-in file draws it. Under Wine the test runs once more
// with a fontconfig that knows only a dingbats face (CMakeLists.txt), which is what a font that
// misses the built-in faces falls to there.

#include "definition.h"
#include "fonts.h"
#include "mainwindow.h"
#include "pagecontrol.h"
#include "platformstart.h"
#include "repertoire.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QTabBar>
#include <QTest>
#include <QTextLayout>

#include <memory>
#include <set>

using namespace dormivista;

namespace {

QFont canvasFont(QByteArrayView name)
{
    for (const CanvasElement &element : kWindow.canvas) {
        if (name == element.name) {
            const auto &label = std::get<CanvasLabel>(element.kind);
            return font(label.font, (Elements().*label.label).font.height());
        }
    }
    return QFont();
}

QFont widgetFont(QByteArrayView name)
{
    for (const WidgetDefinition &row : kWindow.widgets) {
        if (name == row.name) {
            return font(row.font);
        }
    }
    return QFont();
}

// The face of the file with another revision in its 'head' table: the same family and style,
// standing for a system's face of the same name that is not the program's.
QByteArray otherRevision(QByteArray face)
{
    const auto number = [&face](qsizetype at, int bytes) {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = value << 8 | quint8(face.at(at + i));
        }
        return value;
    };
    const quint32 tables = number(4, 2);
    for (quint32 i = 0; i < tables; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        if (face.mid(entry, 4) == "head") {
            const qsizetype revision = number(entry + 8, 4) + 4;
            face[revision + 3] = char(face.at(revision + 3) ^ 0x5a);
            return face;
        }
    }
    return {};
}

// The face of the file under another family name: its 'name' table replaced by one that names
// the family alone, standing for a system's face of a designed family (Verdana, MS Sans Serif).
QByteArray renamed(QByteArray face, const QString &family)
{
    const auto number = [&face](qsizetype at) {
        return quint32(quint8(face.at(at))) << 8 | quint8(face.at(at + 1));
    };
    const auto put = [](QByteArray &to, qsizetype at, quint32 value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i, value >>= 8) {
            to[at + i] = char(value & 0xff);
        }
    };
    QByteArray text(2 * family.size(), '\0');
    for (qsizetype i = 0; i < family.size(); ++i) {
        put(text, 2 * i, family.at(i).unicode(), 2);
    }
    // Family, subfamily, full and PostScript name, each in Windows' Unicode encoding.
    const quint32 ids[] = {1, 2, 4, 6};
    QByteArray table(6 + 12 * qsizetype(std::size(ids)), '\0');
    put(table, 2, std::size(ids), 2);
    put(table, 4, quint32(table.size()), 2);
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        put(table, record, 3, 2);
        put(table, record + 2, 1, 2);
        put(table, record + 4, 0x409, 2);
        put(table, record + 6, ids[i], 2);
        put(table, record + 8, quint32(text.size()), 2);
    }
    table += text;
    const quint32 tables = number(4);
    for (quint32 i = 0; i < tables; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        if (face.mid(entry, 4) == "name") {
            face.append(QByteArray((4 - face.size() % 4) % 4, '\0'));
            put(face, entry + 8, quint32(face.size()), 4);
            put(face, entry + 12, quint32(table.size()), 4);
            face += table;
            return face;
        }
    }
    return {};
}

QByteArray readAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The built-in file a font of the window draws with: each style the window uses has one.
QString builtInFile(const QFont &font)
{
    if (font.italic()) {
        return QStringLiteral(":/fonts/DejaVuSans-BoldOblique.ttf");
    }
    return font.bold() ? QStringLiteral(":/fonts/DejaVuSansCondensed-Bold.ttf")
                       : QStringLiteral(":/fonts/DejaVuSansCondensed.ttf");
}

// The text drawn as Qt draws it in the font, with the ink it leaves at its left and top.
QImage drawn(const QFont &font, const QString &text, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(QPointF(4, 4 + QFontMetricsF(font).ascent()), text);
    return image;
}

} // namespace

class TestBuiltInFaces : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void faces_data();
    void faces();
    void texts_data();
    void texts();

private:
    std::unique_ptr<MainWindow> m_form;
};

void TestBuiltInFaces::initTestCase()
{
    if (!QFile::exists(QStringLiteral(":/fonts/DejaVuSansCondensed.ttf"))) {
        QSKIP("the program is built without the DejaVu faces (see assets/CMakeLists.txt)");
    }
    const bool systemHasThem = QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"));
    if (thisHost() == Host::Windows) {
        // A face of the same name there before the program's, as a system's may be.
        QFile book(QStringLiteral(":/fonts/DejaVuSansCondensed.ttf"));
        QVERIFY(book.open(QIODevice::ReadOnly));
        const QByteArray impostor = otherRevision(book.readAll());
        QVERIFY(!impostor.isEmpty());
        QVERIFY(QFontDatabase::addApplicationFontFromData(impostor) >= 0);
        // The designed faces, as every Windows has its own of them: whatever they draw, the
        // window draws the built-in faces.
        const QByteArray verdana =
            renamed(otherRevision(readAll(QStringLiteral(":/fonts/DejaVuSans-BoldOblique.ttf"))),
                    QStringLiteral("Verdana"));
        const QByteArray msSansSerif = renamed(impostor, QStringLiteral("MS Sans Serif"));
        QVERIFY(!verdana.isEmpty() && !msSansSerif.isEmpty());
        QCOMPARE(QFontDatabase::applicationFontFamilies(
                     QFontDatabase::addApplicationFontFromData(verdana)),
                 QStringList{QStringLiteral("Verdana")});
        QCOMPARE(QFontDatabase::applicationFontFamilies(
                     QFontDatabase::addApplicationFontFromData(msSansSerif)),
                 QStringList{QStringLiteral("MS Sans Serif")});
        QCOMPARE(registerMissingFonts(), 3);
    } else {
        QCOMPARE(registerMissingFonts(), systemHasThem ? 0 : 3);
    }
    QCOMPARE(registerMissingFonts(), 0);
    m_form = std::make_unique<MainWindow>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestBuiltInFaces::cleanupTestCase()
{
    m_form.reset();
}

void TestBuiltInFaces::faces_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("file");
    // Qt's FreeType database on Windows names the condensed faces by their typographic family,
    // fontconfig by their own.
    const QString condensed = thisHost() == Host::Windows ? QStringLiteral("DejaVu Sans")
                                                          : QStringLiteral("DejaVu Sans Condensed");
    QTest::newRow("window font") << font(kWindow.Form1.font) << condensed << false << false
                                 << ":/fonts/DejaVuSansCondensed.ttf";
    QTest::newRow("help labels") << widgetFont("Label4") << condensed << true << false
                                 << ":/fonts/DejaVuSansCondensed-Bold.ttf";
    QTest::newRow("corner labels (cornerBottomLeft)") << canvasFont("Label12") << condensed << false
                                                      << false << ":/fonts/DejaVuSansCondensed.ttf";
    QTest::newRow("phrase labels (upperPhrase)") << canvasFont("Label1") << "DejaVu Sans" << true
                                                 << true << ":/fonts/DejaVuSans-BoldOblique.ttf";
}

// Each font of the window draws with its built-in face: the family and style it asked for,
// and the face's own tables those of the file that came with the program.
void TestBuiltInFaces::faces()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, file);
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);

    QFile builtIn(file);
    QVERIFY(builtIn.open(QIODevice::ReadOnly));
    const QRawFont expected(builtIn.readAll(), font.pixelSize() > 0 ? font.pixelSize() : 12);
    const QRawFont drawn = QRawFont::fromFont(font);
    QVERIFY(expected.isValid() && drawn.isValid());
    for (const char *table : {"head", "hhea", "maxp", "OS/2"}) {
        QVERIFY2(!expected.fontTable(table).isEmpty(), table);
        QVERIFY2(drawn.fontTable(table) == expected.fontTable(table), table);
    }
}

void TestBuiltInFaces::texts_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    int rows = 0;
    const auto add = [&rows](const QString &where, const QFont &font, const QString &text) {
        if (!text.trimmed().isEmpty()) {
            QTest::addRow("%s %d: %s", qPrintable(where), ++rows, qPrintable(text.trimmed()))
                << font << text;
        }
    };
    // The widgets as the window shows them before the start, on either tab.
    for (const QWidget *widget : m_form->findChildren<QWidget *>()) {
        const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className())
                                 : widget->objectName();
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            add(name, label->font(), label->text());
        } else if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
            add(name, button->font(), button->text());
        } else if (const auto *box = qobject_cast<const QGroupBox *>(widget)) {
            add(name, box->font(), box->title());
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(name, tabs->font(), tabs->tabText(i));
            }
        } else if (const auto *memo = qobject_cast<const QPlainTextEdit *>(widget)) {
            for (const QString &line : memo->toPlainText().split(QLatin1Char('\n'))) {
                add(name, memo->font(), line);
            }
        }
    }
    // Every caption of the definition, every line of the memos, the two tabs and the mode button.
    int texts = 3;
    for (const WidgetDefinition &row : kWindow.widgets) {
        texts += row.caption.trimmed().isEmpty() ? 0 : 1;
        for (const QStringView line : row.lines) {
            texts += line.trimmed().isEmpty() ? 0 : 1;
        }
    }
    QCOMPARE(rows, texts);
    // Every state of the main tab's labels the exercise shows, at each height it gives them.
    const Repertoire repertoire;
    for (const CanvasElement &element : kWindow.canvas) {
        const auto *label = std::get_if<CanvasLabel>(&element.kind);
        if (!label) {
            continue;
        }
        std::set<std::pair<std::string, int>> seen;
        for (const Label &state : repertoire.shown(label->label)) {
            if (seen.insert({state.caption, state.font.height()}).second) {
                add(QString::fromLatin1(element.name), font(label->font, state.font.height()),
                    QString::fromStdString(state.caption));
            }
        }
    }
}

// The text draws with the built-in face, every glyph of it: each run of glyphs Qt lays it out
// in comes from the built-in file, table for table, and the text as Qt draws it in the font is,
// pixel for pixel, those glyphs drawn from the built-in file itself.
void TestBuiltInFaces::texts()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    const QByteArray file = readAll(builtInFile(font));
    QVERIFY(!file.isEmpty());

    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QVERIFY(line.isValid());
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());

    const QRectF bounds = line.naturalTextRect();
    const QSize size(int(bounds.width()) + 8 + font.pixelSize(), int(bounds.height()) + 8);
    QImage fromFile(size, QImage::Format_RGB32);
    fromFile.fill(Qt::white);
    qsizetype glyphs = 0;
    {
        QPainter painter(&fromFile);
        painter.setPen(Qt::black);
        for (QGlyphRun run : runs) {
            const QRawFont used = run.rawFont();
            const QRawFont builtIn(file, used.pixelSize(), font.hintingPreference());
            QVERIFY(builtIn.isValid());
            for (const char *table : {"head", "hhea", "maxp", "OS/2", "cmap"}) {
                QVERIFY2(used.fontTable(table) == builtIn.fontTable(table),
                         qPrintable(QStringLiteral("%1 draws with %2 %3, whose '%4' is not the "
                                                   "built-in face's")
                                        .arg(text, used.familyName(), used.styleName(),
                                             QLatin1StringView(table))));
            }
            glyphs += run.glyphIndexes().size();
            run.setRawFont(builtIn);
            run.setUnderline(false);
            painter.drawGlyphRun(QPointF(4, 4), run);
        }
    }
    QCOMPARE(glyphs, qsizetype(text.size()));
    // The glyphs alone: an underline is the engine's line, drawn where its hinting puts it.
    QFont glyphsOnly = font;
    glyphsOnly.setUnderline(false);
    const QImage shown = drawn(glyphsOnly, text, size);
    QCOMPARE(shown, fromFile);
    QVERIFY2(shown != drawn(glyphsOnly, QString(), size), "the text leaves no ink");
}

int main(int argc, char **argv)
{
    // The platform as the program's start sets it where nobody asked for one.
    prepareTheSession(std::string());
    QApplication application(argc, argv);
    TestBuiltInFaces test;
    const int failed = QTest::qExec(&test, argc, argv);
    cleanUpTheSession();
    return failed;
}

#include "tst_builtinfaces.moc"
