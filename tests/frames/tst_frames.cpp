// The canvas repaints only what changed, from frames it drew ahead and from cached lines of
// text: what the window shows after every tick must be exactly what a fresh render of the
// whole window gives.

#include "exercise.h"
#include "mainwindow.h"
#include "ticksource.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QPaintEvent>
#include <QTest>

#include <memory>

using namespace dormivista;

namespace {

std::uint32_t firstMillisecond(bool flash)
{
    std::uint32_t millisecond = 0;
    while ((flashDraw(millisecond) == kFlashDraw) != flash) {
        ++millisecond;
    }
    return millisecond;
}

// The first pixel where the two pictures differ, as text, or an empty string.
QString firstDifference(const QImage &shown, const QImage &rendered)
{
    if (shown.size() != rendered.size()) {
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(rendered.width())
            .arg(rendered.height());
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != rendered.pixel(x, y)) {
                return QStringLiteral("pixel (%1, %2): %3 shown, %4 rendered")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y), 8, 16)
                    .arg(rendered.pixel(x, y), 8, 16);
            }
        }
    }
    return {};
}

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
    void init();
    void cleanup();

    void shownMatchesFreshRender_data();
    void shownMatchesFreshRender();
    void oneRectanglePerTick();

private:
    // Runs one tick by hand, as the real timer would, and lets the window paint it and draw
    // the next frame ahead.
    void tick(bool flash);
    QImage shown() const;

    std::uint32_t m_now = 0;
    std::unique_ptr<MainWindow> m_form;
    TickSource *m_timer = nullptr;
    PaintRecorder m_recorder;
};

void TestFrames::init()
{
    m_now = firstMillisecond(false);
    m_form = std::make_unique<MainWindow>([this] { return m_now; });
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    auto *start = m_form->findChild<QAbstractButton *>(QStringLiteral("Button3"));
    m_timer = m_form->findChild<TickSource *>(QStringLiteral("Timer1"));
    QVERIFY(start && m_timer);
    m_form->findChild<QWidget *>(QStringLiteral("TabSheet1"))->installEventFilter(&m_recorder);
    start->click();
    // Only the ticks of the test run.
    m_timer->apply(false, 0);
    QCoreApplication::processEvents();
}

void TestFrames::cleanup()
{
    m_form.reset();
}

void TestFrames::tick(bool flash)
{
    m_now = firstMillisecond(flash);
    m_recorder.regions.clear();
    emit m_timer->tick();
    // Not every tick changes the canvas: the first only changes the tabs.
    QTest::qWait(10);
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
    for (int n = 1; n <= 2 * kCycleLength + 2; ++n) {
        tick(flashEvery > 0 && n % flashEvery < flashRun);
        const QImage rendered = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString difference = firstDifference(shown(), rendered);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("tick %1: %2").arg(n).arg(difference)));
    }
}

// A region of several rectangles reaches the window system as one image per rectangle, which
// the server may show apart.
void TestFrames::oneRectanglePerTick()
{
    int painted = 0;
    for (int n = 1; n <= kCycleLength; ++n) {
        tick(n % 23 == 7);
        const QList<QRegion> &regions = m_recorder.regions;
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

QTEST_MAIN(TestFrames)
#include "tst_frames.moc"
