// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on a system without the DejaVu fonts: this test runs under a fontconfig of its own
// that knows no fonts at all, or only others (CMakeLists.txt). The faces the window uses come
// with the program, every line of the help page shows with all its glyphs, and the labels keep
// their descenders.

#include "definition.h"
#include "fonts.h"
#include "mainwindow.h"
#include "pagecontrol.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>

#include <memory>

using namespace dormivista;

namespace {

// The lowest row of the image holding a pixel other than the background.
int lowestInk(const QImage &image, QRgb background)
{
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                return y;
            }
        }
    }
    return -1;
}

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void faces_data();
    void faces();
    void helpLines_data();
    void helpLines();
    void descenders_data();
    void descenders();

private:
    template <typename T> T *child(const QString &name) const
    {
        return m_form->findChild<T *>(name);
    }

    std::unique_ptr<MainWindow> m_form;
};

void TestFonts::initTestCase()
{
    if (!QFile::exists(QStringLiteral(":/fonts/DejaVuSansCondensed.ttf"))) {
        QSKIP("the program is built without the DejaVu faces (see assets/CMakeLists.txt)");
    }
    QVERIFY2(!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")),
             "the test needs a system without the DejaVu fonts (FONTCONFIG_FILE)");
    QCOMPARE(registerMissingFonts(), 3);
    QCOMPARE(registerMissingFonts(), 0);
    m_form = std::make_unique<MainWindow>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestFonts::cleanupTestCase()
{
    m_form.reset();
}

void TestFonts::faces_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    const auto canvasFont = [](QByteArrayView name) {
        for (const CanvasElement &element : kWindow.canvas) {
            if (name == element.name) {
                const auto &label = std::get<CanvasLabel>(element.kind);
                return font(label.font, (Elements().*label.label).font.height());
            }
        }
        return QFont();
    };
    QTest::newRow("window font") << font(kWindow.Form1.font) << "DejaVu Sans Condensed" << false
                                 << false;
    const auto widgetFont = [](QByteArrayView name) {
        for (const WidgetDefinition &row : kWindow.widgets) {
            if (name == row.name) {
                return font(row.font);
            }
        }
        return QFont();
    };
    QTest::newRow("help labels") << widgetFont("Label4") << "DejaVu Sans Condensed" << true
                                 << false;
    QTest::newRow("corner labels (cornerBottomLeft)")
        << canvasFont("Label12") << "DejaVu Sans Condensed" << false << false;
    QTest::newRow("phrase labels (upperPhrase)")
        << canvasFont("Label1") << "DejaVu Sans" << true << true;
}

// Each font of the window resolves to a face that came with the program.
void TestFonts::faces()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);
}

void TestFonts::helpLines_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    for (const WidgetDefinition &memo : kWindow.widgets) {
        if (memo.kind != Kind::Memo) {
            continue;
        }
        for (std::size_t i = 0; i < memo.lines.size(); ++i) {
            QTest::addRow("%s line %zu", memo.name, i + 1)
                << QString::fromLatin1(memo.name) << int(i) << memo.lines[i].toString();
        }
    }
}

// Every line of the help page is there, every letter of it has a glyph in the memo's font, and
// the line lies within the memo: the last lines are not pushed out of sight by a taller face.
void TestFonts::helpLines()
{
    QFETCH(QString, memo);
    QFETCH(int, line);
    QFETCH(QString, text);
    m_form->findChild<PageControl *>()->tabBar()->setCurrentIndex(1);
    const auto *edit = child<QPlainTextEdit>(memo);
    QVERIFY(edit && edit->isVisible());
    const QFontMetrics metrics(edit->font());
    for (const char32_t letter : text.toUcs4()) {
        QVERIFY2(
            metrics.inFontUcs4(letter),
            qPrintable(QStringLiteral("no glyph for U+%1").arg(letter, 4, 16, QLatin1Char('0'))));
    }
    const QTextBlock block = edit->document()->findBlockByNumber(line);
    QCOMPARE(block.text(), text);
    const QRectF bounds = edit->document()->documentLayout()->blockBoundingRect(block);
    QVERIFY2(bounds.bottom() <= edit->viewport()->height(),
             qPrintable(QStringLiteral("the line ends at %1, below the memo's %2")
                            .arg(bounds.bottom())
                            .arg(edit->viewport()->height())));
}

void TestFonts::descenders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");
    for (const char *name : {"Label4", "Label6", "Label7", "Label8", "Label9", "Label11"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << 1;
    }
    for (const char *name : {"StaticText1", "StaticText2"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << 0;
    }
}

// A label shows its text down to the lowest descender: its lowest inked row is the one the
// same text has when drawn without the label's bounds.
void TestFonts::descenders()
{
    QFETCH(QString, name);
    QFETCH(int, tab);
    m_form->findChild<PageControl *>()->tabBar()->setCurrentIndex(tab);
    auto *label = child<QLabel>(name);
    QVERIFY(label && label->isVisible());
    const QRgb background = label->palette().color(QPalette::Window).rgb();

    const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The same text on a page three times the label's height, at the screen's pixels.
    const qreal ratio = shown.devicePixelRatio();
    QImage free(QSize(label->width(), 3 * label->height()) * ratio, QImage::Format_RGB32);
    free.setDevicePixelRatio(ratio);
    free.fill(background);
    {
        QPainter painter(&free);
        painter.setFont(label->font());
        painter.setPen(label->palette().color(QPalette::WindowText));
        painter.drawText(QRect(QPoint(0, 0), free.deviceIndependentSize().toSize()),
                         int(label->alignment()), label->text());
    }
    const int lowest = lowestInk(free, background);
    QVERIFY2(lowest > QFontMetrics(label->font()).ascent() * ratio, "the text has no descender");
    QCOMPARE(lowestInk(shown, background), lowest);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
