// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's fonts resolve to the faces built into the program, through the platform the
// program's start sets up: on Windows (and under Wine, which has fonts of its own and may show
// the host's) every built-in face is registered whatever the system has, and the face each font
// draws with is the built-in file itself, table for table.

#include "definition.h"
#include "fonts.h"
#include "platformstart.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTest>

#include <memory>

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

} // namespace

class TestBuiltInFaces : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void faces_data();
    void faces();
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
        QCOMPARE(registerMissingFonts(), 3);
    } else {
        QCOMPARE(registerMissingFonts(), systemHasThem ? 0 : 3);
    }
    QCOMPARE(registerMissingFonts(), 0);
}

void TestBuiltInFaces::faces_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("file");
    QTest::newRow("window font") << font(kWindow.Form1.font) << "DejaVu Sans Condensed" << false
                                 << false << ":/fonts/DejaVuSansCondensed.ttf";
    QTest::newRow("help labels") << widgetFont("Label4") << "DejaVu Sans Condensed" << true << false
                                 << ":/fonts/DejaVuSansCondensed-Bold.ttf";
    QTest::newRow("corner labels (cornerBottomLeft)")
        << canvasFont("Label12") << "DejaVu Sans Condensed" << false << false
        << ":/fonts/DejaVuSansCondensed.ttf";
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
