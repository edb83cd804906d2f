// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exercise.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <string>

using namespace dormivista;
using namespace std::string_literals;

namespace {

// The phrase list and trigger sets as the program's texts give them, kept apart from the code
// under test so that a slip in either shows.
const std::array<const char *, 41> kExpectedPhrases = {
    "А ГДЕ РЕАЛЬНОСТЬ ?",
    "А ЧТО В РЕЗУЛЬТАТЕ ?",
    "БОРОТЬСЯ !",
    "БЫТЬ БЫСТРЕЕ СВЕТА",
    "ВО МНЕ МНОГО ЭНЕРГИИ",
    "ГДЕ МЫ ?",
    "ГДЕ Я СЕЙЧАС ?",
    "ДУМАЙ",
    "ЗАПОМИНАЙ",
    "ЗАЧЕМ ЕЙ ЭТО ?",
    "ЗАЧЕМ ЕМУ ЭТО ?",
    "ЗАЧЕМ МНЕ ЭТО ?",
    "КТО ЭТО ?",
    "КТО Я ???",
    "МНЕ ЛЕГКО",
    "МНЕ НЕ СТРАШНО",
    "МОЯ ЦЕЛЬ ?!",
    "НАБЛЮДАЙ",
    "НАДО ОПРЕДЕЛИТЬСЯ",
    "НАДО СКОНЦЕНТРИРОВАТЬСЯ",
    "НАЙТИ СЕБЯ",
    "НЕ ОСТАНАВЛИВАТЬСЯ",
    "ОГЛЯНИСЬ",
    "ОСОЗНАТЬ СЕБЯ !",
    "ПОПРОБОВАТЬ ВЗЛЕТЕТЬ",
    "С КЕМ Я РАЗГОВАРИВАЮ ?",
    "СПОКОЙСТВИЕ",
    "УВИДЕТЬ СВОИ РУКИ",
    "УСЛЫШАТЬ СЕБЯ",
    "УСПОКОИТЬСЯ !",
    "ЧЕГО Я ХОЧУ ?",
    "ЧТО Я ДЕЛАЮ ?!",
    "ЭНЕРГИЯ ВО МНЕ",
    "ЭТО ГАЛЛЮЦИНАЦИИ ?!",
    "ЭТО НЕ РЕАЛЬНОСТЬ",
    "ЭТО СНОВИДЕНИЕ !!!",
    "ЭТО СОН !",
    "Я БУДУ ЭТО ПОМНИТЬ !",
    "Я САМЫЙ БЫСТРЫЙ",
    "Я СВОБОДЕН",
    "Я ЧЕЛОВЕК !!!",
};
// Phrase numbers count from 1, as in phraseText(). A number in kSetA gives the big label its
// caption on the odd tick that chooses the phrase, one in kSetB on the even tick after it;
// tickSequence() relies on the sets having no number in common.
constexpr std::array<int, 4> kSetA = {10, 20, 30, 40};
constexpr std::array<int, 3> kSetB = {15, 25, 35};

bool inSet(const auto &set, int phraseNumber)
{
    return std::find(set.begin(), set.end(), phraseNumber) != set.end();
}

// A clock reading whose draw is not the flash draw, so that the flash stays out of the way.
constexpr std::uint32_t kQuietMillisecond = 0;

// Tick n reduced to 1..82.
int reduced(int tick)
{
    // Taking 1 off before the remainder and adding it back keeps the last tick of a cycle at 82
    // instead of 0: tick 82 gives 82, tick 83 gives 1.
    return (tick - 1) % kCycleLength + 1;
}

// The number of the phrase chosen on the odd tick n.
int phraseChosenOn(int tick)
{
    // Two ticks go to each phrase: tick 1 gives 1, tick 19 gives 10, tick 81 gives 41, the last of
    // the list, and tick 83 starts again at 1.
    return (reduced(tick) + 1) / 2;
}

std::string phraseText(int number)
{
    // 0 stands for "no phrase yet" and gives an empty text; 1 to 41 map to array indexes 0 to 40.
    return number == 0 ? ""s : std::string(kExpectedPhrases[static_cast<std::size_t>(number - 1)]);
}

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

QByteArray text(const std::string &value)
{
    // The quotes keep an empty caption, or the spaces around one, visible in a failure message.
    return '"' + QByteArray::fromStdString(value) + '"';
}

QByteArray text(bool value)
{
    return value ? "true" : "false";
}

QByteArray text(int value)
{
    return QByteArray::number(value);
}

QByteArray text(Color value)
{
    // Indexed by the enumerator's value, so the names must keep the order of Color, and a new
    // colour needs its entry here or the lookup reads past the array.
    static const char *const names[] = {"clCream",  "clRed",   "clBlue",      "clBlack",
                                        "clSilver", "clGreen", "clWindowText"};
    return names[static_cast<std::size_t>(value)];
}

// "tick 7: upperPhrase.caption is "A", expected "B"".
template <typename T>
QByteArray mismatch(int tick, const char *field, const T &actual, const T &expected)
{
    // The overload of text() is picked by the type of the checked field, so using CHECK_AT on a
    // field of another type needs a text() for it above.
    return "tick " + QByteArray::number(tick) + ": " + field + " is " + text(actual) +
           ", expected " + text(expected);
}

Exercise startedExercise(
    int dpi, Clock clock = [] { return kQuietMillisecond; })
{
    // With the default clock each tick reads millisecond 0, whose draw is 0 by the "midnight" row
    // of draw_data(), so the flash stays hidden however many ticks run. Tests of the flash pass a
    // clock of their own.
    Exercise exercise(dpi, std::move(clock));
    exercise.start();
    return exercise;
}

} // namespace

// Compares one field of the model's state after a tick; a failure names the tick, the field
// and both values.
#define CHECK_AT(tick, field, expected)                                                            \
    do {                                                                                           \
        const auto actualValue = state.field;                                                      \
        const decltype(actualValue) expectedValue = (expected);                                    \
        QVERIFY2(actualValue == expectedValue,                                                     \
                 mismatch(tick, #field, actualValue, expectedValue).constData());                  \
    } while (false)

// QTest runs a slot once for each row of the function with the same name and "_data". Each run
// builds its own Exercise or Elements, so no test depends on the state another one left.
class TestExercise : public QObject
{
    Q_OBJECT
private slots:
    void initialState();
    void phraseList();

    void tickSequence_data();
    void tickSequence();
    void firstTick();
    void triggerPhrases();

    void draw_data();
    void draw();
    void drawSpacing_data();
    void drawSpacing();
    void drawShareOfDay();
    void flashShowsForOneTick();

    void fontSize_data();
    void fontSize();
    void fontHeightRounding_data();
    void fontHeightRounding();

    void mode_data();
    void mode();
    void start_data();
    void start();
    void timeLimitGiven();
    void timeLimit();
};

void TestExercise::initialState()
{
    const Elements elements;
    QCOMPARE(elements.mainTab.caption, " Главная "s);
    QVERIFY(elements.helpTab.tabVisible);
    QVERIFY(elements.controlPanel.visible);
    QVERIFY(elements.webAddress.visible);
    QCOMPARE(elements.modeButton.caption, " Норма "s);
    QCOMPARE(elements.cycleCounter.caption, "0"s);
    QCOMPARE(elements.phraseCounter.caption, "0"s);
    QVERIFY(!elements.cycleCounter.visible);
    QVERIFY(!elements.phraseCounter.visible);
    QCOMPARE(elements.upperPhrase.font.color(), Color::clRed);
    QCOMPARE(elements.lowerPhrase.font.color(), Color::clBlue);
    QCOMPARE(elements.bigLabel.font.color(), Color::clSilver);
    QCOMPARE(elements.bigLabel.font.height(), 29);
    QCOMPARE(elements.bigLabel.font.size(), 22);
    QVERIFY(!elements.flicker.visible);
    QVERIFY(!elements.mirroredFlicker.visible);
    QVERIFY(!elements.flash.visible);
    QVERIFY(elements.startPicture.visible);
    // Both timers carry their interval while still disabled; start() enables them without setting
    // it anew, which mode() and timeLimitGiven() check.
    QCOMPARE(elements.tickTimer, (Timer{false, 40}));
    QCOMPARE(elements.timeLimit, (Timer{false, 600000}));
    QVERIFY(elements.currentPhrase.empty());
    QVERIFY(!elements.phraseHeld);
    QVERIFY(!elements.showsFirstFlicker);
    QVERIFY(!elements.exitRequested);
}

void TestExercise::phraseList()
{
    // The sizes are compared first because a failed QCOMPARE leaves the function, so the loop
    // cannot index past the shorter list. The conversion to std::string below makes the comparison
    // one of characters, not of pointers.
    QCOMPARE(kPhrases.size(), kExpectedPhrases.size());
    for (std::size_t i = 0; i < kPhrases.size(); ++i) {
        QCOMPARE(std::string(kPhrases[i]), std::string(kExpectedPhrases[i]));
    }
}

// The whole sequence of three 82-tick cycles against the rules of the resulting sequence. At
// every dpi the big label starts at 22 points, so the pulse stays in step with the phrases.
void TestExercise::tickSequence_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("72 dpi") << 72;
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("120 dpi") << 120;
    QTest::newRow("144 dpi") << 144;
}

void TestExercise::tickSequence()
{
    QFETCH(int, dpi);
    Exercise exercise = startedExercise(dpi);
    // A reference to the live state, so each tick shows through it. CHECK_AT expects a variable of
    // exactly this name in scope.
    const Elements &state = exercise.elements();

    // The first cycle has the start's special cases, the second shows the wrap to phrase 1 and the
    // change of colour, and the third shows that both then hold: 246 ticks in all.
    for (int n = 1; n <= 3 * kCycleLength; ++n) {
        exercise.tick();
        const bool odd = n % 2 == 1;

        CHECK_AT(n, cycleCounter.caption, std::to_string(reduced(n)));
        CHECK_AT(n, phraseCounter.caption, std::to_string(reduced(n)));

        // The labels trail the choice by one tick: an even tick shows what the odd tick before it
        // chose, and the next odd tick leaves that standing while it chooses anew. So ticks 2 and
        // 3 show phrase 1, and ticks 4 and 5 show phrase 2. Tick 1 has no earlier choice and
        // expects an empty label.
        const int shownPhrase = odd ? (n == 1 ? 0 : phraseChosenOn(n - 2)) : phraseChosenOn(n - 1);
        CHECK_AT(n, upperPhrase.caption, phraseText(shownPhrase));
        CHECK_AT(n, lowerPhrase.caption, phraseText(shownPhrase));

        // The change comes with the first tick of the second cycle and is permanent. Tick 83 still
        // shows phrase 41, now in black; phrase 1 returns on tick 84.
        const bool black = n >= 83;
        CHECK_AT(n, upperPhrase.font.color(), black ? Color::clBlack : Color::clRed);
        CHECK_AT(n, lowerPhrase.font.color(), black ? Color::clBlack : Color::clBlue);

        // The two pictures take turns on odd ticks and both are hidden on even ones. The test uses
        // n and not reduced(n), because 82 is not a multiple of 4: tick 1 shows the first picture,
        // but tick 83 shows the mirrored one.
        CHECK_AT(n, flicker.visible, n % 4 == 1);
        CHECK_AT(n, mirroredFlicker.visible, n % 4 == 3);
        CHECK_AT(n, flash.visible, false);

        // Unlike the labels, the current phrase changes on the odd tick itself: after tick 3 it is
        // phrase 2 while the labels still show phrase 1.
        const int current = phraseChosenOn(odd ? n : n - 1);
        CHECK_AT(n, currentPhrase, phraseText(current));
        std::string bigCaption;
        // A caption lasts a single tick. Phrase 10 puts it up on tick 19, and it is gone on tick
        // 20 because 10 is not in kSetB; phrase 15 leaves tick 29 empty and puts its own up on
        // tick 30.
        if (odd && inSet(kSetA, current)) {
            bigCaption = "ЭТО СОН";
        } else if (!odd && inSet(kSetB, current)) {
            bigCaption = "ВО СНЕ УВИДЕТЬ СВОИ РУКИ";
        }
        CHECK_AT(n, bigLabel.caption, bigCaption);
        // Together with the parity of the captions, this means the kSetA text appears at 100
        // points and the kSetB text at 22.
        CHECK_AT(n, bigLabel.font.size(), odd ? 100 : 22);

        // The corners get their text on tick 2 and keep it for good, while their sizes alternate
        // from tick 1 on, when there is still nothing to see.
        const std::string corner = n >= 2 ? "ЭТО СОН"s : ""s;
        CHECK_AT(n, cornerBottomLeft.font.size(), odd ? 12 : 14);
        CHECK_AT(n, cornerBottomRight.font.size(), odd ? 12 : 14);
        CHECK_AT(n, cornerTopLeft.font.size(), odd ? 13 : 14);
        CHECK_AT(n, cornerTopRight.font.size(), odd ? 13 : 14);
        CHECK_AT(n, cornerBottomLeft.caption, corner);
        CHECK_AT(n, cornerBottomRight.caption, corner);
        CHECK_AT(n, cornerTopLeft.caption, corner);
        CHECK_AT(n, cornerTopRight.caption, corner);

        CHECK_AT(n, mainTab.caption, " Это сон "s);
        CHECK_AT(n, helpTab.tabVisible, false);
        CHECK_AT(n, webAddress.visible, false);
    }
}

// The expected values are written out here rather than computed as in tickSequence(), so a slip in
// the helpers' arithmetic for tick 1 would not go unnoticed.
void TestExercise::firstTick()
{
    Exercise exercise = startedExercise(96);
    exercise.tick();
    QVERIFY(exercise.elements().upperPhrase.caption.empty());
    QVERIFY(exercise.elements().lowerPhrase.caption.empty());
    QVERIFY(exercise.elements().flicker.visible);
    QVERIFY(!exercise.elements().mirroredFlicker.visible);
    QCOMPARE(exercise.elements().bigLabel.font.size(), 100);
    QVERIFY(exercise.elements().bigLabel.caption.empty());
    QCOMPARE(exercise.elements().cornerBottomLeft.font.size(), 12);
    QCOMPARE(exercise.elements().cornerTopLeft.font.size(), 13);
    QVERIFY(exercise.elements().cornerBottomLeft.caption.empty());
    QCOMPARE(exercise.elements().mainTab.caption, " Это сон "s);
    QVERIFY(!exercise.elements().helpTab.tabVisible);
    QVERIFY(!exercise.elements().webAddress.visible);
    QCOMPARE(exercise.elements().currentPhrase, phraseText(1));
}

// Phrase 10 comes up on tick 19 and the big label says "ЭТО СОН" at once; phrase 15 comes up
// on tick 29 and "ВО СНЕ УВИДЕТЬ СВОИ РУКИ" follows on tick 30.
void TestExercise::triggerPhrases()
{
    Exercise exercise = startedExercise(96);
    for (int n = 1; n <= 30; ++n) {
        exercise.tick();
        if (n == 19) {
            QCOMPARE(exercise.elements().currentPhrase, "ЗАЧЕМ ЕЙ ЭТО ?"s);
            QCOMPARE(exercise.elements().bigLabel.caption, "ЭТО СОН"s);
            QCOMPARE(exercise.elements().bigLabel.font.size(), 100);
        }
    }
    QCOMPARE(exercise.elements().currentPhrase, "МНЕ ЛЕГКО"s);
    QCOMPARE(exercise.elements().bigLabel.caption, "ВО СНЕ УВИДЕТЬ СВОИ РУКИ"s);
    QCOMPARE(exercise.elements().bigLabel.font.size(), 22);
}

void TestExercise::draw_data()
{
    QTest::addColumn<uint>("millisecond");
    QTest::addColumn<uint>("draw");
    QTest::newRow("midnight") << 0u << 0u;
    QTest::newRow("1 ms") << 1u << 6u;
    QTest::newRow("40 ms") << 40u << 51u;
    QTest::newRow("1 s") << 1000u << 75u;
    QTest::newRow("noon") << 43200000u << 75u;
    QTest::newRow("last ms of the day") << 86399999u << 144u;
    QTest::newRow("flash at 8 ms") << 8u << 50u;
    QTest::newRow("flash at 263 ms") << 263u << 50u;
    QTest::newRow("flash at 1219 ms") << 1219u << 50u;
}

void TestExercise::draw()
{
    QFETCH(uint, millisecond);
    QFETCH(uint, draw);
    QCOMPARE(flashDraw(millisecond), draw);
}

// Ticks exactly one period apart on the clock draw numbers a fixed step apart, so a flash is
// never followed by another on the next tick.
void TestExercise::drawSpacing_data()
{
    QTest::addColumn<uint>("period");
    QTest::addColumn<uint>("lowest");
    QTest::addColumn<uint>("highest");
    QTest::newRow("normal, 40 ms") << 40u << 50u << 52u;
    QTest::newRow("extra, 20 ms") << 20u << 125u << 127u;
}

void TestExercise::drawSpacing()
{
    QFETCH(uint, period);
    QFETCH(uint, lowest);
    QFETCH(uint, highest);
    // The stride is prime, so the samples fall on varied millisecond values instead of repeating
    // the same last digits. The last sample is 86396099, so t + period stays within the day.
    for (std::uint32_t t = 0; t < 86400000u; t += 9973u) {
        // The values are unsigned, so 200 is added before the subtraction to keep it from wrapping
        // below zero. Draws of 180 and then 31 give 31 + 200 - 180 = 51. This needs draws below
        // 200.
        const std::uint32_t step = (flashDraw(t + period) + 200u - flashDraw(t)) % 200u;
        QVERIFY2(step >= lowest && step <= highest, QByteArray::number(t));
    }
}

void TestExercise::drawShareOfDay()
{
    int flashes = 0;
    // Every millisecond of the day is tried. An even share of one in 200 would be 86400000 / 200 =
    // 432000; the exact count is one more, so even a small change in the arithmetic of flashDraw()
    // can show here.
    for (std::uint32_t t = 0; t < 86400000u; ++t) {
        flashes += flashDraw(t) == kFlashDraw ? 1 : 0;
    }
    QCOMPARE(flashes, 432001);
}

void TestExercise::flashShowsForOneTick()
{
    // The clock captures this variable by reference, so assigning to it sets the time the next
    // tick reads. It is declared before the exercise and therefore outlives it.
    std::uint32_t now = 263; // draws 50
    Exercise exercise = startedExercise(96, [&now] { return now; });
    exercise.tick();
    QVERIFY(exercise.elements().flash.visible);
    now += 40;
    exercise.tick();
    QVERIFY(!exercise.elements().flash.visible);
    // The time goes backwards here without harm to the test: the flash depends on the reading at
    // the tick, not on how much time has passed.
    now = 8; // draws 50 again: the flash comes back for that tick only
    exercise.tick();
    QVERIFY(exercise.elements().flash.visible);
    now = 9;
    exercise.tick();
    QVERIFY(!exercise.elements().flash.visible);
}

// Writing a size in points and reading it back; the big label's design height of 29 px reads
// as 22 points at 96 dpi.
void TestExercise::fontSize_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    // Both conversions round, and the way back must land on the same points. For 13 points at 96
    // dpi: 13 * 96 / 72 = 17.33, stored as 17 px, and 17 * 72 / 96 = 12.75, read as 13.
    QTest::newRow("72 dpi, 22 pt") << 72 << 22 << 22;
    QTest::newRow("72 dpi, 100 pt") << 72 << 100 << 100;
    QTest::newRow("96 dpi, 22 pt") << 96 << 22 << 29;
    QTest::newRow("96 dpi, 100 pt") << 96 << 100 << 133;
    QTest::newRow("96 dpi, 13 pt") << 96 << 13 << 17;
    QTest::newRow("120 dpi, 22 pt") << 120 << 22 << 37;
    QTest::newRow("120 dpi, 100 pt") << 120 << 100 << 167;
    QTest::newRow("144 dpi, 22 pt") << 144 << 22 << 44;
    QTest::newRow("144 dpi, 100 pt") << 144 << 100 << 200;
}

void TestExercise::fontSize()
{
    QFETCH(int, dpi);
    QFETCH(int, points);
    QFETCH(int, pixels);
    Elements elements(dpi);
    // Checked before anything is written: the initial height has to follow the dpi. A fixed 29 px
    // would read as 17 points at 120 dpi.
    QCOMPARE(elements.bigLabel.font.size(), 22);
    elements.bigLabel.font.setSize(points);
    QCOMPARE(elements.bigLabel.font.height(), pixels);
    QCOMPARE(elements.bigLabel.font.size(), points);
}

// Reading a height in points rounds to the nearest integer, halves away from zero.
void TestExercise::fontHeightRounding_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("points");
    QTest::newRow("29 px at 96 dpi is 21.75 pt") << 96 << 29 << 22;
    // The exact halves tell the rounding rules apart. Rounding halves to even would give 4 here,
    // and rounding them upwards would give -4 in the row with -6 px.
    QTest::newRow("6 px at 96 dpi is 4.5 pt") << 96 << 6 << 5;
    QTest::newRow("2 px at 96 dpi is 1.5 pt") << 96 << 2 << 2;
    QTest::newRow("36 px at 120 dpi is 21.6 pt") << 120 << 36 << 22;
    QTest::newRow("-6 px at 96 dpi is -4.5 pt") << 96 << -6 << -5;
}

void TestExercise::fontHeightRounding()
{
    QFETCH(int, dpi);
    QFETCH(int, pixels);
    QFETCH(int, points);
    LabelFont font(pixels, Color::clBlack, dpi);
    QCOMPARE(font.size(), points);
}

void TestExercise::mode_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("interval");
    QTest::newRow("untouched") << 0 << QStringLiteral(" Норма ") << 40;
    QTest::newRow("one press") << 1 << QStringLiteral(" Экстра ") << 20;
    QTest::newRow("two presses") << 2 << QStringLiteral(" Норма ") << 40;
    QTest::newRow("three presses") << 3 << QStringLiteral(" Экстра ") << 20;
}

void TestExercise::mode()
{
    QFETCH(int, presses);
    QFETCH(QString, caption);
    QFETCH(int, interval);
    Exercise exercise;
    for (int i = 0; i < presses; ++i) {
        // The mode is switched while the timer is still disabled, so the new interval has to
        // survive start(). The time limit stays at 600000 in either mode.
        exercise.switchMode();
    }
    exercise.start();
    QCOMPARE(q(exercise.elements().modeButton.caption), caption);
    QCOMPARE(exercise.elements().tickTimer, (Timer{true, interval}));
    QCOMPARE(exercise.elements().timeLimit, (Timer{true, 600000}));
    if (presses % 2 == 0) {
        // Back to the state it started in: nothing for the window to change.
        Exercise untouched;
        untouched.start();
        // Comparing the whole state also covers fields that the checks above do not name.
        QVERIFY(exercise.elements() == untouched.elements());
    }
}

// The start resets the phase and the pictures whatever state the ticks before it left, and
// keeps the counters.
void TestExercise::start_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("phaseFlag");
    QTest::addColumn<bool>("pictureFlag");
    QTest::addColumn<bool>("secondPicture");
    QTest::newRow("no tick") << 0 << false << false << false;
    // Both counts are odd, so the phase flag is set in both rows. They differ in the picture's
    // turn: 17 % 4 is 1, which shows the first picture, and 19 % 4 is 3, which shows the mirrored
    // one.
    QTest::newRow("17 ticks: both flags set") << 17 << true << true << false;
    QTest::newRow("19 ticks: second picture shown") << 19 << true << false << true;
}

void TestExercise::start()
{
    QFETCH(int, ticks);
    QFETCH(bool, phaseFlag);
    QFETCH(bool, pictureFlag);
    QFETCH(bool, secondPicture);
    Exercise exercise(kDesignDpi, [] { return kQuietMillisecond; });
    for (int n = 0; n < ticks; ++n) {
        // The ticks run before any start(), called directly, so they do not need the timer to be
        // enabled.
        exercise.tick();
    }
    const Elements &state = exercise.elements();
    // These three checks confirm that the ticks really left the state the row describes; without
    // them the checks after start() could pass with nothing to reset.
    QCOMPARE(state.phraseHeld, phaseFlag);
    QCOMPARE(state.showsFirstFlicker, pictureFlag);
    QCOMPARE(state.mirroredFlicker.visible, secondPicture);

    exercise.start();

    QVERIFY(state.tickTimer.enabled);
    QVERIFY(state.timeLimit.enabled);
    QVERIFY(!state.controlPanel.visible);
    QVERIFY(!state.phraseHeld);
    QVERIFY(!state.showsFirstFlicker);
    QVERIFY(state.flicker.visible);
    QVERIFY(!state.mirroredFlicker.visible);
    QVERIFY(!state.startPicture.visible);
    // The row's tick count can stand for the caption because it is below 82, before the counter
    // wraps.
    QCOMPARE(q(state.cycleCounter.caption), QString::number(ticks));
    QCOMPARE(q(state.phraseCounter.caption), QString::number(ticks));
}

void TestExercise::timeLimit()
{
    Exercise exercise = startedExercise(96);
    exercise.tick();
    // A copy, not a reference, so that it keeps the state from before the limit.
    const Elements beforeLimit = exercise.elements();
    exercise.endAtTimeLimit();
    QVERIFY(exercise.elements().exitRequested);
    QCOMPARE(exercise.elements().exitCode, 0);
    // The exit request is the one difference allowed: even the timers must stay as they were,
    // still enabled.
    Elements expected = beforeLimit;
    expected.exitRequested = true;
    QVERIFY(exercise.elements() == expected);
}

// The window's shorter limit for tests reaches the model through the constructor alone.
void TestExercise::timeLimitGiven()
{
    Exercise exercise(
        kDesignDpi, [] { return kQuietMillisecond; }, 1500);
    QCOMPARE(exercise.elements().timeLimit, (Timer{false, 1500}));
    exercise.start();
    QCOMPARE(exercise.elements().timeLimit, (Timer{true, 1500}));
}

// The model needs no window, so this main creates no GUI application and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestExercise)
#include "tst_exercise.moc"
