// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The running window under the faults a machine and a user bring: the window closed or Esc
// pressed in the middle of an exercise, a minimised window, a blocked thread, a long run, and
// every input that could leave the main tab once the exercise runs. The first cases run the
// real event loop until the window ends it.

#include "mainwindow.h"
#include "pagecontrol.h"
#include "style.h"
#include "ticksource.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace dormivista;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kFlashMillisecond = 263;
constexpr std::uint32_t kPlainMillisecond = 0;
static_assert(flashDraw(kFlashMillisecond) == kFlashDraw);
static_assert(flashDraw(kPlainMillisecond) != kFlashDraw);

constexpr int kShortLimit = 600; // ms; long enough for a dozen ticks, short enough for a test
constexpr int kDrivenTicks = 10000;

enum class Action
{
    Close,    // the close box
    Escape,   // the Esc key
    Minimise, // the window goes to the task bar and the exercise goes on
    Block,    // the window's thread is busy for three tick periods
    Drive,    // ten thousand ticks delivered as fast as the window takes them
};

// Warnings and errors logged while a case runs, the program's own and those Qt gives about
// how the program uses it.
QStringList g_messages;
QtMessageHandler g_previousHandler = nullptr;

void collectMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        g_messages.append(message);
    }
    g_previousHandler(type, context, message);
}

std::chrono::duration<double, std::milli> ms(SteadyClock::duration d)
{
    return d;
}

} // namespace

Q_DECLARE_METATYPE(Action)

namespace {

// What a user can do to the tab strip or the window to reach another page.
enum class Input
{
    WheelDown,
    WheelUp,
    WheelSideways,
    Key,
    ClickHelpTab, // where the help tab was before the first tick
    ClickMainTab,
};

} // namespace

Q_DECLARE_METATYPE(Input)

class TestFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void faults_data();
    void faults();
    void inputsKeepTheMainTab_data();
    void inputsKeepTheMainTab();

private:
    TickSource *timer(const char *name) const
    {
        return m_form->findChild<TickSource *>(QLatin1StringView(name));
    }
    void onTick();
    void act();
    void checkGrid(Action action);
    // Checks tick n of the exercise against the tick rules; keeps the first rule broken.
    void checkRules(int n);

    std::unique_ptr<MainWindow> m_form;
    // What one case has seen; reset before each.
    struct RealTick
    {
        int n;
        SteadyClock::time_point at;
        SteadyClock::time_point nextDue; // when the timer then meant the next tick to come
    };
    struct Run
    {
        Action action = Action::Close;
        int actionTick = 0;
        bool flash = false;
        int period = kNormalInterval;
        std::string lastCounter;
        int ticks = 0; // ticks the window ran, counted from the model
        bool driving = false;
        bool acted = false;
        std::vector<RealTick> realTicks; // ticks the timer delivered, as they came
        SteadyClock::time_point origin;  // of the tick timer's grid
        SteadyClock::time_point actionEnd;
        std::uint64_t dropped = 0;
        bool minimisedWhileTicking = false;
        QString broken;
    } m_run;
};

void TestFaults::initTestCase()
{
    useTheProgramsLook();
    g_previousHandler = qInstallMessageHandler(collectMessages);
}

void TestFaults::cleanupTestCase()
{
    qInstallMessageHandler(g_previousHandler);
}

void TestFaults::init()
{
    m_run = Run();
}

void TestFaults::cleanup()
{
    m_form.reset();
    g_messages.clear();
}

void TestFaults::faults_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("atTick"); // 0: as soon as the event loop runs
    QTest::addColumn<bool>("flash");
    QTest::addColumn<int>("timeLimit");

    // The window ends with the action: the time limit is far away.
    for (const auto &[action, name] :
         {std::pair{Action::Close, "close box"}, std::pair{Action::Escape, "Esc"}}) {
        QTest::addRow("%s before the start", name) << action << false << 0 << false << kTimeLimit;
        QTest::addRow("%s on a flash tick", name) << action << true << 2 << true << kTimeLimit;
        QTest::addRow("%s on a phrase tick", name) << action << true << 3 << false << kTimeLimit;
    }
    // The exercise goes on after the action and the time limit ends it.
    QTest::newRow("minimised") << Action::Minimise << true << 2 << false << kShortLimit;
    QTest::newRow("blocked for three periods")
        << Action::Block << true << 3 << false << kShortLimit;
    // Real ticks still follow the driven ones, however long driving them took. Driving them
    // takes over four seconds in the sanitizer build on two busy cores, since each tick draws
    // the next frame ahead; the limit leaves room for real ticks after that.
    QTest::newRow("ten thousand ticks") << Action::Drive << true << 0 << false << 10 * kShortLimit;
}

// Whatever happens, the event loop ends with 0, nothing is logged, no tick runs after the end,
// every tick follows the rules, and the ticks the timer delivers keep their grid: never two
// close together, never off the grid for long.
void TestFaults::faults()
{
    QFETCH(Action, action);
    QFETCH(bool, started);
    QFETCH(int, atTick);
    QFETCH(bool, flash);
    QFETCH(int, timeLimit);
    const bool endsWithAction = action == Action::Close || action == Action::Escape;

    m_run.action = action;
    m_run.actionTick = atTick;
    m_run.flash = flash;
    const std::uint32_t millisecond = flash ? kFlashMillisecond : kPlainMillisecond;
    m_form = std::make_unique<MainWindow>([millisecond] { return millisecond; }, timeLimit);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_run.period = m_form->model().tickTimer.interval;
    m_run.lastCounter = m_form->model().cycleCounter.caption;
    // Runs after the window's own handler of the same tick.
    connect(timer("Timer1"), &TickSource::tick, this, &TestFaults::onTick);

    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    guard.start(timeLimit == kTimeLimit ? 5000 : timeLimit + 5000);

    const auto start = SteadyClock::now();
    if (started) {
        QTest::mouseClick(m_form->findChild<QWidget *>(QStringLiteral("Button3")), Qt::LeftButton);
    }
    if (atTick == 0) {
        QTimer::singleShot(0, this, &TestFaults::act);
    }
    const int code = QCoreApplication::exec();
    const auto exited = SteadyClock::now();
    guard.stop();

    QCOMPARE(code, 0);
    QVERIFY(m_run.acted);
    QVERIFY(!m_form->isVisible());
    QVERIFY2(m_run.broken.isEmpty(), qPrintable(m_run.broken));

    // Nothing ticks after the end, not even with the event loop running on.
    const int ticksAtEnd = m_run.ticks;
    const std::string counterAtEnd = m_form->model().cycleCounter.caption;
    QTest::qWait(3 * m_run.period);
    QCOMPARE(m_run.ticks, ticksAtEnd);
    QCOMPARE(m_form->model().cycleCounter.caption, counterAtEnd);
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(QLatin1Char('\n'))));

    if (endsWithAction) {
        QCOMPARE(m_run.ticks, atTick);
        return;
    }

    // The time limit ends the exercise on time and the ticks went on up to it.
    const auto elapsed = exited - start;
    QVERIFY2(elapsed >= std::chrono::milliseconds(timeLimit),
             qPrintable(QStringLiteral("ended after %1 ms").arg(ms(elapsed).count())));
    // A thread kept busy past the limit (ten thousand driven ticks on a starved machine) ends
    // the exercise as soon as it is free again.
    const auto due = std::max<SteadyClock::duration>(std::chrono::milliseconds(timeLimit),
                                                     m_run.actionEnd - start);
    QVERIFY2(elapsed < due + 1500ms, qPrintable(QStringLiteral("ended after %1 ms, due after %2 ms")
                                                    .arg(ms(elapsed).count())
                                                    .arg(ms(due).count())));
    const auto realTicks = static_cast<int>(m_run.realTicks.size());
    QVERIFY2(realTicks <= timeLimit / m_run.period + 1,
             qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(realTicks).arg(timeLimit)));
    const auto afterAction =
        std::count_if(m_run.realTicks.begin(), m_run.realTicks.end(),
                      [&](const RealTick &t) { return t.at >= m_run.actionEnd; });
    // How many ticks a starved machine delivers is a figure of speed (bench/); ticks that went
    // on at all are the rule, where the action left room for them before the time limit (a
    // sanitizer build on busy cores can drive its ten thousand ticks past the limit, and then
    // the exercise rightly ends at once).
    const auto ticking = exited - m_run.actionEnd;
    const bool roomLeft = m_run.actionEnd - start + 3 * std::chrono::milliseconds(m_run.period) <
                          std::chrono::milliseconds(timeLimit);
    QVERIFY2(!roomLeft || afterAction >= 2,
             qPrintable(QStringLiteral("%1 ticks in the %2 ms after the action")
                            .arg(afterAction)
                            .arg(ms(ticking).count())));
    if (action == Action::Minimise) {
        QVERIFY(m_run.minimisedWhileTicking);
    }

    checkGrid(action);
}

// Ticks after the action: the first comes without waiting for the grid after a block, the rest
// lie on the grid again; no two ever come close together. The grid and the spacing are read
// from when the timer meant each tick to come, which a busy machine cannot shift; how late the
// ticks came on the machine is a figure for bench/.
void TestFaults::checkGrid(Action action)
{
    const auto period = std::chrono::milliseconds(m_run.period);
    const auto firstAfter =
        std::find_if(m_run.realTicks.begin(), m_run.realTicks.end(),
                     [&](const RealTick &t) { return t.at >= m_run.actionEnd; });
    QVERIFY(firstAfter != m_run.realTicks.end());
    const auto wait = firstAfter->at - m_run.actionEnd;
    // After another action the ticks simply go on: no pause of its own, with room for a busy
    // machine's lateness (65 ms seen for a 40 ms period in a loaded CI run).
    QVERIFY2(wait < (action == Action::Block ? period / 2 : period * 3 / 2 + 200ms),
             qPrintable(QStringLiteral("first tick %1 ms after the action").arg(ms(wait).count())));
    for (auto it = m_run.realTicks.begin() + 1; it != m_run.realTicks.end(); ++it) {
        const RealTick &previous = *std::prev(it);
        QVERIFY2(it->at >= previous.nextDue,
                 qPrintable(QStringLiteral("tick %1 came %2 ms before it was due")
                                .arg(it->n)
                                .arg(ms(previous.nextDue - it->at).count())));
        const auto gap = it->nextDue - previous.nextDue;
        QVERIFY2(gap >= period / 2,
                 qPrintable(QStringLiteral("ticks after %1 and %2 due %3 ms apart")
                                .arg(previous.n)
                                .arg(it->n)
                                .arg(ms(gap).count())));
    }
    // A tick that came late itself puts its successor off the grid, so one on it is enough.
    QVERIFY2(std::any_of(std::next(firstAfter), m_run.realTicks.end(),
                         [&](const RealTick &t) {
                             return (t.nextDue - m_run.origin) % period ==
                                    SteadyClock::duration::zero();
                         }),
             "no tick after the action was due on the grid laid at the start");
    if (action == Action::Block) {
        // The periods the thread was blocked for were dropped, not delivered late.
        QVERIFY2(m_run.dropped >= 2,
                 qPrintable(QStringLiteral("%1 periods dropped").arg(m_run.dropped)));
    }
}

void TestFaults::inputsKeepTheMainTab_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("wheel down over the strip") << Input::WheelDown << QKeySequence();
    QTest::newRow("wheel up over the strip") << Input::WheelUp << QKeySequence();
    QTest::newRow("wheel sideways over the strip") << Input::WheelSideways << QKeySequence();
    QTest::newRow("click where the help tab was") << Input::ClickHelpTab << QKeySequence();
    QTest::newRow("click on the main tab") << Input::ClickMainTab << QKeySequence();
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_PageUp),
          QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_End),
          QKeySequence(Qt::ALT | Qt::Key_2), QKeySequence(Qt::Key_Tab)}) {
        QTest::addRow("key %s", qPrintable(key.toString())) << Input::Key << key;
    }
}

// From the first tick the main tab is the only page: no input shows the help page or leaves the
// main tab without a page, and the exercise goes on showing.
void TestFaults::inputsKeepTheMainTab()
{
    QFETCH(Input, input);
    QFETCH(QKeySequence, key);
    m_form = std::make_unique<MainWindow>([] { return kPlainMillisecond; });
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTabBar *tabs = m_form->findChild<PageControl *>()->tabBar();
    QWidget *mainTab = m_form->findChild<QWidget *>(QStringLiteral("TabSheet1"));
    QWidget *helpTab = m_form->findChild<QWidget *>(QStringLiteral("TabSheet2"));
    const QPoint helpTabAt = tabs->tabRect(1).center();
    const QPoint mainTabAt = tabs->tabRect(0).center();

    QTest::mouseClick(m_form->findChild<QWidget *>(QStringLiteral("Button3")), Qt::LeftButton);
    emit timer("Timer1")->tick();
    QVERIFY(!tabs->isTabVisible(1));

    // Every input twice over: a wheel or key that goes one way and then on.
    for (int i = 0; i < 2; ++i) {
        switch (input) {
        case Input::WheelDown:
        case Input::WheelUp:
        case Input::WheelSideways: {
            const QPoint delta = input == Input::WheelDown ? QPoint(0, -120)
                                 : input == Input::WheelUp ? QPoint(0, 120)
                                                           : QPoint(-120, 0);
            QWheelEvent wheel(mainTabAt, tabs->mapToGlobal(mainTabAt), {}, delta, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(tabs, &wheel);
            break;
        }
        case Input::Key:
            QTest::keySequence(m_form.get(), key);
            QTest::keySequence(tabs, key);
            break;
        case Input::ClickHelpTab:
            QTest::mouseClick(tabs, Qt::LeftButton, {}, helpTabAt);
            break;
        case Input::ClickMainTab:
            QTest::mouseClick(tabs, Qt::LeftButton, {}, mainTabAt);
            break;
        }
        emit timer("Timer1")->tick();
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(mainTab->isVisible());
        QVERIFY(!helpTab->isVisible());
        QVERIFY(!tabs->isTabVisible(1));
    }
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(QLatin1Char('\n'))));
}

void TestFaults::onTick()
{
    const std::string &counter = m_form->model().cycleCounter.caption;
    if (counter == m_run.lastCounter) {
        return; // the window took no tick: it has ended
    }
    m_run.lastCounter = counter;
    ++m_run.ticks;
    if (!m_run.driving) {
        if (m_run.realTicks.empty()) {
            m_run.origin = timer("Timer1")->origin();
        }
        m_run.realTicks.push_back({m_run.ticks, SteadyClock::now(), timer("Timer1")->nextTick()});
        m_run.dropped = timer("Timer1")->missedTicks();
        if (m_run.action == Action::Minimise && m_run.acted) {
            m_run.minimisedWhileTicking = m_form->isMinimized();
        }
    }
    checkRules(m_run.ticks);
    if (m_run.ticks == m_run.actionTick && !m_run.acted) {
        act();
    }
}

void TestFaults::act()
{
    m_run.acted = true;
    switch (m_run.action) {
    case Action::Close:
        m_form->close();
        break;
    case Action::Escape:
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
        break;
    case Action::Minimise:
        m_form->showMinimized();
        break;
    case Action::Block:
        QThread::msleep(static_cast<unsigned long>(3 * m_run.period + m_run.period / 2));
        break;
    case Action::Drive: {
        m_run.driving = true;
        TickSource *ticks = timer("Timer1");
        for (int i = 0; i < kDrivenTicks; ++i) {
            emit ticks->tick();
        }
        m_run.driving = false;
        if (m_run.ticks != kDrivenTicks) {
            m_run.broken =
                QStringLiteral("%1 of %2 driven ticks ran").arg(m_run.ticks).arg(kDrivenTicks);
        }
        break;
    }
    }
    m_run.actionEnd = SteadyClock::now();
}

void TestFaults::checkRules(int n)
{
    if (!m_run.broken.isEmpty()) {
        return;
    }
    const Elements &model = m_form->model();
    auto broken = [&](const char *rule) {
        m_run.broken = QStringLiteral("tick %1: %2").arg(n).arg(QLatin1StringView(rule));
    };
    const std::string counter = std::to_string((n - 1) % kCycleLength + 1);
    if (model.cycleCounter.caption != counter || model.phraseCounter.caption != counter) {
        return broken("the counters are off");
    }
    const bool wrapped = n > kCycleLength;
    if ((model.upperPhrase.font.color() == Color::clBlack) != wrapped ||
        (model.lowerPhrase.font.color() == Color::clBlack) != wrapped) {
        return broken("the phrase colours are wrong");
    }
    const bool odd = n % 2 == 1;
    if (model.flicker.visible != (odd && n % 4 == 1) ||
        model.mirroredFlicker.visible != (odd && n % 4 == 3)) {
        return broken("the flicker pictures are out of turn");
    }
    if (model.flash.visible != m_run.flash) {
        return broken("the flash picture does not follow the draw");
    }
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
