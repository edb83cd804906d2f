// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "canvas.h"
#include "definition.h"
#include "fonts.h"
#include "pictures.h"
#include "style.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>

using namespace dormivista;

namespace {

// What a row of the drawing table looks for in the painted tab.
enum class Drawn
{
    // The caption's letters lie in the middle of the label: as much room left as right.
    Centred,
    // The caption is wider than the label: its letters reach both edges, its middle (a gap of
    // spaces) lies at the label's centre, and nothing shows outside the label.
    CutAtBothEnds,
    // Centred across and also up and down: as much room above the letters as below.
    CentredVertically,
    // An opaque label over a picture shows its own background around its letters.
    FillsOverPicture,
    // A transparent label over a picture lets the picture show around its letters.
    PictureShowsThrough,
};

const QRgb kCream = qRgb(255, 251, 240);

// A picture with an opaque and a transparent label above it, both in the picture's top-left
// part, which the flicker picture fills with its colours.
constexpr std::array<CanvasElement, 3> kOverlap = {{
    {.name = "Image1",
     .bounds = {0, 0, 257, 249},
     .kind = CanvasPicture{.picture = &Elements::flicker, .number = 1}},
    {.name = "Label12",
     .bounds = {10, 10, 120, 24},
     .kind = CanvasLabel{.label = &Elements::cornerBottomLeft}},
    {.name = "Label10",
     .bounds = {10, 60, 120, 40},
     .kind = CanvasLabel{.label = &Elements::bigLabel,
                         .alignment = Qt::AlignCenter,
                         .fill = Fill::Transparent}},
}};

const CanvasElement &row(std::span<const CanvasElement> elements, const QString &name)
{
    const auto found = std::find_if(elements.begin(), elements.end(), [&](const auto &element) {
        return name == QLatin1StringView(element.name);
    });
    if (found == elements.end()) {
        qFatal("no canvas element %s", qPrintable(name));
    }
    return *found;
}

// The smallest rectangle around the pixels of the area that are not the background.
QRect ink(const QImage &image, const QRect &area, QRgb background = kCream)
{
    QRect box;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixel(x, y) != background) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

QByteArray describe(const QRect &rect)
{
    return QByteArray::number(rect.x()) + ',' + QByteArray::number(rect.y()) + ' ' +
           QByteArray::number(rect.width()) + 'x' + QByteArray::number(rect.height());
}

// The main tab's canvas alone, as a window of the offscreen platform, painted from a model
// the test changes as a handler would. What the window shows is read back from the platform,
// so a repaint that did not happen shows as the old picture.
class CanvasFixture
{
public:
    explicit CanvasFixture(std::span<const CanvasElement> elements = kWindow.canvas)
        : m_elements(elements), m_canvas(m_model, nullptr, elements)
    {
        m_model.startPicture.visible = false;
        m_canvas.resize(kWindow.TabSheet.size());
        m_canvas.show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(&m_canvas); }

    Label &label(const QString &name)
    {
        return m_model.*std::get<CanvasLabel>(row(m_elements, name).kind).label;
    }

    // Changes the model, then lets the canvas repaint what it finds changed.
    void change(const std::function<void(Elements &)> &change)
    {
        change(m_model);
        m_canvas.updateChanged(m_model);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QImage shown() const
    {
        return m_canvas.screen()
            ->grabWindow(m_canvas.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The whole tab painted afresh.
    QImage painted() { return m_canvas.grab().toImage().convertToFormat(QImage::Format_RGB32); }

private:
    std::span<const CanvasElement> m_elements;
    Elements m_model;
    Canvas m_canvas;
};

} // namespace

Q_DECLARE_METATYPE(Drawn)

class TestCanvas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void drawing_data();
    void drawing();

    void rows_data();
    void rows();
    void everyElementOnce();
    void stacking_data();
    void stacking();
    void opaqueLabelOverPicture();
    void windowTextFollowsThePalette();
};

void TestCanvas::initTestCase()
{
    registerMissingFonts();
    useClassicStyle();
}

void TestCanvas::drawing_data()
{
    QTest::addColumn<bool>("overlap");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("caption");
    // The font size in points the label is given, 0 for its design size.
    QTest::addColumn<int>("points");
    // The caption is shown first; then the size changes alone and the label must repaint.
    QTest::addColumn<bool>("sizeAlone");
    QTest::addColumn<Drawn>("drawn");

    const QString phrase = QStringLiteral("ЭТО СОН !");
    const QString shortCaption = QStringLiteral("ЭТО СОН");
    // Letters, a gap of spaces, letters: far wider than any label, its middle in the gap.
    const QString half(16, QChar(u'Ж'));
    const QString wide = half + QStringLiteral("     ") + half;

    const auto add = [](const char *tag, bool overlap, const char *element, const QString &caption,
                        int points, bool sizeAlone, Drawn drawn) {
        QTest::newRow(tag) << overlap << QString::fromLatin1(element) << caption << points
                           << sizeAlone << drawn;
    };
    add("Label1 centred", false, "Label1", phrase, 0, false, Drawn::Centred);
    add("Label2 centred", false, "Label2", phrase, 0, false, Drawn::Centred);
    add("Label12 centred", false, "Label12", shortCaption, 14, false, Drawn::Centred);
    add("Label13 centred", false, "Label13", shortCaption, 14, false, Drawn::Centred);
    add("Label14 centred", false, "Label14", shortCaption, 13, false, Drawn::Centred);
    add("Label15 centred", false, "Label15", shortCaption, 13, false, Drawn::Centred);
    add("Label1 cut at both ends", false, "Label1", wide, 0, false, Drawn::CutAtBothEnds);
    add("Label14 cut at both ends", false, "Label14", wide, 0, false, Drawn::CutAtBothEnds);
    add("Label10 at 22 points centred vertically", false, "Label10", shortCaption, 22, false,
        Drawn::CentredVertically);
    add("Label10 at 100 points centred vertically", false, "Label10", shortCaption, 100, false,
        Drawn::CentredVertically);
    add("Label12 repainted after a change of font size alone", false, "Label12", shortCaption, 14,
        true, Drawn::Centred);
    add("Label10 repainted after a change of font size alone", false, "Label10", shortCaption, 100,
        true, Drawn::CentredVertically);
    add("an opaque label fills over a picture", true, "Label12", shortCaption, 0, false,
        Drawn::FillsOverPicture);
    add("a transparent label shows the picture through", true, "Label10", shortCaption, 0, false,
        Drawn::PictureShowsThrough);
}

// What the window shows after a change is what a full paint of the new state shows, and it
// follows the drawing rules of the labels.
void TestCanvas::drawing()
{
    QFETCH(bool, overlap);
    QFETCH(QString, element);
    QFETCH(QString, caption);
    QFETCH(int, points);
    QFETCH(bool, sizeAlone);
    QFETCH(Drawn, drawn);

    const std::span<const CanvasElement> elements =
        overlap ? std::span<const CanvasElement>(kOverlap) : kWindow.canvas;
    CanvasFixture fixture(elements);
    QVERIFY(fixture.exposed());
    fixture.change([&](Elements &model) { model.flicker.visible = overlap; });
    Label &label = fixture.label(element);
    const std::string text = caption.toStdString();
    const auto resize = [&](Elements &) {
        if (points != 0) {
            label.font.setSize(points);
        }
    };
    if (sizeAlone) {
        fixture.change([&](Elements &) { label.caption = text; });
        fixture.change(resize);
    } else {
        fixture.change([&](Elements &model) {
            label.caption = text;
            resize(model);
        });
    }

    const QRect bounds = row(elements, element).bounds;
    const QImage shown = fixture.shown();
    const QImage painted = fixture.painted();
    const QRect around = bounds.adjusted(-2, -2, 2, 2) & shown.rect();
    QVERIFY2(shown.copy(around) == painted.copy(around),
             "the window shows something else than a full paint of the model");

    const QRect box = ink(shown, bounds);
    QVERIFY2(!box.isEmpty(), "no letters in the label");
    const int left = box.left() - bounds.left();
    const int right = bounds.right() - box.right();
    const int above = box.top() - bounds.top();
    const int below = bounds.bottom() - box.bottom();
    const QByteArray letters = "letters at " + describe(box) + " in " + describe(bounds);

    switch (drawn) {
    case Drawn::Centred:
        QVERIFY2(std::abs(left - right) <= 4, letters);
        break;
    case Drawn::CutAtBothEnds: {
        QVERIFY2(left <= 1 && right <= 1, letters);
        const int middle = bounds.center().x();
        QVERIFY2(ink(shown, QRect(middle, bounds.top(), 1, bounds.height())).isEmpty(),
                 "the middle of the caption is not at the label's centre: " + letters);
        for (const int x : {bounds.left() - 1, bounds.right() + 1}) {
            QVERIFY2(ink(shown, QRect(x, bounds.top(), 1, bounds.height())).isEmpty(),
                     "letters outside the label: " + letters);
        }
        break;
    }
    case Drawn::CentredVertically:
        QVERIFY2(std::abs(left - right) <= 4, letters);
        QVERIFY2(std::abs(above - below) <= 6, letters);
        break;
    case Drawn::FillsOverPicture:
    case Drawn::PictureShowsThrough: {
        const QImage picture = dormivista::pictureImage(1);
        for (const QPoint corner : {bounds.topLeft(), bounds.bottomRight()}) {
            QVERIFY2(picture.pixel(corner) != kCream, "the picture is cream there");
            const QRgb expected = drawn == Drawn::FillsOverPicture ? kCream : picture.pixel(corner);
            QCOMPARE(shown.pixel(corner), expected);
        }
        // Outside the label the picture shows as it is.
        const QPoint outside = bounds.topRight() + QPoint(2, 0);
        QCOMPARE(shown.pixel(outside), picture.pixel(outside));
        break;
    }
    }
}

void TestCanvas::rows_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < kWindow.canvas.size(); ++i) {
        QTest::newRow(kWindow.canvas.at(i).name) << static_cast<int>(i);
    }
}

// Each element lies on the tab page; a picture exists, is named after its number and fills its
// element from the corner; a label's face covers Cyrillic and its design line fits its height.
void TestCanvas::rows()
{
    QFETCH(int, index);
    const CanvasElement &element = kWindow.canvas.at(static_cast<std::size_t>(index));
    QVERIFY2(QRect(QPoint(0, 0), kWindow.TabSheet.size()).contains(element.bounds),
             "the element reaches beyond the tab page");
    if (const auto *picture = std::get_if<CanvasPicture>(&element.kind)) {
        QCOMPARE(QLatin1StringView(element.name), QStringLiteral("Image%1").arg(picture->number));
        QVERIFY(!dormivista::pictureImage(picture->number).isNull());
        return;
    }
    const auto &label = std::get<CanvasLabel>(element.kind);
    const QFont font = dormivista::font(label.font, (Elements().*label.label).font.height());
    QVERIFY(QFontMetrics(font).inFontUcs4(U'Ж'));
    QVERIFY2(QFontMetrics(font).height() <= element.bounds.height(),
             "the label's line is taller than the label");
}

// Every label and picture of the model is painted by exactly one element of the tab, and each
// picture number is used once.
void TestCanvas::everyElementOnce()
{
    const std::pair<const char *, Label Elements::*> labels[] = {
        {"Label1", &Elements::upperPhrase},        {"Label2", &Elements::lowerPhrase},
        {"Label3", &Elements::cycleCounter},       {"Label5", &Elements::phraseCounter},
        {"Label10", &Elements::bigLabel},          {"Label12", &Elements::cornerBottomLeft},
        {"Label13", &Elements::cornerBottomRight}, {"Label14", &Elements::cornerTopLeft},
        {"Label15", &Elements::cornerTopRight},
    };
    const std::pair<const char *, Picture Elements::*> pictures[] = {
        {"Image1", &Elements::flicker},
        {"Image2", &Elements::mirroredFlicker},
        {"Image3", &Elements::flash},
        {"Image4", &Elements::startPicture},
    };
    const auto paintsLabel = [](Label Elements::*member) {
        return std::count_if(kWindow.canvas.begin(), kWindow.canvas.end(), [&](const auto &e) {
            const auto *label = std::get_if<CanvasLabel>(&e.kind);
            return label && label->label == member;
        });
    };
    const auto paintsPicture = [](Picture Elements::*member) {
        return std::count_if(kWindow.canvas.begin(), kWindow.canvas.end(), [&](const auto &e) {
            const auto *picture = std::get_if<CanvasPicture>(&e.kind);
            return picture && picture->picture == member;
        });
    };
    const auto once = [](const char *name, qsizetype count) {
        return QByteArray(name) + " is painted by " + QByteArray::number(count) + " elements";
    };
    for (const auto &[name, member] : labels) {
        QVERIFY2(paintsLabel(member) == 1, once(name, paintsLabel(member)));
    }
    for (const auto &[name, member] : pictures) {
        QVERIFY2(paintsPicture(member) == 1, once(name, paintsPicture(member)));
    }
    QCOMPARE(std::size(labels) + std::size(pictures), kWindow.canvas.size());
    std::set<int> numbers;
    for (const CanvasElement &element : kWindow.canvas) {
        if (const auto *picture = std::get_if<CanvasPicture>(&element.kind)) {
            numbers.insert(picture->number);
        }
    }
    QCOMPARE(numbers, (std::set<int>{1, 2, 3, 4}));
}

void TestCanvas::stacking_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    const auto add = [](const char *tag, const char *lower, const char *upper) {
        QTest::newRow(tag) << QString::fromLatin1(lower) << QString::fromLatin1(upper);
    };
    add("the flicker picture over the phrases", "Label1", "Image1");
    add("the second flicker picture over the phrases", "Label2", "Image2");
    add("the big label over the flicker pictures", "Image2", "Label10");
    add("the flash over the big label", "Label10", "Image3");
    add("the flash over the corners", "Label15", "Image3");
    add("the start picture over the flash", "Image3", "Image4");
}

// Where two elements overlap, the one listed later is painted over the other.
void TestCanvas::stacking()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    const auto index = [](const QString &name) {
        return &row(kWindow.canvas, name) - kWindow.canvas.data();
    };
    QVERIFY(row(kWindow.canvas, lower).bounds.intersects(row(kWindow.canvas, upper).bounds));
    QVERIFY2(index(lower) < index(upper),
             qPrintable(QStringLiteral("%1 is painted as number %2 from the bottom, %3 as %4")
                            .arg(lower)
                            .arg(index(lower) + 1)
                            .arg(upper)
                            .arg(index(upper) + 1)));
}

// An opaque label that appears over a picture covers its bounds with its fill, beyond its
// letters, and one that disappears uncovers the picture there again.
void TestCanvas::opaqueLabelOverPicture()
{
    CanvasFixture fixture(kOverlap);
    QVERIFY(fixture.exposed());
    Label &label = fixture.label(QStringLiteral("Label12"));
    fixture.change([&](Elements &model) {
        model.flicker.visible = true;
        label.caption.assign(1, '8');
        label.visible = false;
    });
    const QRect bounds = row(kOverlap, QStringLiteral("Label12")).bounds;
    for (const bool visible : {true, false}) {
        fixture.change([&](Elements &) { label.visible = visible; });
        const QImage shown = fixture.shown();
        QCOMPARE(shown, fixture.painted());
        // The picture's colours under the label's corner, away from its letters.
        QCOMPARE(shown.pixel(bounds.topLeft()) == kCream, visible);
    }
}

// The corner labels are drawn in the system's window-text colour: when the desktop's colours
// change while the program runs (Qt's platform theme sets the application's palette anew), the
// letters drawn before take the new colour.
void TestCanvas::windowTextFollowsThePalette()
{
    const QPalette original = QApplication::palette();
    CanvasFixture fixture;
    QVERIFY(fixture.exposed());
    Label &corner = fixture.label(QStringLiteral("Label12"));
    fixture.change([&](Elements &) {
        corner.caption = "ЭТО СОН";
        corner.visible = true;
    });
    const QRect bounds = row(kWindow.canvas, QStringLiteral("Label12")).bounds;
    const auto inkIn = [&](QRgb colour) {
        const QImage shown = fixture.shown();
        int count = 0;
        for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
            for (int x = bounds.left(); x <= bounds.right(); ++x) {
                count += shown.pixel(x, y) == colour;
            }
        }
        return count;
    };
    const QRgb before = original.color(QPalette::WindowText).rgb();
    const QRgb after = qRgb(200, 0, 0);
    QVERIFY2(inkIn(before) > 0, "no letters in the window text's colour before the change");

    QPalette changed = original;
    changed.setColor(QPalette::WindowText, QColor(after));
    QApplication::setPalette(changed);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const int now = inkIn(after);
    const int left = inkIn(before);
    QApplication::setPalette(original);
    QVERIFY2(now > 0, "the letters did not take the new window text colour");
    QCOMPARE(left, 0);
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
