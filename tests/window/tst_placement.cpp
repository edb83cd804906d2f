#include "definition.h"
#include "fixedsizekeeper.h"
#include "mainwindow.h"
#include "placement.h"

#include <QTest>
#include <QWindow>

#include <limits>

using namespace dormivista;

namespace {

// The window's client area as its definition gives it.
constexpr QSize kClientSize = kWindow.Form1.clientSize;

constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

// The whole range of int coordinates, whose width Qt's own int arithmetic cannot hold.
const QRect kEverywhere(QPoint(kMin, kMin), QPoint(kMax, kMax));

// A window manager that puts the window back into full screen each time it leaves it, as a
// kiosk window manager may, up to kLimit times. Qt may tell a state more than once, and the
// offscreen platform reports each state change late: every return to no state counts.
class InsistingWindowManager : public QObject
{
public:
    static constexpr int kLimit = 10;

    explicit InsistingWindowManager(QWindow *window)
    {
        connect(window, &QWindow::windowStateChanged, this, [this, window](Qt::WindowState state) {
            if (state == Qt::WindowNoState && m_last != Qt::WindowNoState && m_insisted < kLimit) {
                ++m_insisted;
                m_pending = true;
                QMetaObject::invokeMethod(
                    window,
                    [this, window] {
                        m_pending = false;
                        window->setWindowStates(Qt::WindowFullScreen);
                    },
                    Qt::QueuedConnection);
            }
            m_last = state;
        });
    }
    int insisted() const { return m_insisted; }
    bool pending() const { return m_pending; }

private:
    Qt::WindowState m_last = Qt::WindowNoState;
    int m_insisted = 0;
    bool m_pending = false;
};

} // namespace

// Placement of the window and its content for whatever the platform reports, and the window
// kept at its size whatever the window manager asks.
class TestPlacement : public QObject
{
    Q_OBJECT
private slots:
    void centredPosition_data();
    void centredPosition();
    void outerSize_data();
    void outerSize();
    void centredOffset_data();
    void centredOffset();
    void keepsItsSize_data();
    void keepsItsSize();
    void contentCentredWhereTheWindowManagerInsists();
};

void TestPlacement::centredPosition_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("virtualScreen");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("position");

    const QRect screen(0, 0, 1280, 1024);
    const QList<QRect> one{screen};
    const QList<QRect> two{screen, {1280, 0, 1280, 1024}};
    QTest::newRow("zero frame") << QSize(0, 0) << screen << one << QPoint(640, 512);
    QTest::newRow("negative frame counts as zero")
        << QSize(-5, -7) << screen << one << QPoint(640, 512);
    QTest::newRow("most negative frame") << QSize(kMin, kMin) << screen << one << QPoint(640, 512);
    QTest::newRow("largest frame") << QSize(kMax, kMax) << screen << one << QPoint(0, 0);
    QTest::newRow("largest frame, screen off the origin")
        << QSize(kMax, kMax) << QRect(-1280, -1024, 1280, 1024) << one << QPoint(-1280, -1024);
    QTest::newRow("screen spanning all coordinates")
        << QSize(726, 329) << kEverywhere << one << QPoint(-363, -165);
    QTest::newRow("screen at the end of the coordinates")
        << QSize(726, 329) << QRect(QPoint(kMax - 99, kMax - 99), QPoint(kMax, kMax)) << one
        << QPoint(kMax - 99, kMax - 99);
    QTest::newRow("empty screen") << QSize(726, 329) << QRect() << one << QPoint(0, 0);
    QTest::newRow("inverted screen")
        << QSize(726, 329) << QRect(QPoint(100, 100), QPoint(0, 0)) << one << QPoint(100, 100);
    QTest::newRow("two screens, largest frame")
        << QSize(kMax, kMax) << QRect(0, 0, 2560, 1024) << two << QPoint(0, 0);
    QTest::newRow("two screens spanning all coordinates")
        << QSize(726, 329) << kEverywhere << QList<QRect>{kEverywhere, kEverywhere}
        << QPoint(-363, -165);
}

// The first screen of each row is the primary one.
void TestPlacement::centredPosition()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, virtualScreen);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, position);
    QCOMPARE(dormivista::centredPosition(frame, virtualScreen, screens, screens.first()), position);
}

void TestPlacement::outerSize_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QSize>("size");

    const QRect client(278, 367, 724, 308);
    QTest::newRow("framed") << QRect(277, 347, 726, 329) << client << QSize(726, 329);
    QTest::newRow("no frame yet") << client << client << QSize(724, 308);
    QTest::newRow("frame as wide as the window on each side")
        << client.adjusted(-724, -308, 724, 308) << client << QSize(3 * 724, 3 * 308);
    QTest::newRow("a border wider than the window")
        << client.adjusted(-725, 0, 0, 0) << client << QSize(724, 308);
    QTest::newRow("frame inside the window")
        << QRect(300, 400, 100, 100) << client << QSize(724, 308);
    QTest::newRow("frame beside the window") << QRect(0, 0, 100, 100) << client << QSize(724, 308);
    QTest::newRow("frame to the end of the coordinates")
        << QRect(QPoint(0, 0), QPoint(kMax, kMax)) << client << QSize(724, 308);
    QTest::newRow("frame spanning all coordinates") << kEverywhere << client << QSize(724, 308);
    QTest::newRow("window spanning all coordinates")
        << kEverywhere << kEverywhere << QSize(kMax, kMax);
    QTest::newRow("empty window") << QRect(0, 0, 10, 10) << QRect() << QSize(0, 0);
}

void TestPlacement::outerSize()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, client);
    QFETCH(QSize, size);
    QCOMPARE(dormivista::outerSize(frame, client), size);
}

void TestPlacement::centredOffset_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("offset");

    QTest::newRow("its own size") << kClientSize << QPoint(0, 0);
    QTest::newRow("maximised") << QSize(1280, 985) << QPoint(278, 338);
    QTest::newRow("one pixel larger") << QSize(725, 309) << QPoint(0, 0);
    QTest::newRow("smaller") << QSize(500, 200) << QPoint(-112, -54);
    QTest::newRow("odd smaller, rounded toward zero") << QSize(723, 307) << QPoint(0, 0);
    QTest::newRow("empty") << QSize(0, 0) << QPoint(-362, -154);
    QTest::newRow("largest") << QSize(kMax, kMax) << QPoint((kMax - 724) / 2, (kMax - 308) / 2);
    QTest::newRow("most negative") << QSize(kMin, kMin) << QPoint(kMin / 2 - 362, kMin / 2 - 154);
}

void TestPlacement::centredOffset()
{
    QFETCH(QSize, area);
    QFETCH(QPoint, offset);
    QCOMPARE(dormivista::centredOffset(kClientSize, area), offset);
}

void TestPlacement::keepsItsSize_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<QSize>("size");

    QTest::newRow("maximised") << Qt::WindowMaximized << QSize();
    QTest::newRow("full screen") << Qt::WindowFullScreen << QSize();
    QTest::newRow("resized larger") << Qt::WindowNoState << QSize(1000, 500);
    QTest::newRow("resized smaller") << Qt::WindowNoState << QSize(500, 200);
}

// The window manager's request goes through the platform window, as one from outside does;
// the window comes back to its size, state and place, showing what it showed before.
void TestPlacement::keepsItsSize()
{
    QFETCH(Qt::WindowState, state);
    QFETCH(QSize, size);
    MainWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWindow *window = form.windowHandle();
    const QPoint place = window->position();
    const QImage before = form.grab().toImage();

    if (size.isValid()) {
        window->resize(size);
    } else {
        window->setWindowStates(state);
    }
    QTRY_COMPARE(window->size(), kClientSize);
    QTRY_COMPARE(window->windowStates(), Qt::WindowNoState);
    QTRY_COMPARE(window->position(), place);
    QCOMPARE(form.size(), kClientSize);
    QCOMPARE(form.grab().toImage(), before);
}

// A window manager that insists on full screen keeps it after a few rounds, and the window's
// content then stands in the middle of what it is given.
void TestPlacement::contentCentredWhereTheWindowManagerInsists()
{
    MainWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWindow *window = form.windowHandle();
    const QImage before = form.grab().toImage();
    const InsistingWindowManager windowManager(window);

    window->setWindowStates(Qt::WindowFullScreen);
    QTRY_VERIFY(windowManager.insisted() >= FixedSizeKeeper::kRounds);
    // The window manager has the last word: the window stays full screen, and the keeper
    // gave up long before the window manager would have.
    const QSize screen = window->screen()->geometry().size();
    QTRY_VERIFY(!windowManager.pending() && window->windowStates() == Qt::WindowFullScreen &&
                form.size() == screen);
    QVERIFY2(windowManager.insisted() <= 2 * FixedSizeKeeper::kRounds,
             qPrintable(QString::number(windowManager.insisted())));

    const QRect content(dormivista::centredOffset(kClientSize, screen), kClientSize);
    QCOMPARE(form.grab(content).toImage(), before);
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
