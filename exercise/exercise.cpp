#include "exercise.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>

namespace dormivista {

const std::array<std::string_view, 41> kPhrases = {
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

namespace {

// Phrases that make the big label spell "ЭТО СОН" at 100 points.
constexpr std::array<std::string_view, 4> kSetA = {"ЗАЧЕМ ЕЙ ЭТО ?", "НАДО СКОНЦЕНТРИРОВАТЬСЯ",
                                                   "УСПОКОИТЬСЯ !", "Я СВОБОДЕН"};
// Phrases that make it spell "ВО СНЕ УВИДЕТЬ СВОИ РУКИ" at 22 points.
constexpr std::array<std::string_view, 3> kSetB = {"МНЕ ЛЕГКО", "ПОПРОБОВАТЬ ВЗЛЕТЕТЬ",
                                                   "ЭТО НЕ РЕАЛЬНОСТЬ"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N> &set, std::string_view phrase)
{
    return std::find(set.begin(), set.end(), phrase) != set.end();
}

// The counters are only ever "0" or numbers the tick wrote, so parsing cannot fail.
int parseCounter(const std::string &caption)
{
    int value = 0;
    std::from_chars(caption.data(), caption.data() + caption.size(), value);
    return value;
}

// Reads a counter from its label, adds one and writes it back; returns the new value.
int advance(Label &counter)
{
    const int value = parseCounter(counter.Caption) + 1;
    counter.Caption = std::to_string(value);
    return value;
}

} // namespace

std::uint32_t utcMillisecondOfDay()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(sinceEpoch.count() % (24LL * 60 * 60 * 1000));
}

Exercise::Exercise(int dpi, Clock clock) : Elements(dpi), m_clock(std::move(clock)) {}

void Exercise::Button1Click()
{
    const std::uint32_t millisecond = m_clock();

    TabSheet1.Caption = " Это сон ";
    TabSheet2.TabVisible = false;
    Panel2.Visible = false;
    Label10.Caption.clear();

    int cycleCounter = advance(Label3);
    int phraseCounter = advance(Label5);

    Image3.Visible = flashDraw(millisecond) == kFlashDraw;

    if (cycleCounter > kCycleLength) {
        cycleCounter = 1;
        Label3.Caption = "1";
        if (Label1.Font.color() == Color::clRed) {
            Label1.Font.setColor(Color::clBlack);
            Label2.Font.setColor(Color::clBlack);
        } else {
            Label1.Font.setColor(Color::clBlack);
        }
    }
    if (phraseCounter > kCycleLength) {
        phraseCounter = 1;
        Label5.Caption = "1";
    }

    Label1.Caption = CurrentPhrase;
    Label2.Caption = CurrentPhrase;

    Image1.Visible = false;
    Image2.Visible = false;

    if (!PhaseFlag) {
        PictureFlag = !PictureFlag;
        CurrentPhrase = kPhrases[static_cast<std::size_t>((phraseCounter + 1) / 2 - 1)];
        if (PictureFlag) {
            Image1.Visible = true;
        } else {
            Image2.Visible = true;
        }
    }
    PhaseFlag = !PhaseFlag;

    pulse();
}

// The big label's font size is its own pulse phase: 22 points on one tick, 100 on the next.
void Exercise::pulse()
{
    if (Label10.Font.Size() == 22) {
        Label10.Font.setSize(100);
        if (contains(kSetA, CurrentPhrase)) {
            Label10.Caption = "ЭТО СОН";
        }
        Label12.Font.setSize(12);
        Label13.Font.setSize(12);
        Label14.Font.setSize(13);
        Label15.Font.setSize(13);
    } else {
        Label10.Font.setSize(22);
        if (contains(kSetB, CurrentPhrase)) {
            Label10.Caption = "ВО СНЕ УВИДЕТЬ СВОИ РУКИ";
        }
        for (Label *corner : {&Label12, &Label13, &Label14, &Label15}) {
            corner->Font.setSize(14);
            corner->Caption = "ЭТО СОН";
        }
    }
}

void Exercise::Button3Click()
{
    Timer1.Enabled = true;
    Timer3.Enabled = true;
    Panel1.Visible = false;
    PhaseFlag = false;
    PictureFlag = false;
    Image1.Visible = true;
    Image2.Visible = false;
    Image4.Visible = false;
}

void Exercise::Button5Click()
{
    if (Button5.Caption != kNormalCaption) {
        Button5.Caption = kNormalCaption;
        Timer1.Interval = kNormalInterval;
    } else {
        Button5.Caption = kExtraCaption;
        Timer1.Interval = kExtraInterval;
    }
}

void Exercise::Button8Click()
{
    exitRequested = true;
    exitCode = 0;
}

} // namespace dormivista
