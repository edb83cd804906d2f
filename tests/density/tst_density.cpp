// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window at the screen densities of 96, 120, 144, 168 and 192 dpi: the pictures drawn at
// the device's pixels, filling their elements as at 96 dpi, and every frame, bevel and group box
// with its four edges, each drawn as at 96 dpi with every line the same whole number of device
// pixels wide.
//
// Qt takes its scale factor once, when the application starts, so each density is shown by a
// child run of this program under QT_SCALE_FACTOR: it opens the window offscreen and writes
// what the screen holds, before and after the start click, with the place of every named
// widget. The cases look at those pixels.

#include "definition.h"
#include "mainwindow.h"
#include "pictures.h"
#include "style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace dormivista;

namespace {

const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb cream = qRgb(255, 251, 240);

// What a child run wrote: the window's pixels and where each named widget lies, in logical
// pixels of the window.
struct Shot
{
    QImage idle;
    // What the window system was given of the idle window: the backing store, painted widget by
    // widget within each widget's clip, as the screen shows it.
    QImage shown;
    QImage started;
    std::map<QString, QRect> places;
    QString error;
};

QString grabFolderArgument()
{
    return QStringLiteral("--grab-into");
}

// The child's part: shows the window, writes idle.png and shown.png, clicks the start button,
// writes started.png, and lists the named widgets' places in places.txt.
int grabInto(const QString &folder, int argc, char **argv)
{
    QApplication app(argc, argv);
    useTheProgramsLook();
    MainWindow form([] { return std::uint32_t{1}; });
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        return 2;
    }
    // The window's own rendering at its device pixels: the same pixels as the offscreen
    // screen holds (whose grab gives only the top left corner of a scaled window).
    const auto grab = [&form] {
        QCoreApplication::processEvents();
        return form.grab().toImage();
    };
    QFile places(folder + QStringLiteral("/places.txt"));
    if (!grab().save(folder + QStringLiteral("/idle.png")) || !places.open(QIODevice::WriteOnly)) {
        return 3;
    }
    // A widget is often painted alone, as when it takes the focus or the pointer: then it is
    // clipped to its own place rounded to device pixels, which a paint of the whole window does
    // not show.
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        if (widget->isVisible()) {
            widget->repaint();
        }
    }
    QPaintDevice *device = form.backingStore()->paintDevice();
    const QImage shown = device->devType() == QInternal::Pixmap
                             ? static_cast<QPixmap *>(device)->toImage()
                             : *static_cast<QImage *>(device);
    if (!shown.save(folder + QStringLiteral("/shown.png"))) {
        return 3;
    }
    QTextStream out(&places);
    for (const QWidget *widget : form.findChildren<QWidget *>()) {
        if (!widget->objectName().isEmpty() && widget->isVisible()) {
            const QPoint at = widget->mapTo(&form, QPoint(0, 0));
            out << widget->objectName() << ' ' << at.x() << ' ' << at.y() << ' ' << widget->width()
                << ' ' << widget->height() << '\n';
        }
    }
    form.findChild<QAbstractButton *>(QStringLiteral("Button3"))->click();
    return grab().save(folder + QStringLiteral("/started.png")) ? 0 : 3;
}

// The scales of 96, 120, 144, 168 and 192 dpi.
constexpr qreal kScales[] = {1.0, 1.25, 1.5, 1.75, 2.0};

// Each picture's size at 96 dpi.
const std::map<int, QSize> kNatural = {
    {1, {255, 256}}, {2, {256, 255}}, {3, {680, 255}}, {4, {213, 208}}};

// The first pixel in which two pictures differ, as text.
QString firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size()) {
        return QStringLiteral("sizes differ");
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return QStringLiteral("pixel (%1, %2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
            }
        }
    }
    return QStringLiteral("the same pixels");
}

// Reads what a child run wrote into the folder.
Shot readShot(qreal scale, const QTemporaryDir &folder)
{
    Shot shot;
    const auto load = [&folder](const char *name) {
        return QImage(folder.filePath(QLatin1StringView(name)))
            .convertToFormat(QImage::Format_RGB32);
    };
    shot.idle = load("idle.png");
    shot.shown = load("shown.png");
    shot.started = load("started.png");
    QFile places(folder.filePath(QStringLiteral("places.txt")));
    if (!places.open(QIODevice::ReadOnly)) {
        shot.error = QStringLiteral("no places written at scale %1").arg(scale);
        return shot;
    }
    QTextStream in(&places);
    while (!in.atEnd()) {
        QString name;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        in >> name >> x >> y >> width >> height;
        if (!name.isEmpty()) {
            shot.places[name] = QRect(x, y, width, height);
        }
    }
    return shot;
}

// One child run per scale, all at once, kept for every case.
std::map<qreal, Shot> takeShots()
{
    struct Run
    {
        QTemporaryDir folder;
        QProcess child;
    };
    std::map<qreal, std::unique_ptr<Run>> runs;
    for (const qreal scale : kScales) {
        auto &run = runs[scale];
        run = std::make_unique<Run>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        run->child.setProcessEnvironment(environment);
        run->child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run->child.start(QCoreApplication::applicationFilePath(),
                         {grabFolderArgument(), run->folder.path()});
    }
    std::map<qreal, Shot> shots;
    for (const auto &[scale, run] : runs) {
        if (!run->child.waitForFinished(240000) || run->child.exitCode() != 0) {
            shots[scale].error = QStringLiteral("the child run at scale %1 failed with code %2")
                                     .arg(scale)
                                     .arg(run->child.exitCode());
            continue;
        }
        shots[scale] = readShot(scale, run->folder);
    }
    return shots;
}

const Shot &shotAt(qreal scale)
{
    static const std::map<qreal, Shot> shots = takeShots();
    return shots.at(scale);
}

// The bounds of a picture of the main tab, from the window definition.
QRect pictureBounds(QByteArrayView name)
{
    for (const CanvasElement &element : kWindow.canvas) {
        if (name == element.name) {
            return element.bounds;
        }
    }
    return {};
}

// The device pixels that a logical rectangle covers at the given scale.
QRect devicePixels(const QRect &logical, qreal scale)
{
    const int left = qRound(logical.x() * scale);
    const int top = qRound(logical.y() * scale);
    return QRect(QPoint(left, top), QPoint(qRound((logical.x() + logical.width()) * scale) - 1,
                                           qRound((logical.y() + logical.height()) * scale) - 1));
}

// The colour most pixels of the box have, from every third pixel of every third row: the fill
// that its frame stands out from.
QRgb commonestColour(const QImage &image, const QRect &box)
{
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); y += 3) {
        for (int x = box.left(); x <= box.right(); x += 3) {
            ++counts[image.pixel(x, y)];
        }
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto &a, const auto &b) { return a.second < b.second; })
        ->first;
}

enum class Edge
{
    Left,
    Top,
    Right,
    Bottom,
};

// Whether a line of device pixels near one edge of `box` differs from the background along
// most of the span it is tested on: the line a frame draws there. The search runs from the
// box's outer pixel `depth` device pixels inward; `from` and `to` give the tested span as
// shares of the edge's length.
bool edgeDrawn(const QImage &image, const QRect &box, Edge edge, int depth, double from, double to)
{
    const QRgb background = commonestColour(image, box);
    const bool horizontal = edge == Edge::Top || edge == Edge::Bottom;
    const int length = horizontal ? box.width() : box.height();
    const int first = static_cast<int>(length * from);
    const int last = static_cast<int>(length * to);
    for (int inward = 0; inward < depth; ++inward) {
        int marked = 0;
        for (int along = first; along < last; ++along) {
            QPoint p;
            switch (edge) {
            case Edge::Left:
                p = QPoint(box.left() + inward, box.top() + along);
                break;
            case Edge::Right:
                p = QPoint(box.right() - inward, box.top() + along);
                break;
            case Edge::Top:
                p = QPoint(box.left() + along, box.top() + inward);
                break;
            case Edge::Bottom:
                p = QPoint(box.left() + along, box.bottom() - inward);
                break;
            }
            marked += image.valid(p) && image.pixel(p) != background;
        }
        if (marked >= (last - first) * 9 / 10) {
            return true;
        }
    }
    return false;
}

// The lines a frame shows across one of its sides, from outside inward: each line's colour and
// width in device pixels.
struct Line
{
    QRgb colour;
    int width;
    bool operator==(const Line &) const = default;
};
using Lines = QList<Line>;

QString describe(const Lines &lines)
{
    QStringList parts;
    for (const Line &line : lines) {
        parts.append(QStringLiteral("%1x%2")
                         .arg(QString::number(line.colour & 0xffffff, 16).rightJustified(6, u'0'))
                         .arg(line.width));
    }
    return parts.isEmpty() ? QStringLiteral("nothing") : parts.join(u' ');
}

// Each line `factor` times as wide.
Lines widened(Lines lines, int factor)
{
    for (Line &line : lines) {
        line.width *= factor;
    }
    return lines;
}

// What a walk from `from` by `step` meets: first pixels of the colour at `from` (the outside),
// then the frame's lines up to the first pixel of the frame's fill. `start` is where the first
// line begins, counted in steps from `from`.
struct Crossing
{
    Lines lines;
    int start = -1;
};

Crossing cross(const QImage &image, QPoint from, QPoint step, int count, QRgb fill)
{
    Crossing crossing;
    if (!image.valid(from)) {
        return crossing;
    }
    const QRgb outside = image.pixel(from);
    int i = 0;
    QPoint p = from;
    for (; i < count && image.valid(p) && image.pixel(p) == outside; ++i, p += step) {
    }
    crossing.start = i;
    for (; i < count && image.valid(p) && image.pixel(p) != fill; ++i, p += step) {
        if (!crossing.lines.isEmpty() && crossing.lines.last().colour == image.pixel(p)) {
            ++crossing.lines.last().width;
        } else {
            crossing.lines.append({image.pixel(p), 1});
        }
    }
    if (i == count || !image.valid(p)) {
        // No fill reached: not a frame round a fill.
        crossing.lines.append({0, 0});
    }
    return crossing;
}

// The frames of the window, and which of their corners show: the page control's top left lies
// under the selected tab.
const char *const kFramed[] = {"PageControl1", "Panel1",  "GroupBox1", "GroupBox2",
                               "Button3",      "Button5", "Button6"};

// The device pixels of a framed element's box, and the colour of its fill.
struct FrameBox
{
    QRect box;
    QRgb fill;
    // How far outside the box the walks across its sides begin, and how far they go.
    int margin;
    int reach;
};

FrameBox frameBox(const Shot &shot, const QString &element, qreal scale)
{
    QRect logical = shot.places.at(element);
    if (element == QLatin1StringView("PageControl1")) {
        // The frame runs round the pages, below the row of tabs: the walk across its top starts
        // below the web address, which ends 8 pixels above the pages.
        logical.setTop(shot.places.at(QStringLiteral("TabSheet1")).top() - 6);
    }
    const QRect box = devicePixels(logical, scale);
    return {box, commonestColour(shot.shown, box), static_cast<int>(std::ceil(2 * scale)),
            static_cast<int>(std::ceil(16 * scale))};
}

// The shares of a side's length where it is crossed: the group boxes' top line shows right of
// their title, the page control's right of its tabs.
QList<double> crossingPlaces(const QString &element, Edge edge)
{
    if (edge == Edge::Top && !element.startsWith(QLatin1StringView("Button")) &&
        element != QLatin1StringView("Panel1")) {
        return {0.88, 0.92, 0.96};
    }
    return {0.2, 0.35, 0.5, 0.65, 0.8};
}

// The crossings of one side at each of its places.
QList<Crossing> crossSide(const QImage &image, const FrameBox &frame, const QString &element,
                          Edge edge)
{
    QList<Crossing> crossings;
    const QRect &box = frame.box;
    const int count = frame.margin + frame.reach;
    for (const double share : crossingPlaces(element, edge)) {
        const int x = box.left() + static_cast<int>(box.width() * share);
        const int y = box.top() + static_cast<int>(box.height() * share);
        switch (edge) {
        case Edge::Left:
            crossings.append(
                cross(image, {box.left() - frame.margin, y}, {1, 0}, count, frame.fill));
            break;
        case Edge::Right:
            crossings.append(
                cross(image, {box.right() + frame.margin, y}, {-1, 0}, count, frame.fill));
            break;
        case Edge::Top:
            crossings.append(
                cross(image, {x, box.top() - frame.margin}, {0, 1}, count, frame.fill));
            break;
        case Edge::Bottom:
            crossings.append(
                cross(image, {x, box.bottom() + frame.margin}, {0, -1}, count, frame.fill));
            break;
        }
    }
    return crossings;
}

// Where a side's outer line lies: the column of a left or right side, the row of a top or
// bottom one.
int outerLine(const FrameBox &frame, Edge edge, const Crossing &crossing)
{
    switch (edge) {
    case Edge::Left:
        return frame.box.left() - frame.margin + crossing.start;
    case Edge::Right:
        return frame.box.right() + frame.margin - crossing.start;
    case Edge::Top:
        return frame.box.top() - frame.margin + crossing.start;
    case Edge::Bottom:
        return frame.box.bottom() + frame.margin - crossing.start;
    }
    return 0;
}

enum class Corner
{
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The walk along the diagonal into a corner of the frame, from its outer corner pixel (where
// the outer lines of its two sides meet) inward.
Crossing crossCorner(const QImage &image, const FrameBox &frame, const QString &element,
                     Corner corner)
{
    const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
    const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
    const Edge across = left ? Edge::Left : Edge::Right;
    const Edge along = top ? Edge::Top : Edge::Bottom;
    const QPoint outer(outerLine(frame, across, crossSide(image, frame, element, across).at(0)),
                       outerLine(frame, along, crossSide(image, frame, element, along).at(0)));
    const QPoint step(left ? 1 : -1, top ? 1 : -1);
    return cross(image, outer - step * frame.margin, step, frame.margin + frame.reach, frame.fill);
}

// The width of every line of the frames at a scale: the scale rounded, and never below one.
int lineWidth(qreal scale)
{
    return std::max(1, qRound(scale));
}

} // namespace

Q_DECLARE_METATYPE(Edge)
Q_DECLARE_METATYPE(Corner)

class TestDensity : public QObject
{
    Q_OBJECT
private slots:
    void frameEdges_data();
    void frameEdges();
    void frameSides_data();
    void frameSides();
    void frameCorners_data();
    void frameCorners();
    void flickerCentre_data();
    void flickerCentre();
    void picturesFillTheirElements_data();
    void picturesFillTheirElements();
    void picturesAtDevicePixels_data();
    void picturesAtDevicePixels();
    void builtPictures_data();
    void builtPictures();
    void flickerMirror_data();
    void flickerMirror();
    void flickerColourRule_data();
    void flickerColourRule();
};

void TestDensity::frameEdges_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("element");
    QTest::addColumn<Edge>("edge");
    // The tested span along the edge, as shares of its length: the group boxes' top line runs
    // from the end of their title.
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    // How far inward the line may lie, in logical pixels: the group boxes' top line lies at
    // the middle of their title.
    QTest::addColumn<int>("depth");

    const std::map<Edge, QString> edges = {
        {Edge::Left, QStringLiteral("left")},
        {Edge::Top, QStringLiteral("top")},
        {Edge::Right, QStringLiteral("right")},
        {Edge::Bottom, QStringLiteral("bottom")},
    };
    for (const qreal scale : kScales) {
        for (const char *element : {"PageControl1", "Panel1", "GroupBox1", "GroupBox2", "Button3",
                                    "Button5", "Button6"}) {
            const bool box = QByteArray(element).startsWith("GroupBox");
            for (const auto &[edge, name] : edges) {
                // The page control's frame runs round its pages, below the row of tabs, and
                // its top line shows right of the tabs.
                const bool title =
                    (box || element == QByteArrayView("PageControl1")) && edge == Edge::Top;
                QTest::addRow("%s %s at %g", element, qPrintable(name), scale)
                    << scale << QString::fromLatin1(element) << edge << (title ? 0.88 : 0.2)
                    << (title ? 0.97 : 0.8) << (title ? 12 : 3);
            }
        }
    }
}

void TestDensity::frameEdges()
{
    QFETCH(qreal, scale);
    QFETCH(QString, element);
    QFETCH(Edge, edge);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, depth);
    const Shot &shot = shotAt(scale);
    QVERIFY2(shot.error.isEmpty(), qPrintable(shot.error));
    QVERIFY2(shot.places.contains(element), qPrintable(element));
    QRect logical = shot.places.at(element);
    if (element == QLatin1StringView("PageControl1")) {
        logical.setTop(shot.places.at(QStringLiteral("TabSheet1")).top() - 6);
    }
    const QRect box = devicePixels(logical, scale);
    QVERIFY2(
        edgeDrawn(shot.shown, box, edge, static_cast<int>(std::ceil(depth * scale)) + 1, from, to),
        qPrintable(QStringLiteral("no line along the edge of %1, device pixels %2,%3 %4x%5")
                       .arg(element)
                       .arg(box.x())
                       .arg(box.y())
                       .arg(box.width())
                       .arg(box.height())));
}

void TestDensity::frameSides_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("element");
    QTest::addColumn<Edge>("edge");
    const std::map<Edge, const char *> edges = {
        {Edge::Left, "left"}, {Edge::Top, "top"}, {Edge::Right, "right"}, {Edge::Bottom, "bottom"}};
    for (const qreal scale : kScales) {
        for (const char *element : kFramed) {
            for (const auto &[edge, name] : edges) {
                QTest::addRow("%s %s at %g", element, name, scale)
                    << scale << QString::fromLatin1(element) << edge;
            }
        }
    }
}

// Across each side of every frame, at every place along it, the same lines: at 96 dpi a frame
// round a fill, and at any other density the lines of the same side at 96 dpi in the same
// colours, each of them as many device pixels wide as the scale rounded. So the four sides of a
// frame match as they do at 96 dpi, no line is lost or blended with its neighbour, and a
// one-pixel line at 96 dpi is a solid line at every density.
void TestDensity::frameSides()
{
    QFETCH(qreal, scale);
    QFETCH(QString, element);
    QFETCH(Edge, edge);
    const Shot &shot = shotAt(scale);
    const Shot &designed = shotAt(1.0);
    QVERIFY2(shot.error.isEmpty(), qPrintable(shot.error));
    QVERIFY2(designed.error.isEmpty(), qPrintable(designed.error));
    QVERIFY2(shot.places.contains(element), qPrintable(element));
    const FrameBox frame = frameBox(shot, element, scale);
    const QList<Crossing> crossings = crossSide(shot.shown, frame, element, edge);
    const Lines expected = widened(
        crossSide(designed.shown, frameBox(designed, element, 1.0), element, edge).at(0).lines,
        lineWidth(scale));
    QVERIFY2(
        !expected.isEmpty() && expected.last().width > 0,
        qPrintable(QStringLiteral("no frame round a fill at 96 dpi: %1").arg(describe(expected))));
    const QList<double> places = crossingPlaces(element, edge);
    for (qsizetype i = 0; i < crossings.size(); ++i) {
        const Crossing &crossing = crossings.at(i);
        QVERIFY2(crossing.lines == expected,
                 qPrintable(QStringLiteral("at %1 of the side: %2 instead of %3")
                                .arg(places.at(i))
                                .arg(describe(crossing.lines), describe(expected))));
        QVERIFY2(crossing.start == crossings.at(0).start,
                 qPrintable(QStringLiteral("the outer line at %1 of the side lies %2 pixels "
                                           "from where it lies at %3")
                                .arg(places.at(i))
                                .arg(crossing.start - crossings.at(0).start)
                                .arg(places.at(0))));
    }
}

void TestDensity::frameCorners_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("element");
    QTest::addColumn<Corner>("corner");
    const std::map<Corner, const char *> corners = {{Corner::TopLeft, "top left"},
                                                    {Corner::TopRight, "top right"},
                                                    {Corner::BottomLeft, "bottom left"},
                                                    {Corner::BottomRight, "bottom right"}};
    for (const qreal scale : kScales) {
        for (const char *element : kFramed) {
            for (const auto &[corner, name] : corners) {
                if (element == QByteArrayView("PageControl1") && corner == Corner::TopLeft) {
                    continue;
                }
                QTest::addRow("%s %s at %g", element, name, scale)
                    << scale << QString::fromLatin1(element) << corner;
            }
        }
    }
}

// The corners meet: along the diagonal into each corner, from the pixel where the outer lines of
// its two sides meet, the lines of the same corner at 96 dpi, each as wide as the frame's lines.
// Lines that run past each other, or stop short of the corner, show other colours or widths
// there.
void TestDensity::frameCorners()
{
    QFETCH(qreal, scale);
    QFETCH(QString, element);
    QFETCH(Corner, corner);
    const Shot &shot = shotAt(scale);
    const Shot &designed = shotAt(1.0);
    QVERIFY2(shot.error.isEmpty(), qPrintable(shot.error));
    QVERIFY2(designed.error.isEmpty(), qPrintable(designed.error));
    const Lines expected = widened(
        crossCorner(designed.shown, frameBox(designed, element, 1.0), element, corner).lines,
        lineWidth(scale));
    QVERIFY2(!expected.isEmpty() && expected.last().width > 0,
             qPrintable(QStringLiteral("no corner at 96 dpi: %1").arg(describe(expected))));
    const Lines shown =
        crossCorner(shot.shown, frameBox(shot, element, scale), element, corner).lines;
    QVERIFY2(
        shown == expected,
        qPrintable(QStringLiteral("%1 instead of %2").arg(describe(shown), describe(expected))));
}

void TestDensity::flickerCentre_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("96 dpi") << 1.0;
    QTest::newRow("120 dpi") << 1.25;
    QTest::newRow("144 dpi") << 1.5;
    QTest::newRow("168 dpi") << 1.75;
    QTest::newRow("192 dpi") << 2.0;
}

// The point the user looks at: the centre of the first flicker picture's figure, found from the
// tips of its four lobes, lies at (352, 142) of the main tab at 96 dpi, and at that point times
// the scale at any other density, within a device pixel.
void TestDensity::flickerCentre()
{
    QFETCH(qreal, scale);
    const Shot &shot = shotAt(scale);
    QVERIFY2(shot.error.isEmpty(), qPrintable(shot.error));
    const QRect tab = shot.places.at(QStringLiteral("TabSheet1"));
    const QRect image1 = pictureBounds("Image1");
    const QRect element = devicePixels(image1.translated(tab.topLeft()), scale);
    const QImage &image = shot.started;
    // The lobes' tips lie in the middle third of the element, where the background near them
    // has the other colour: the upper and left lobes are blue on red, the others red on blue.
    const QRect middle(element.x() + element.width() / 3, element.y() + element.height() / 3,
                       element.width() / 3, element.height() / 3);
    int top = element.bottom();
    int bottom = element.top();
    int left = element.right();
    int right = element.left();
    for (int y = element.top(); y <= element.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            if (image.pixel(x, y) == blue) {
                top = std::min(top, y);
            }
            if (image.pixel(x, y) == red) {
                bottom = std::max(bottom, y);
            }
        }
    }
    for (int x = element.left(); x <= element.right(); ++x) {
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            if (image.pixel(x, y) == blue) {
                left = std::min(left, x);
            }
            if (image.pixel(x, y) == red) {
                right = std::max(right, x);
            }
        }
    }
    // Pixel centres: the device pixel n covers [n, n + 1).
    const double centreX = (left + right) / 2.0 + 0.5;
    const double centreY = (top + bottom) / 2.0 + 0.5;
    // The figure's centre is the picture's pixel (128, 126).
    const double expectedX = (tab.x() + image1.x() + 128.5) * scale;
    const double expectedY = (tab.y() + image1.y() + 126.5) * scale;
    QVERIFY2(std::abs(centreX - expectedX) <= 1.0 && std::abs(centreY - expectedY) <= 1.0,
             qPrintable(QStringLiteral("centre at %1, %2 instead of %3, %4 (device pixels)")
                            .arg(centreX)
                            .arg(centreY)
                            .arg(expectedX)
                            .arg(expectedY)));
}

void TestDensity::picturesFillTheirElements_data()
{
    flickerCentre_data();
}

// The start picture's blue frame: its last column and row lie where the 213 x 208 picture
// ends at 96 dpi, times the scale, within a device pixel.
void TestDensity::picturesFillTheirElements()
{
    QFETCH(qreal, scale);
    const Shot &shot = shotAt(scale);
    QVERIFY2(shot.error.isEmpty(), qPrintable(shot.error));
    const QRect tab = shot.places.at(QStringLiteral("TabSheet1"));
    const QRect image4 = pictureBounds("Image4");
    const QRect element = devicePixels(image4.translated(tab.topLeft()), scale);
    const QImage &image = shot.idle;
    int right = element.left();
    int bottom = element.top();
    for (int y = element.top(); y <= element.bottom(); ++y) {
        for (int x = element.left(); x <= element.right(); ++x) {
            if (image.pixel(x, y) == blue) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    QVERIFY2(std::abs(right + 1 - (tab.x() + image4.x() + 213) * scale) <= 1.0,
             qPrintable(QString::number(right)));
    QVERIFY2(std::abs(bottom + 1 - (tab.y() + image4.y() + 208) * scale) <= 1.0,
             qPrintable(QString::number(bottom)));
    // What the picture leaves of its element shows the tab's cream.
    QCOMPARE(image.pixel(element.bottomRight()), cream);
}

void TestDensity::picturesAtDevicePixels_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("size");
    for (const qreal scale : kScales) {
        for (const auto &[number, size] : kNatural) {
            QTest::addRow("Image%d at %g", number, scale)
                << scale << number
                << QSize(qRound(size.width() * scale), qRound(size.height() * scale));
        }
    }
}

// Each picture has the device pixels its element needs, says so in its devicePixelRatio, and
// holds only colours of its own table: drawn at the device's pixels, not smoothed from the
// 96-dpi picture. At scale 1 it is the stored picture itself.
void TestDensity::picturesAtDevicePixels()
{
    QFETCH(qreal, scale);
    QFETCH(int, number);
    QFETCH(QSize, size);
    const QImage image = pictureImage(number, scale);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.devicePixelRatio(), scale);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    const QImage stored = QImage(QStringLiteral(":/pictures/Image%1.bmp").arg(number));
    const QList<QRgb> colours = stored.colorTable();
    QVERIFY(!colours.isEmpty());
    const QSet<QRgb> table(colours.begin(), colours.end());
    int foreign = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            foreign += !table.contains(image.pixel(x, y));
        }
    }
    QCOMPARE(foreign, 0);
    if (scale == 1.0) {
        QCOMPARE(image, stored.convertToFormat(QImage::Format_RGB32));
    }
}

void TestDensity::builtPictures_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("built");
    for (const int hundredths : {DORMIVISTA_PICTURE_SCALES}) {
        for (int number = 1; number <= 4; ++number) {
            QTest::addRow("Image%d at %d %%", number, hundredths)
                << number << hundredths / 100.0 << true;
        }
    }
    // Ratios a desktop rarely offers: drawn when asked for.
    for (const qreal ratio : {1.1, 4.0 / 3}) {
        for (int number = 1; number <= 4; ++number) {
            QTest::addRow("Image%d at %g, not built", number, ratio) << number << ratio << false;
        }
    }
}

// The build drew each picture for the common ratios; what it drew is what the window draws at
// that ratio itself, pixel for pixel, so that the two cannot drift apart; and the picture the
// window takes for a ratio is the built one where there is one, else drawn at that ratio.
void TestDensity::builtPictures()
{
    QFETCH(int, number);
    QFETCH(qreal, ratio);
    QFETCH(bool, built);
    const QImage stored = builtPicture(number, ratio);
    QCOMPARE(!stored.isNull(), built);
    const QImage drawn = drawnPicture(number, ratio);
    const QImage taken = pictureImage(number, ratio);
    QCOMPARE(taken.devicePixelRatio(), ratio);
    QCOMPARE(taken.format(), QImage::Format_RGB32);
    QCOMPARE(taken.size(), QSize(qRound(kNatural.at(number).width() * ratio),
                                 qRound(kNatural.at(number).height() * ratio)));
    if (built) {
        QCOMPARE(stored.format(), drawn.format());
        QCOMPARE(stored.devicePixelRatio(), drawn.devicePixelRatio());
        QVERIFY2(stored == drawn, qPrintable(firstDifference(stored, drawn)));
        QVERIFY(taken == stored);
    } else {
        QVERIFY2(taken == drawn, qPrintable(firstDifference(taken, drawn)));
    }
}

void TestDensity::flickerMirror_data()
{
    flickerCentre_data();
}

// The second flicker picture is the first mirrored in its diagonal at every scale, pixel for
// pixel: (x, y) of the second is (w - 1 - y, h - 1 - x) of the first.
void TestDensity::flickerMirror()
{
    QFETCH(qreal, scale);
    const QImage first = pictureImage(1, scale);
    const QImage second = pictureImage(2, scale);
    QCOMPARE(second.size(), first.size().transposed());
    int wrong = 0;
    for (int y = 0; y < second.height(); ++y) {
        for (int x = 0; x < second.width(); ++x) {
            wrong +=
                second.pixel(x, y) != first.pixel(first.width() - 1 - y, first.height() - 1 - x);
        }
    }
    QCOMPARE(wrong, 0);
}

void TestDensity::flickerColourRule_data()
{
    flickerCentre_data();
}

// On the tab pixels both flicker pictures cover, outside both figures, the colour changes at
// each switch: red then blue where X + Y <= 491 at 96 dpi, blue then red where X + Y >= 494,
// red in both on the two diagonals between. At another density the same holds of the device
// pixels, in logical coordinates, but for the pixels within a device pixel of a boundary.
void TestDensity::flickerColourRule()
{
    QFETCH(qreal, scale);
    const QImage first = pictureImage(1, scale);
    const QImage second = pictureImage(2, scale);
    const QPoint firstAt(qRound(224 * scale), qRound(16 * scale));
    const QPoint secondAt(qRound(224 * scale), qRound(12 * scale));
    const QRect both = QRect(firstAt, first.size()) & QRect(secondAt, second.size());
    const double margin = 1.0 / scale;
    int checked = 0;
    int wrong = 0;
    for (int y = both.top(); y <= both.bottom(); ++y) {
        for (int x = both.left(); x <= both.right(); ++x) {
            // The device pixel's centre in the tab's logical pixels, whose centres are whole.
            const double lx = (x + 0.5) / scale - 0.5;
            const double ly = (y + 0.5) / scale - 0.5;
            if (std::hypot(lx - 352, ly - 142) < 99 || std::hypot(lx - 353, ly - 138) < 99) {
                continue;
            }
            const double sum = lx + ly;
            const QRgb a = first.pixel(QPoint(x, y) - firstAt);
            const QRgb b = second.pixel(QPoint(x, y) - secondAt);
            if (sum < 491.5 - margin) {
                wrong += !(a == red && b == blue);
            } else if (sum > 493.5 + margin) {
                wrong += !(a == blue && b == red);
            } else if (sum > 491.5 + margin && sum < 493.5 - margin) {
                wrong += !(a == red && b == red);
            } else {
                continue;
            }
            ++checked;
        }
    }
    QVERIFY(checked > both.width() * both.height() / 4);
    QCOMPARE(wrong, 0);
}

int main(int argc, char **argv)
{
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == grabFolderArgument()) {
        return grabInto(QString::fromLocal8Bit(argv[2]), argc, argv);
    }
    QApplication app(argc, argv);
    TestDensity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_density.moc"
