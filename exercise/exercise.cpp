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

Exercise::Exercise(int dpi, Clock clock, int timeLimitMs)
    : m_elements(dpi), m_clock(std::move(clock))
{
    m_elements.Timer3.Interval = timeLimitMs;
}

void Exercise::Button1Click()
{
    const std::uint32_t millisecond = m_clock();

    m_elements.TabSheet1.Caption = " Это сон ";
    m_elements.TabSheet2.TabVisible = false;
    m_elements.Panel2.Visible = false;
    m_elements.Label10.Caption.clear();

    int cycleCounter = advance(m_elements.Label3);
    int phraseCounter = advance(m_elements.Label5);

    m_elements.Image3.Visible = flashDraw(millisecond) == kFlashDraw;

    if (cycleCounter > kCycleLength) {
        cycleCounter = 1;
        m_elements.Label3.Caption = "1";
        if (m_elements.Label1.Font.color() == Color::clRed) {
            m_elements.Label1.Font.setColor(Color::clBlack);
            m_elements.Label2.Font.setColor(Color::clBlack);
        } else {
            m_elements.Label1.Font.setColor(Color::clBlack);
        }
    }
    if (phraseCounter > kCycleLength) {
        phraseCounter = 1;
        m_elements.Label5.Caption = "1";
    }

    m_elements.Label1.Caption = m_elements.CurrentPhrase;
    m_elements.Label2.Caption = m_elements.CurrentPhrase;

    m_elements.Image1.Visible = false;
    m_elements.Image2.Visible = false;

    if (!m_elements.PhaseFlag) {
        m_elements.PictureFlag = !m_elements.PictureFlag;
        m_elements.CurrentPhrase = kPhrases[static_cast<std::size_t>((phraseCounter + 1) / 2 - 1)];
        if (m_elements.PictureFlag) {
            m_elements.Image1.Visible = true;
        } else {
            m_elements.Image2.Visible = true;
        }
    }
    m_elements.PhaseFlag = !m_elements.PhaseFlag;

    pulse();
}

// The big label's font size is its own pulse phase: 22 points on one tick, 100 on the next.
void Exercise::pulse()
{
    if (m_elements.Label10.Font.Size() == 22) {
        m_elements.Label10.Font.setSize(100);
        if (contains(kSetA, m_elements.CurrentPhrase)) {
            m_elements.Label10.Caption = "ЭТО СОН";
        }
        m_elements.Label12.Font.setSize(12);
        m_elements.Label13.Font.setSize(12);
        m_elements.Label14.Font.setSize(13);
        m_elements.Label15.Font.setSize(13);
    } else {
        m_elements.Label10.Font.setSize(22);
        if (contains(kSetB, m_elements.CurrentPhrase)) {
            m_elements.Label10.Caption = "ВО СНЕ УВИДЕТЬ СВОИ РУКИ";
        }
        for (Label *corner :
             {&m_elements.Label12, &m_elements.Label13, &m_elements.Label14, &m_elements.Label15}) {
            corner->Font.setSize(14);
            corner->Caption = "ЭТО СОН";
        }
    }
}

void Exercise::Button3Click()
{
    m_elements.Timer1.Enabled = true;
    m_elements.Timer3.Enabled = true;
    m_elements.Panel1.Visible = false;
    m_elements.PhaseFlag = false;
    m_elements.PictureFlag = false;
    m_elements.Image1.Visible = true;
    m_elements.Image2.Visible = false;
    m_elements.Image4.Visible = false;
}

void Exercise::Button5Click()
{
    if (m_elements.Button5.Caption != kNormalCaption) {
        m_elements.Button5.Caption = kNormalCaption;
        m_elements.Timer1.Interval = kNormalInterval;
    } else {
        m_elements.Button5.Caption = kExtraCaption;
        m_elements.Timer1.Interval = kExtraInterval;
    }
}

void Exercise::Button8Click()
{
    m_elements.exitRequested = true;
    m_elements.exitCode = 0;
}

} // namespace dormivista
