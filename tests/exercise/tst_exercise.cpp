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
    return (tick - 1) % kCycleLength + 1;
}

// The number of the phrase chosen on the odd tick n.
int phraseChosenOn(int tick)
{
    return (reduced(tick) + 1) / 2;
}

std::string phraseText(int number)
{
    return number == 0 ? ""s : std::string(kExpectedPhrases[static_cast<std::size_t>(number - 1)]);
}

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

QByteArray text(const std::string &value)
{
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
    static const char *const names[] = {"clCream",  "clRed",   "clBlue",      "clBlack",
                                        "clSilver", "clGreen", "clWindowText"};
    return names[static_cast<std::size_t>(value)];
}

// "tick 7: Label1.Caption is "A", expected "B"".
template <typename T>
QByteArray mismatch(int tick, const char *field, const T &actual, const T &expected)
{
    return "tick " + QByteArray::number(tick) + ": " + field + " is " + text(actual) +
           ", expected " + text(expected);
}

Exercise startedExercise(
    int dpi, Clock clock = [] { return kQuietMillisecond; })
{
    Exercise exercise(dpi, std::move(clock));
    exercise.Button3Click();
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
    QCOMPARE(elements.TabSheet1.Caption, " Главная "s);
    QVERIFY(elements.TabSheet2.TabVisible);
    QVERIFY(elements.Panel1.Visible);
    QVERIFY(elements.Panel2.Visible);
    QCOMPARE(elements.Button5.Caption, " Норма "s);
    QCOMPARE(elements.Label3.Caption, "0"s);
    QCOMPARE(elements.Label5.Caption, "0"s);
    QVERIFY(!elements.Label3.Visible);
    QVERIFY(!elements.Label5.Visible);
    QCOMPARE(elements.Label1.Font.color(), Color::clRed);
    QCOMPARE(elements.Label2.Font.color(), Color::clBlue);
    QCOMPARE(elements.Label10.Font.color(), Color::clSilver);
    QCOMPARE(elements.Label10.Font.Height(), 29);
    QCOMPARE(elements.Label10.Font.Size(), 22);
    QVERIFY(!elements.Image1.Visible);
    QVERIFY(!elements.Image2.Visible);
    QVERIFY(!elements.Image3.Visible);
    QVERIFY(elements.Image4.Visible);
    QCOMPARE(elements.Timer1, (Timer{false, 40}));
    QCOMPARE(elements.Timer3, (Timer{false, 600000}));
    QVERIFY(elements.CurrentPhrase.empty());
    QVERIFY(!elements.PhaseFlag);
    QVERIFY(!elements.PictureFlag);
    QVERIFY(!elements.exitRequested);
}

void TestExercise::phraseList()
{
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
    const Elements &state = exercise.elements();

    for (int n = 1; n <= 3 * kCycleLength; ++n) {
        exercise.Button1Click();
        const bool odd = n % 2 == 1;

        CHECK_AT(n, Label3.Caption, std::to_string(reduced(n)));
        CHECK_AT(n, Label5.Caption, std::to_string(reduced(n)));

        const int shownPhrase = odd ? (n == 1 ? 0 : phraseChosenOn(n - 2)) : phraseChosenOn(n - 1);
        CHECK_AT(n, Label1.Caption, phraseText(shownPhrase));
        CHECK_AT(n, Label2.Caption, phraseText(shownPhrase));

        const bool black = n >= 83;
        CHECK_AT(n, Label1.Font.color(), black ? Color::clBlack : Color::clRed);
        CHECK_AT(n, Label2.Font.color(), black ? Color::clBlack : Color::clBlue);

        CHECK_AT(n, Image1.Visible, n % 4 == 1);
        CHECK_AT(n, Image2.Visible, n % 4 == 3);
        CHECK_AT(n, Image3.Visible, false);

        const int current = phraseChosenOn(odd ? n : n - 1);
        CHECK_AT(n, CurrentPhrase, phraseText(current));
        std::string bigCaption;
        if (odd && inSet(kSetA, current)) {
            bigCaption = "ЭТО СОН";
        } else if (!odd && inSet(kSetB, current)) {
            bigCaption = "ВО СНЕ УВИДЕТЬ СВОИ РУКИ";
        }
        CHECK_AT(n, Label10.Caption, bigCaption);
        CHECK_AT(n, Label10.Font.Size(), odd ? 100 : 22);

        const std::string corner = n >= 2 ? "ЭТО СОН"s : ""s;
        CHECK_AT(n, Label12.Font.Size(), odd ? 12 : 14);
        CHECK_AT(n, Label13.Font.Size(), odd ? 12 : 14);
        CHECK_AT(n, Label14.Font.Size(), odd ? 13 : 14);
        CHECK_AT(n, Label15.Font.Size(), odd ? 13 : 14);
        CHECK_AT(n, Label12.Caption, corner);
        CHECK_AT(n, Label13.Caption, corner);
        CHECK_AT(n, Label14.Caption, corner);
        CHECK_AT(n, Label15.Caption, corner);

        CHECK_AT(n, TabSheet1.Caption, " Это сон "s);
        CHECK_AT(n, TabSheet2.TabVisible, false);
        CHECK_AT(n, Panel2.Visible, false);
    }
}

void TestExercise::firstTick()
{
    Exercise exercise = startedExercise(96);
    exercise.Button1Click();
    QVERIFY(exercise.elements().Label1.Caption.empty());
    QVERIFY(exercise.elements().Label2.Caption.empty());
    QVERIFY(exercise.elements().Image1.Visible);
    QVERIFY(!exercise.elements().Image2.Visible);
    QCOMPARE(exercise.elements().Label10.Font.Size(), 100);
    QVERIFY(exercise.elements().Label10.Caption.empty());
    QCOMPARE(exercise.elements().Label12.Font.Size(), 12);
    QCOMPARE(exercise.elements().Label14.Font.Size(), 13);
    QVERIFY(exercise.elements().Label12.Caption.empty());
    QCOMPARE(exercise.elements().TabSheet1.Caption, " Это сон "s);
    QVERIFY(!exercise.elements().TabSheet2.TabVisible);
    QVERIFY(!exercise.elements().Panel2.Visible);
    QCOMPARE(exercise.elements().CurrentPhrase, phraseText(1));
}

// Phrase 10 comes up on tick 19 and the big label says "ЭТО СОН" at once; phrase 15 comes up
// on tick 29 and "ВО СНЕ УВИДЕТЬ СВОИ РУКИ" follows on tick 30.
void TestExercise::triggerPhrases()
{
    Exercise exercise = startedExercise(96);
    for (int n = 1; n <= 30; ++n) {
        exercise.Button1Click();
        if (n == 19) {
            QCOMPARE(exercise.elements().CurrentPhrase, "ЗАЧЕМ ЕЙ ЭТО ?"s);
            QCOMPARE(exercise.elements().Label10.Caption, "ЭТО СОН"s);
            QCOMPARE(exercise.elements().Label10.Font.Size(), 100);
        }
    }
    QCOMPARE(exercise.elements().CurrentPhrase, "МНЕ ЛЕГКО"s);
    QCOMPARE(exercise.elements().Label10.Caption, "ВО СНЕ УВИДЕТЬ СВОИ РУКИ"s);
    QCOMPARE(exercise.elements().Label10.Font.Size(), 22);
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
    for (std::uint32_t t = 0; t < 86400000u; t += 9973u) {
        const std::uint32_t step = (flashDraw(t + period) + 200u - flashDraw(t)) % 200u;
        QVERIFY2(step >= lowest && step <= highest, QByteArray::number(t));
    }
}

void TestExercise::drawShareOfDay()
{
    int flashes = 0;
    for (std::uint32_t t = 0; t < 86400000u; ++t) {
        flashes += flashDraw(t) == kFlashDraw ? 1 : 0;
    }
    QCOMPARE(flashes, 432001);
}

void TestExercise::flashShowsForOneTick()
{
    std::uint32_t now = 263; // draws 50
    Exercise exercise = startedExercise(96, [&now] { return now; });
    exercise.Button1Click();
    QVERIFY(exercise.elements().Image3.Visible);
    now += 40;
    exercise.Button1Click();
    QVERIFY(!exercise.elements().Image3.Visible);
    now = 8; // draws 50 again: the flash comes back for that tick only
    exercise.Button1Click();
    QVERIFY(exercise.elements().Image3.Visible);
    now = 9;
    exercise.Button1Click();
    QVERIFY(!exercise.elements().Image3.Visible);
}

// Writing a size in points and reading it back; the big label's design height of 29 px reads
// as 22 points at 96 dpi.
void TestExercise::fontSize_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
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
    QCOMPARE(elements.Label10.Font.Size(), 22);
    elements.Label10.Font.setSize(points);
    QCOMPARE(elements.Label10.Font.Height(), pixels);
    QCOMPARE(elements.Label10.Font.Size(), points);
}

// Reading a height in points rounds to the nearest integer, halves away from zero.
void TestExercise::fontHeightRounding_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("points");
    QTest::newRow("29 px at 96 dpi is 21.75 pt") << 96 << 29 << 22;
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
    QCOMPARE(font.Size(), points);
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
        exercise.Button5Click();
    }
    exercise.Button3Click();
    QCOMPARE(q(exercise.elements().Button5.Caption), caption);
    QCOMPARE(exercise.elements().Timer1, (Timer{true, interval}));
    QCOMPARE(exercise.elements().Timer3, (Timer{true, 600000}));
    if (presses % 2 == 0) {
        // Back to the state it started in: nothing for the window to change.
        Exercise untouched;
        untouched.Button3Click();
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
        exercise.Button1Click();
    }
    const Elements &state = exercise.elements();
    QCOMPARE(state.PhaseFlag, phaseFlag);
    QCOMPARE(state.PictureFlag, pictureFlag);
    QCOMPARE(state.Image2.Visible, secondPicture);

    exercise.Button3Click();

    QVERIFY(state.Timer1.Enabled);
    QVERIFY(state.Timer3.Enabled);
    QVERIFY(!state.Panel1.Visible);
    QVERIFY(!state.PhaseFlag);
    QVERIFY(!state.PictureFlag);
    QVERIFY(state.Image1.Visible);
    QVERIFY(!state.Image2.Visible);
    QVERIFY(!state.Image4.Visible);
    QCOMPARE(q(state.Label3.Caption), QString::number(ticks));
    QCOMPARE(q(state.Label5.Caption), QString::number(ticks));
}

void TestExercise::timeLimit()
{
    Exercise exercise = startedExercise(96);
    exercise.Button1Click();
    const Elements beforeLimit = exercise.elements();
    exercise.Button8Click();
    QVERIFY(exercise.elements().exitRequested);
    QCOMPARE(exercise.elements().exitCode, 0);
    Elements expected = beforeLimit;
    expected.exitRequested = true;
    QVERIFY(exercise.elements() == expected);
}

// The window's shorter limit for tests reaches the model through the constructor alone.
void TestExercise::timeLimitGiven()
{
    Exercise exercise(
        kDesignDpi, [] { return kQuietMillisecond; }, 1500);
    QCOMPARE(exercise.elements().Timer3, (Timer{false, 1500}));
    exercise.Button3Click();
    QCOMPARE(exercise.elements().Timer3, (Timer{true, 1500}));
}

QTEST_GUILESS_MAIN(TestExercise)
#include "tst_exercise.moc"
