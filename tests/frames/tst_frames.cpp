// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The canvas repaints one rectangle a tick, composed from what it drew before the start: what
// the window shows after every tick must be exactly what a fresh render of the whole window
// gives, at every scale, and the ticks must come the way the program's own do.

#include "canvas.h"
#include "clock.h"
#include "exercise.h"
#include "mainwindow.h"
#include "pictures.h"
#include "style.h"
#include "ticksource.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <algorithm>

#include <memory>

using namespace dormivista;
using dormivista::support::firstMillisecond;

namespace {

// The first pixel of the area where the two pictures differ, as text, or an empty string.
QString firstDifference(const QImage &shown, const QImage &expected, QRect area = {})
{
    if (shown.size() != expected.size()) {
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    area = area.isNull() ? shown.rect() : area & shown.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                return QStringLiteral("pixel (%1, %2): %3 shown, %4 expected")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
            }
        }
    }
    return {};
}

// The canvas's paint events, each with its region.
class PaintRecorder : public QObject
{
public:
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            regions.append(static_cast<QPaintEvent *>(event)->region());
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestFrames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shownMatchesFreshRender_data();
    void shownMatchesFreshRender();
    void oneRectanglePerTick();
    void startClickedAtOnce();

private:
    // Runs one tick as the tick timer does, through its signal, and lets the event loop run
    // until it is idle, as it is between real ticks. Returns the paints it caused.
    QList<QRegion> tick(bool flash);
    QImage shown() const;

    std::uint32_t m_now = 0;
    std::unique_ptr<MainWindow> m_form;
    TickSource *m_timer = nullptr;
    Canvas *m_canvas = nullptr;
    PaintRecorder m_recorder;
};

// The window as the program shows it: in its own faces and style.
void TestFrames::initTestCase()
{
    useTheProgramsLook();
}

void TestFrames::init()
{
    m_now = firstMillisecond(false);
    m_form = std::make_unique<MainWindow>([this] { return m_now; });
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    auto *start = m_form->findChild<QAbstractButton *>(QStringLiteral("Button3"));
    m_timer = m_form->findChild<TickSource *>(QStringLiteral("Timer1"));
    m_canvas = m_form->findChild<Canvas *>(QStringLiteral("TabSheet1"));
    QVERIFY(start && m_timer && m_canvas);
    m_canvas->installEventFilter(&m_recorder);
    start->click();
    // Only the ticks of the test run.
    m_timer->apply(false, 0);
    QTest::qWait(5);
}

void TestFrames::cleanup()
{
    m_form.reset();
}

QList<QRegion> TestFrames::tick(bool flash)
{
    m_now = firstMillisecond(flash);
    m_recorder.regions.clear();
    emit m_timer->tick();
    QTest::qWait(5);
    return m_recorder.regions;
}

// What the window system was given: the window's backing store.
QImage TestFrames::shown() const
{
    QPaintDevice *device = m_form->backingStore()->paintDevice();
    if (device->devType() == QInternal::Pixmap) {
        return static_cast<QPixmap *>(device)->toImage().convertToFormat(QImage::Format_RGB32);
    }
    return static_cast<QImage *>(device)->convertToFormat(QImage::Format_RGB32);
}

// Through two passes of the phrases and a little more, so that both colour changes and every
// message of the big label come by, with the flash on the given ticks.
void TestFrames::shownMatchesFreshRender_data()
{
    QTest::addColumn<int>("flashEvery");
    QTest::addColumn<int>("flashRun");
    QTest::newRow("no flash") << 0 << 0;
    QTest::newRow("a flash now and then") << 23 << 1;
    QTest::newRow("flashes on three ticks in a row") << 37 << 3;
}

void TestFrames::shownMatchesFreshRender()
{
    QFETCH(int, flashEvery);
    QFETCH(int, flashRun);
    const qreal ratio = m_form->devicePixelRatioF();
    // The flash covers its bounds with its own pixels, above every element but the start
    // picture, which is gone once the exercise runs.
    const auto flashElement =
        std::find_if(kWindow.canvas.begin(), kWindow.canvas.end(), [](const auto &element) {
            const auto *picture = std::get_if<CanvasPicture>(&element.kind);
            return picture && picture->picture == &Elements::flash;
        });
    QVERIFY(flashElement != kWindow.canvas.end());
    QImage flash = pictureImage(3, ratio).convertToFormat(QImage::Format_RGB32);
    flash.setDevicePixelRatio(1);
    const QRect flashBounds(m_canvas->mapTo(m_form.get(), flashElement->bounds.topLeft()),
                            flashElement->bounds.size());
    const QRect flashDevice =
        QRect((QPointF(flashBounds.topLeft()) * ratio).toPoint(), flash.size()) &
        QRectF(QPointF(flashBounds.topLeft()) * ratio, QSizeF(flashBounds.size()) * ratio).toRect();
    int painted = 0;
    int flashTicks = 0;
    const int ticks = 2 * kCycleLength + 2;
    for (int n = 1; n <= ticks; ++n) {
        const bool flashes = flashEvery > 0 && n % flashEvery < flashRun;
        const QList<QRegion> paints = tick(flashes);
        painted += int(paints.size());
        const QImage frame = shown();
        const QImage rendered = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString difference = firstDifference(frame, rendered);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("tick %1: %2").arg(n).arg(difference)));
        if (flashes) {
            ++flashTicks;
            QImage expected = frame;
            expected.setDevicePixelRatio(1);
            QPainter(&expected).drawImage(flashDevice.topLeft(), flash);
            const QString covered =
                firstDifference(frame, expected, flashDevice.adjusted(2, 2, -2, -2));
            QVERIFY2(covered.isEmpty(),
                     qPrintable(QStringLiteral("tick %1, the flash: %2").arg(n).arg(covered)));
        }
    }
    // Every tick but the first changes the canvas, and the first too when it shows the flash;
    // each came through the tick's path: one paint of what changed, composed from lines drawn
    // before the start.
    const bool firstFlashes = flashEvery > 0 && 1 % flashEvery < flashRun;
    QCOMPARE(painted, firstFlashes ? ticks : ticks - 1);
    QCOMPARE(m_canvas->linesDrawnLate(), 0);
    QCOMPARE(flashTicks > 0, flashEvery > 0);
}

// A region of several rectangles reaches the window system as one image per rectangle, which
// the server may show apart.
void TestFrames::oneRectanglePerTick()
{
    int painted = 0;
    for (int n = 1; n <= kCycleLength; ++n) {
        const QList<QRegion> regions = tick(n % 23 == 7);
        QVERIFY2(regions.size() <= 1,
                 qPrintable(QStringLiteral("tick %1: %2 repaints").arg(n).arg(regions.size())));
        if (!regions.isEmpty()) {
            ++painted;
            QVERIFY2(regions.first().rectCount() == 1,
                     qPrintable(QStringLiteral("tick %1: %2 rectangles")
                                    .arg(n)
                                    .arg(regions.first().rectCount())));
        }
    }
    QCOMPARE(painted, kCycleLength - 1);
}

// The start button clicked the moment the window is shown, before the canvas has drawn what
// only the exercise shows: the exercise starts with that click, and every frame after it
// holds its pictures and lines, none drawn late.
void TestFrames::startClickedAtOnce()
{
    m_form = std::make_unique<MainWindow>([this] { return m_now; });
    m_form->show();
    auto *start = m_form->findChild<QAbstractButton *>(QStringLiteral("Button3"));
    m_timer = m_form->findChild<TickSource *>(QStringLiteral("Timer1"));
    m_canvas = m_form->findChild<Canvas *>(QStringLiteral("TabSheet1"));
    QVERIFY(start && m_timer && m_canvas);
    QVERIFY2(!m_canvas->isPrepared(), "the canvas drew everything before it was shown");
    m_canvas->installEventFilter(&m_recorder);
    start->click();
    QVERIFY(m_canvas->isPrepared());
    QVERIFY(m_form->model().tickTimer.enabled);
    QVERIFY(!m_form->model().startPicture.visible);
    m_timer->apply(false, 0);
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    int painted = 0;
    for (int n = 1; n <= kCycleLength; ++n) {
        painted += int(tick(n % 23 == 7).size());
        const QString difference = firstDifference(
            shown(), m_form->grab().toImage().convertToFormat(QImage::Format_RGB32));
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("tick %1: %2").arg(n).arg(difference)));
    }
    QCOMPARE(painted, kCycleLength - 1);
    QCOMPARE(m_canvas->linesDrawnLate(), 0);
}

QTEST_MAIN(TestFrames)
#include "tst_frames.moc"
