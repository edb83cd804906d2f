// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "definition.h"
#include "fixedsizekeeper.h"
#include "mainwindow.h"
#include "placement.h"

#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <initializer_list>
#include <limits>
#include <optional>

using namespace dormivista;

namespace {

// The window's client area as its definition gives it.
constexpr QSize kClientSize = kWindow.Form1.clientSize;

// The rows below use both ends of the int range as sizes and coordinates. An edge at kMax with a
// start at kMin is 2^32 pixels wide, so plain int subtraction would overflow.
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
    // Bounds the exchange: a window that kept leaving full screen would otherwise be put back for
    // as long as the event loop runs.
    static constexpr int kLimit = 10;

    // The window is watched, not owned. Passing this as the connection's context ends the
    // connection when the watcher goes. Create the watcher while the window has no state, because
    // m_last starts from that.
    explicit InsistingWindowManager(QWindow *window)
    {
        connect(window, &QWindow::windowStateChanged, this, [this, window](Qt::WindowState state) {
            // Only a change from some state to none counts. After the reports full, none, none,
            // the second none finds m_last already at none and adds nothing.
            if (state == Qt::WindowNoState && m_last != Qt::WindowNoState && m_insisted < kLimit) {
                ++m_insisted;
                // Set before the request is queued, so that between the window's return to no
                // state and the new full screen a caller can tell that the last word is not spoken
                // yet.
                m_pending = true;
                // Queued, so the new state is asked for from the event loop and not inside the
                // signal that is still reporting the old one. Since the window is the context
                // object, the call is dropped if the window goes first.
                QMetaObject::invokeMethod(
                    window,
                    [this, window] {
                        m_pending = false;
                        window->setWindowStates(Qt::WindowFullScreen);
                    },
                    Qt::QueuedConnection);
            }
            // Stored after the test above, which needs the previous state, and stored for each
            // report, even once the limit is reached.
            m_last = state;
        });
    }
    int insisted() const { return m_insisted; }
    // True from the moment a return to no state is seen until the queued call asks for full screen
    // again.
    bool pending() const { return m_pending; }

private:
    // The state last reported, which tells a real return to no state from a repeated report.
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
    // Qt Test runs each test slot once per row of the slot with the same name and the ending
    // _data, so the two names must change together.
    void centredPosition_data();
    void centredPosition();
    void centredAtRatio_data();
    void centredAtRatio();
    void outerSize_data();
    void outerSize();
    void centredOffset_data();
    void centredOffset();
    void placeOnChangedScreen_data();
    void placeOnChangedScreen();
    void keeperDecides_data();
    void keeperDecides();
    void keepsItsSize_data();
    void keepsItsSize();
    void contentCentredWhereTheWindowManagerInsists();
};

// Half the room left is added to the screen's corner, and a frame larger than the screen goes to
// that corner instead of a negative offset. Sizes below zero count as zero: a frame of -5 x -7 on
// 1280 x 1024 stands at 640, 512.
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
    // The corner a frame too large falls back to is that of the screen, not the origin of the
    // coordinates.
    QTest::newRow("largest frame, screen off the origin")
        << QSize(kMax, kMax) << QRect(-1280, -1024, 1280, 1024) << one << QPoint(-1280, -1024);
    // The screen is 2^32 wide and high. Half of 2^32 - 726 added to -2^31 gives -363; for the
    // height, half of 2^32 - 329 is rounded down first, which gives -165 and not -164.
    QTest::newRow("screen spanning all coordinates")
        << QSize(726, 329) << kEverywhere << one << QPoint(-363, -165);
    // QRect built from two points includes both, so this screen is 100 x 100, smaller than the
    // frame, and the frame takes its corner without running past kMax.
    QTest::newRow("screen at the end of the coordinates")
        << QSize(726, 329) << QRect(QPoint(kMax - 99, kMax - 99), QPoint(kMax, kMax)) << one
        << QPoint(kMax - 99, kMax - 99);
    QTest::newRow("empty screen") << QSize(726, 329) << QRect() << one << QPoint(0, 0);
    // The corners are the wrong way round, which makes the width and height negative. Such a
    // screen leaves no room, and its left and top are still used.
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
    // The ratio is left out here, so these rows run with the parameter's default; centredAtRatio
    // passes it.
    QCOMPARE(dormivista::centredPosition(frame, virtualScreen, screens, screens.first()), position);
}

void TestPlacement::centredAtRatio_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("deviceFrame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("position");

    // A 1280 × 1024 screen, 731 × 585 logical at 1.75. The window's 1267 × 539 client
    // area with borders of 1, 1, 22, 1: its frame is 1269 × 562, centred at 5, 231 in device
    // pixels, which 3, 132 give (5.25 and 231); logical figures alone gave 2, 131, so the
    // client area stood at 251 instead of 253.
    QTest::newRow("1.75, borders 1, 1, 22, 1")
        << 1.75 << QSize(1269, 562) << QRect(0, 0, 1280, 1024) << QPoint(3, 132);
    // The room is 11 x 456 device pixels, half of it 5 and 228. Divided by 1.75 that is 2.86 and
    // 130.3, which round to 3 and 130.
    QTest::newRow("1.75, borders 1, 1, 28, 1")
        << 1.75 << QSize(1269, 568) << QRect(0, 0, 1280, 1024) << QPoint(3, 130);
    // (1280 - 907) / 2 is 186 and (1024 - 414) / 2 is 305; divided by 1.25 they are 148.8 and 244,
    // hence 149, 244.
    QTest::newRow("1.25") << 1.25 << QSize(907, 414) << QRect(0, 0, 1280, 1024) << QPoint(149, 244);
    // 1024 at 1.5 is 683 logical, 1025 back: the screen's own size centres 270.5 at 180.
    QTest::newRow("1.5, borders 1, 1, 20, 1")
        << 1.5 << QSize(1088, 483) << QRect(0, 0, 1280, 1024) << QPoint(64, 180);
    QTest::newRow("1, as centredPosition")
        << 1.0 << QSize(726, 337) << QRect(0, 0, 1280, 1024) << QPoint(277, 343);
    // A ratio of zero must not be divided by; the row expects the same place as the row for 1.
    QTest::newRow("no ratio counts as 1")
        << 0.0 << QSize(726, 337) << QRect(0, 0, 1280, 1024) << QPoint(277, 343);
}

// Centred in device pixels: the frame's corner, placed by Qt at round(logical × ratio), lies
// within half a logical pixel of the centre in device pixels.
void TestPlacement::centredAtRatio()
{
    QFETCH(double, ratio);
    QFETCH(QSize, deviceFrame);
    QFETCH(QRect, screen);
    QFETCH(QPoint, position);
    // Frame and screen go in as device pixels, while the expected position is logical. The one
    // screen serves as the virtual screen, the list and the primary screen.
    QCOMPARE(dormivista::centredPosition(deviceFrame, screen, {screen}, screen, ratio), position);
}

// A reported frame is believed only where it is plausible around the client area; otherwise the
// client's own size stands. The framed row has borders of 1, 20, 1 and 1 pixels, so 724 x 308
// becomes 726 x 329.
void TestPlacement::outerSize_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QSize>("size");

    const QRect client(278, 367, 724, 308);
    QTest::newRow("framed") << QRect(277, 347, 726, 329) << client << QSize(726, 329);
    QTest::newRow("no frame yet") << client << client << QSize(724, 308);
    // The largest border still accepted: as wide as the window itself on both sides and as high
    // above and below. The next row has one pixel more on the left and falls back to 724 x 308.
    QTest::newRow("frame as wide as the window on each side")
        << client.adjusted(-724, -308, 724, 308) << client << QSize(3 * 724, 3 * 308);
    QTest::newRow("a border wider than the window")
        << client.adjusted(-725, 0, 0, 0) << client << QSize(724, 308);
    // The frame has to enclose the client area. One that lies inside it, or beside it as in the
    // next row, is ignored.
    QTest::newRow("frame inside the window")
        << QRect(300, 400, 100, 100) << client << QSize(724, 308);
    QTest::newRow("frame beside the window") << QRect(0, 0, 100, 100) << client << QSize(724, 308);
    QTest::newRow("frame to the end of the coordinates")
        << QRect(QPoint(0, 0), QPoint(kMax, kMax)) << client << QSize(724, 308);
    QTest::newRow("frame spanning all coordinates") << kEverywhere << client << QSize(724, 308);
    // Frame and client agree, but their extent of 2^32 does not fit an int, so the size is capped
    // at kMax.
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

// The offset is half the difference between the area and the 724 x 308 content, and is negative
// where the area is smaller. 1280 x 985 gives 556 / 2 = 278 and 677 / 2 = 338.
void TestPlacement::centredOffset_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("offset");

    QTest::newRow("its own size") << kClientSize << QPoint(0, 0);
    QTest::newRow("maximised") << QSize(1280, 985) << QPoint(278, 338);
    QTest::newRow("one pixel larger") << QSize(725, 309) << QPoint(0, 0);
    QTest::newRow("smaller") << QSize(500, 200) << QPoint(-112, -54);
    // The difference is -1 each way, and half of it becomes 0. Rounding down would give -1 and
    // shift the content by a pixel.
    QTest::newRow("odd smaller, rounded toward zero") << QSize(723, 307) << QPoint(0, 0);
    QTest::newRow("empty") << QSize(0, 0) << QPoint(-362, -154);
    QTest::newRow("largest") << QSize(kMax, kMax) << QPoint((kMax - 724) / 2, (kMax - 308) / 2);
    // kMin - 724 would overflow an int, so the expected value halves both terms first. Both are
    // even, so nothing is lost by that.
    QTest::newRow("most negative") << QSize(kMin, kMin) << QPoint(kMin / 2 - 362, kMin / 2 - 154);
}

void TestPlacement::centredOffset()
{
    QFETCH(QSize, area);
    QFETCH(QPoint, offset);
    QCOMPARE(dormivista::centredOffset(kClientSize, area), offset);
}

// An empty optional means that the window stays where it is, a value is the place to move to. Keep
// the two apart: 0, 0 is a real place, as the last rows show.
void TestPlacement::placeOnChangedScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<std::optional<QPoint>>("place");

    const QRect centred(277, 347, 726, 329);
    QTest::newRow("fits: left alone")
        << centred << QRect(0, 0, 1280, 1024) << std::optional<QPoint>();
    // 74 + 726 is 800 and 271 + 329 is 600, so the frame touches the right and bottom edges and
    // still fits. One pixel further, in the row that starts at 75, it is centred again.
    QTest::newRow("fits exactly at the corner")
        << QRect(74, 271, 726, 329) << QRect(0, 0, 800, 600) << std::optional<QPoint>();
    QTest::newRow("shrunk to 800 x 600")
        << centred << QRect(0, 0, 800, 600) << std::optional<QPoint>({37, 135});
    QTest::newRow("shrunk to 1024 x 768")
        << QRect(597, 435, 726, 329) << QRect(0, 0, 1024, 768) << std::optional<QPoint>({149, 219});
    QTest::newRow("one pixel off on the right")
        << QRect(75, 0, 726, 329) << QRect(0, 0, 800, 600) << std::optional<QPoint>({37, 135});
    QTest::newRow("off on the left")
        << QRect(-1, 100, 726, 329) << QRect(0, 0, 800, 600) << std::optional<QPoint>({37, 135});
    QTest::newRow("off on the top")
        << QRect(10, -1, 726, 329) << QRect(0, 0, 800, 600) << std::optional<QPoint>({37, 135});
    // The available area starts at 30, so the place is 30 + (570 - 329) / 2 = 150. Leaving out the
    // area's own top would put the window at 120.
    QTest::newRow("a panel took the top")
        << QRect(10, 10, 726, 329) << QRect(0, 30, 800, 570) << std::optional<QPoint>({37, 150});
    // The frame fits across but reaches below 768. It is centred on the second screen, at 1280 +
    // 149, and not brought to the first one.
    QTest::newRow("on a second screen to the right")
        << QRect(1400, 900, 726, 329) << QRect(1280, 0, 1024, 768)
        << std::optional<QPoint>({1429, 219});
    // Each direction is handled on its own: 640 is narrower than the frame, so x is the screen's
    // left edge, while the height still has room and is centred at 75.
    QTest::newRow("larger than the screen")
        << centred << QRect(0, 0, 640, 480) << std::optional<QPoint>({0, 75});
    QTest::newRow("screen spanning all coordinates")
        << centred << kEverywhere << std::optional<QPoint>();
    QTest::newRow("frame spanning all coordinates")
        << kEverywhere << QRect(0, 0, 800, 600) << std::optional<QPoint>({0, 0});
    QTest::newRow("empty screen") << centred << QRect() << std::optional<QPoint>({0, 0});
}

// A window that fits the screen's new area stays where it is; one partly off it is centred on
// it.
void TestPlacement::placeOnChangedScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(std::optional<QPoint>, place);
    QCOMPARE(dormivista::placeOnChangedScreen(frame, available), place);
}

namespace {

// The decision as the rows write it.
QString decisionText(const KeeperDecision &decision)
{
    // Only the fields that belong to the action are read: the states for DropStates, the place for
    // GoBack.
    switch (decision.action) {
    case KeeperDecision::Action::Nothing:
        return QStringLiteral("-");
    case KeeperDecision::Action::GiveSize:
        return QStringLiteral("size");
    case KeeperDecision::Action::DropStates:
        // The rows write a plain "drop", so a decision that would leave the window maximised or
        // full screen gets another text and fails its row. A minimised state that is kept does not
        // matter here.
        return decision.states & (Qt::WindowMaximized | Qt::WindowFullScreen)
                   ? QStringLiteral("drop, keeping a sizing state")
                   : QStringLiteral("drop");
    case KeeperDecision::Action::GoBack:
        return QStringLiteral("back %1,%2").arg(decision.place.x()).arg(decision.place.y());
    case KeeperDecision::Action::Yield:
        return QStringLiteral("yield");
    }
    // Reached only by a value outside the cases above; no row expects this text, so such a
    // decision fails its row.
    return QStringLiteral("?");
}

// Names are joined by a bar, so "max|full" sets two states. "none" has no branch of its own and
// leaves the set empty; a new name in the rows needs a branch here.
Qt::WindowStates statesOf(const QString &text)
{
    Qt::WindowStates states;
    for (const QString &name : text.split(QLatin1Char('|'))) {
        if (name == QLatin1StringView("max")) {
            states |= Qt::WindowMaximized;
        } else if (name == QLatin1StringView("full")) {
            states |= Qt::WindowFullScreen;
        } else if (name == QLatin1StringView("min")) {
            states |= Qt::WindowMinimized;
        }
    }
    return states;
}

} // namespace

// Sequences of what the window saw, recorded under each window manager (the keeper's debug
// lines: QT_LOGGING_RULES=dormivista.keeper.debug=true, tests/window/record_keeper.sh), one line a
// report: the milliseconds, what was reported, and after "->" what the keeper must do then
// ("-" or nothing: nothing new). The window's own size is 724 x 308; the reports up to the
// first request are the window's show and centring.
void TestPlacement::keeperDecides_data()
{
    QTest::addColumn<QStringList>("lines");

    // The usual start of a sequence. None of these reports may bring a decision, and the last one,
    // 278,367, is the place that the "back" decisions of many rows return to.
    const QStringList shown{QStringLiteral("42 size 724x308"), QStringLiteral("42 place 278,358"),
                            QStringLiteral("42 states none"), QStringLiteral("67 place 278,367")};
    // With afterShow false the row brings its own show and centring, for window managers that
    // report them in another order or settle the window at another place.
    const auto row = [&](const char *name, std::initializer_list<const char *> lines,
                         bool afterShow = true) {
        QStringList all = afterShow ? shown : QStringList();
        for (const char *line : lines) {
            all.append(QString::fromLatin1(line));
        }
        QTest::newRow(name) << all;
    };

    // The place told about two and a half seconds after the full screen ended is a move by the
    // user, so nothing answers it.
    row("openbox, full screen",
        {"6642 states full -> drop", "6648 states none", "9151 place 101,120"});
    row("openbox, full screen: the place told after the state",
        {"6663 states full -> drop", "6665 place 0,0", "6667 states none", "6668 place 278,367"});
    // One request arrives in pieces. The first wrong size is answered, the second, 1280x985, is
    // not answered again, and the maximised state gets its own answer. When the size is right at
    // last the window still stands at 278,20, so it is sent back to 278,367.
    row("fluxbox, maximise",
        {"1673 size 724x983 -> size", "1682 place 278,20", "1683 size 1280x985", "1694 place 0,19",
         "1694 states max -> drop", "1697 place 1,20", "1700 size 724x983", "1704 place 278,20",
         "1705 states none", "1705 size 724x308 -> back 278,367", "1710 place 278,367"});
    // The wrong place can also come last: size, state and place are all right again at 1652, and
    // the move told a millisecond later must still be undone.
    row("fluxbox, maximise: moved to the top after it is back",
        {"1621 states max -> drop", "1621 size 1280x985", "1632 place 0,19", "1637 place 1,20",
         "1640 size 724x983", "1644 place 278,20", "1645 states none -> size", "1647 size 724x308",
         "1652 place 278,367", "1653 place 278,20 -> back 278,367", "1654 place 278,367"});
    row("fluxbox, resize", {"4181 size 1000x700 -> size", "4191 size 724x308"});
    // The place 277,366 is told just before the full screen size and is part of the same request.
    // It must not become the window's own place, so the way back leads to 278,367.
    row("fluxbox, full screen after its border move",
        {"6687 place 277,366", "6688 size 1280x1024 -> size", "6702 place 0,0",
         "6702 states full -> drop", "6704 place 1,1", "6705 size 724x308", "6710 place 278,367",
         "6710 states none", "6720 place 277,366 -> back 278,367", "6725 place 278,367"});
    row("icewm, resize", {"4153 size 1000x700 -> size", "4160 place 278,298",
                          "4162 size 724x308 -> back 278,367", "4169 place 278,367"});
    row("icewm, full screen",
        {"6663 size 1280x1024 -> size", "6670 place 0,0", "6670 states full -> drop",
         "6676 size 724x308", "6682 place 278,367", "6682 states none", "9168 place 105,124"});
    // At 6669 the size is right, but the state is still full screen. The way back has to wait
    // until the state is gone.
    row("icewm, full screen: the size taken before the state, left at the state's place",
        {"6647 size 1280x1024 -> size", "6657 place 0,0", "6660 states full -> drop",
         "6669 size 724x308", "6680 states none -> back 278,367", "9156 place 100,100"});
    row("i3, floating: resize, full screen and the full screen's place told again, moved",
        {"54 size 724x308", "55 place 278,358", "56 states none", "60 place 280,376",
         "65 place 276,348", "4123 size 1000x700 -> size", "4132 size 724x308",
         "6628 states full -> drop", "6628 size 1280x1024", "6637 place 0,0", "6637 states none",
         "6638 size 724x308", "6644 place 276,348", "6644 place 0,0", "9136 place 100,100"},
        false);
    row("i3, floating: full screen, put back by i3 itself",
        {"54 size 724x308", "55 place 278,358", "56 states none", "60 place 280,376",
         "65 place 276,348", "6782 states full -> drop", "6782 size 1280x1024", "6791 place 0,0",
         "6797 states none", "6797 size 724x308", "6803 place 276,348"},
        false);
    // The second tiling comes about two and a half seconds after the first and is refused like a
    // new request, not yielded to. The place told after the window floats again is accepted.
    row("i3, tiled: refused, tiled anew, floating again",
        {"9136 place 100,100", "11648 size 1276x985 -> size", "11658 place 2,18",
         "14162 size 1276x482 -> size", "16676 size 724x308", "16682 place 280,376"});
    row("jwm, shown state first, full screen",
        {"47 states none", "52 size 724x308", "52 place 278,358", "57 place 278,369",
         "6613 size 1280x1024 -> size", "6621 place 0,0", "6621 states full -> drop",
         "6633 states none", "6633 size 724x308 -> back 278,369", "6639 place 278,369"},
        false);
    row("twm: resize", {"4067 size 1000x700 -> size", "4080 size 724x308", "9079 place 100,100"});
    row("xfwm4: full screen",
        {"55 size 724x308", "55 place 278,358", "55 states none", "60 place 278,370",
         "6610 size 1280x1024 -> size", "6620 place 0,0", "6620 states full -> drop",
         "6629 size 724x308", "6637 place 278,370", "6637 states none", "9115 place 105,129"},
        false);
    row("metacity: nothing taken", {"9143 place 100,137"});
    row("marco: nothing taken, the state told before the size",
        {"42 states none", "75 size 724x308", "75 place 278,358", "76 place 278,368",
         "9132 place 103,123"},
        false);
    // The user's move to 412,541 makes that the window's place. The window manager restores it by
    // itself after the full screen, so no way back is asked for.
    row("herbstluftwm: moved for a resize, full screen",
        {"4144 place 412,541", "6654 place 278,358", "6654 states full -> drop",
         "6663 place 412,541", "6665 states none", "9150 place 238,296"});
    // The maximised state never goes away. Giving up is decided when a report comes in, so the
    // yield appears at 9000, and the same report at 12000 brings nothing more.
    row("awesome: maximise refused, then full screen",
        {"1654 states max -> drop", "1658 place 1,41", "6658 states max|full -> drop",
         "6661 size 724x328", "6665 place 0,0", "6665 states max", "6670 size 724x308",
         "6672 place 1,41", "9000 place 1,41 -> yield", "12000 place 1,41"});
    row("matchbox: its own size from the start, refused, full screen",
        {"72 size 724x308", "73 place 4,20", "73 states none", "73 size 1272x1000 -> size",
         "6623 states full -> drop", "6623 size 1280x1024", "6633 place 0,0", "6639 states none",
         "6639 size 1272x1000 -> size", "6644 place 4,20", "9000 place 4,20 -> yield",
         "12000 place 4,20"},
        false);
    // Full screen again 20 ms after it was refused means that the window manager insists. After
    // the yield, the foreign sizes and places that follow must not start the exchange again.
    row("a manager that insists on full screen",
        {"1000 states full -> drop", "1000 size 1280x1024", "1010 place 0,0", "1012 size 724x308",
         "1012 states none", "1015 place 278,367", "1020 states full -> yield",
         "1020 size 1280x1024", "1030 place 0,0", "5000 place 0,0", "9000 size 1280x1024"});
    row("a manager that insists on a size",
        {"1000 size 1000x700 -> size", "1010 size 724x308", "1020 size 1000x700 -> yield",
         "1030 place 240,300", "5000 size 1000x700"});
    // Yielding is not for good: once the window is back at no state and 724x308, a later maximise
    // is refused as the first one was.
    row("a manager that insists, then lets go; a maximise later is given back",
        {"1000 states full -> drop", "1012 states none", "1020 states full -> yield",
         "8000 states none", "8000 size 724x308", "12000 states max -> drop", "12010 states none"});
    // The counterpart of the row that insists: the same state four seconds apart is two requests,
    // and each is refused.
    row("maximised twice by the user, seconds apart",
        {"2000 states max -> drop", "2010 states none", "6000 states max -> drop",
         "6010 states none"});
    // The moves at 2000 and 2020 come before the request, so 520,110 is the place to return to.
    // The one at 5005 comes after it and belongs to the window manager.
    row("moved by the user, then resized: back where the user put it",
        {"2000 place 500,100", "2020 place 520,110", "5000 size 1000x700 -> size",
         "5005 place 400,60", "5010 size 724x308 -> back 520,110"});
    // A wrong size is left alone while the window is minimised and answered when the state ends.
    row("minimised and shown again", {"2000 states min", "2000 size 1280x1024",
                                      "5000 states none -> size", "5010 size 724x308"});
    row("reports before the first size",
        {"0 states none", "0 place 278,358", "5 size 724x308", "10 place 278,367"}, false);
}

// The keeper's decision after each report of a recorded sequence.
void TestPlacement::keeperDecides()
{
    QFETCH(QStringList, lines);
    // Captures the milliseconds, the kind, the value and, where there is an arrow, the decision:
    // "1705 size 724x308 -> back 278,367" gives 1705, size, 724x308 and "back 278,367". Static, so
    // it is compiled once for all rows.
    static const QRegularExpression line(
        QStringLiteral(R"(^(\d+) (size|states|place) (\S+)(?: -> (.+))?$)"));
    // One policy sees the whole sequence, because its answer depends on the reports before. Time
    // comes from the lines alone, so the row needs no waiting.
    FixedSizePolicy policy(kClientSize);
    int decisions = 0;
    for (const QString &text : std::as_const(lines)) {
        const QRegularExpressionMatch match = line.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const qint64 ms = match.captured(1).toLongLong();
        const QString kind = match.captured(2);
        const QString value = match.captured(3);
        KeeperDecision decision;
        if (kind == QLatin1StringView("size")) {
            const QStringList wh = value.split(QLatin1Char('x'));
            decision = policy.sizeSeen(ms, QSize(wh.at(0).toInt(), wh.at(1).toInt()));
        } else if (kind == QLatin1StringView("place")) {
            const QStringList xy = value.split(QLatin1Char(','));
            decision = policy.placeSeen(ms, QPoint(xy.at(0).toInt(), xy.at(1).toInt()));
        } else {
            // The expression lets through three kinds only, so what is neither a size nor a place
            // is a list of states.
            decision = policy.statesSeen(ms, statesOf(value));
        }
        // A line without an arrow captures nothing here and must bring no decision, so silence is
        // checked as strictly as an answer.
        const QString expected =
            match.captured(4).isEmpty() ? QStringLiteral("-") : match.captured(4);
        // The report is put in front of both texts so that a failure shows which line of the
        // sequence went wrong.
        const QString report = text.section(QStringLiteral(" -> "), 0, 0);
        QCOMPARE(report + QStringLiteral(" -> ") + decisionText(decision),
                 report + QStringLiteral(" -> ") + expected);
        decisions += decision.action != KeeperDecision::Action::Nothing;
    }
    // Each arrow in a row stands for one decision other than Nothing, so both counts agree.
    QCOMPARE(decisions, lines.filter(QStringLiteral(" -> ")).size());
}

void TestPlacement::keepsItsSize_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<QSize>("size");

    // An invalid size marks a row that asks for a state; a valid one marks a row that asks for
    // that size.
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
    // The platform window exists only once the form has been shown, so the handle is fetched after
    // that.
    QWindow *window = form.windowHandle();
    // Taken after the window is exposed and before the request, as the place and picture it has to
    // return to.
    const QPoint place = window->position();
    const QImage before = form.grab().toImage();

    if (size.isValid()) {
        window->resize(size);
    } else {
        window->setWindowStates(state);
    }
    // The answers travel through the event loop, so each of these waits and retries until the
    // value is right or the time is up.
    QTRY_COMPARE(window->size(), kClientSize);
    QTRY_COMPARE(window->windowStates(), Qt::WindowNoState);
    QTRY_COMPARE(window->position(), place);
    // The form's own size is checked apart from the platform window's, as the two are updated
    // separately.
    QCOMPARE(form.size(), kClientSize);
    QCOMPARE(form.grab().toImage(), before);
}

// A window manager that insists on full screen keeps it after the window gave it back once,
// and the window's content then stands in the middle of what it is given.
void TestPlacement::contentCentredWhereTheWindowManagerInsists()
{
    MainWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWindow *window = form.windowHandle();
    const QImage before = form.grab().toImage();
    // Declared after the form, so it is destroyed first and no longer listens while the window
    // closes. It is connected before the first request, so it sees the window enter full screen.
    const InsistingWindowManager windowManager(window);

    window->setWindowStates(Qt::WindowFullScreen);
    // Shows that the window did leave full screen once; without this the next check could pass on
    // the first request alone.
    QTRY_VERIFY(windowManager.insisted() >= 1);
    // The window manager has the last word: the window stays full screen.
    const QSize screen = window->screen()->geometry().size();
    // All three have to hold at once: no request still queued, the state full screen, and the form
    // already resized to the whole screen.
    QTRY_VERIFY(!windowManager.pending() && window->windowStates() == Qt::WindowFullScreen &&
                form.size() == screen);
    // Leaves time for a second refusal to show. A count that stays at 1, well below kLimit, means
    // that the window gave in and not that the window manager stopped.
    QTest::qWait(300);
    QCOMPARE(windowManager.insisted(), 1);
    QCOMPARE(window->windowStates(), Qt::WindowFullScreen);

    // On a 1280 x 1024 screen the content would start at 278, 358. The rectangle has the window's
    // own size, so its picture can be compared with the one taken before.
    const QRect content(dormivista::centredOffset(kClientSize, screen), kClientSize);
    QCOMPARE(form.grab(content).toImage(), before);
}

// MainWindow is a widget, so the main function made here has to create a QApplication, which it
// does when the test is built with Qt Widgets.
QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
