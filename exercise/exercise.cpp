// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exercise.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>

namespace dormivista {

// The order here is the order of display, since tick() picks by position. kSetA and kSetB repeat
// some of these texts and match by exact content, so a phrase reworded here must be reworded there
// too.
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
    const int value = parseCounter(counter.caption) + 1;
    counter.caption = std::to_string(value);
    return value;
}

} // namespace

// The remainder is taken before narrowing, so for times from the epoch on the result runs from 0
// to 86399999 and fits 32 bits.
std::uint32_t utcMillisecondOfDay()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(sinceEpoch.count() % (24LL * 60 * 60 * 1000));
}

Exercise::Exercise(int dpi, Clock clock, int timeLimitMs)
    : m_elements(dpi), m_clock(std::move(clock))
{
    m_elements.timeLimit.interval = timeLimitMs;
}

// The labels run one pick behind. On a fresh model after start(), tick 1 shows the still empty
// phrase and picks entry 0, tick 2 shows entry 0 and picks nothing, and tick 3 shows it again
// while picking entry 1.
void Exercise::tick()
{
    const std::uint32_t millisecond = m_clock();

    m_elements.mainTab.caption = " Это сон ";
    m_elements.helpTab.tabVisible = false;
    m_elements.webAddress.visible = false;
    m_elements.bigLabel.caption.clear();

    int cycle = advance(m_elements.cycleCounter);
    int phraseTick = advance(m_elements.phraseCounter);

    m_elements.flash.visible = flashDraw(millisecond) == kFlashDraw;

    // The counters are reset with a character: at the string "1" GCC 12's -Wrestrict wrongly
    // warns of an overlapping copy in an optimised build.
    if (cycle > kCycleLength) {
        cycle = 1;
        m_elements.cycleCounter.caption = '1';
        if (m_elements.upperPhrase.font.color() == Color::clRed) {
            m_elements.upperPhrase.font.setColor(Color::clBlack);
            m_elements.lowerPhrase.font.setColor(Color::clBlack);
        } else {
            m_elements.upperPhrase.font.setColor(Color::clBlack);
        }
    }
    if (phraseTick > kCycleLength) {
        phraseTick = 1;
        m_elements.phraseCounter.caption = '1';
    }

    m_elements.upperPhrase.caption = m_elements.currentPhrase;
    m_elements.lowerPhrase.caption = m_elements.currentPhrase;

    m_elements.flicker.visible = false;
    m_elements.mirroredFlicker.visible = false;

    if (!m_elements.phraseHeld) {
        m_elements.showsFirstFlicker = !m_elements.showsFirstFlicker;
        // Two counts share an entry: 1 and 2 give index 0, 3 and 4 give 1, 81 and 82 give 40, the
        // last. The count must stay within 1 to 82, so the wrap above goes to 1: a count of 0
        // would give -1.
        m_elements.currentPhrase = kPhrases[static_cast<std::size_t>((phraseTick + 1) / 2 - 1)];
        if (m_elements.showsFirstFlicker) {
            m_elements.flicker.visible = true;
        } else {
            m_elements.mirroredFlicker.visible = true;
        }
    }
    m_elements.phraseHeld = !m_elements.phraseHeld;

    // Runs after the pick, so pulse() tests the phrase just chosen, which the phrase labels show
    // only from the next tick.
    pulse();
}

// The big label's font size is its own pulse phase: 22 points on one tick, 100 on the next.
void Exercise::pulse()
{
    // The designed height of 29 pixels at 96 dpi is 21.75 points, which rounds to 22, so the first
    // pulse grows the label. The alternation relies on setSize(22) reading back as exactly 22: at
    // 96 dpi it stores 29 pixels again.
    if (m_elements.bigLabel.font.size() == 22) {
        m_elements.bigLabel.font.setSize(100);
        if (contains(kSetA, m_elements.currentPhrase)) {
            m_elements.bigLabel.caption = "ЭТО СОН";
        }
        m_elements.cornerBottomLeft.font.setSize(12);
        m_elements.cornerBottomRight.font.setSize(12);
        m_elements.cornerTopLeft.font.setSize(13);
        m_elements.cornerTopRight.font.setSize(13);
    } else {
        m_elements.bigLabel.font.setSize(22);
        if (contains(kSetB, m_elements.currentPhrase)) {
            m_elements.bigLabel.caption = "ВО СНЕ УВИДЕТЬ СВОИ РУКИ";
        }
        // The corner captions start empty and get their text here, first on the second pulse. The
        // other branch changes only their sizes, so the text then stays.
        for (Label *corner : {&m_elements.cornerBottomLeft, &m_elements.cornerBottomRight,
                              &m_elements.cornerTopLeft, &m_elements.cornerTopRight}) {
            corner->font.setSize(14);
            corner->caption = "ЭТО СОН";
        }
    }
}

void Exercise::start()
{
    m_elements.tickTimer.enabled = true;
    m_elements.timeLimit.enabled = true;
    m_elements.controlPanel.visible = false;
    // With both flags false, the first tick picks a phrase and flips to the first flicker picture,
    // the one shown below. The counters are left as they are.
    m_elements.phraseHeld = false;
    m_elements.showsFirstFlicker = false;
    m_elements.flicker.visible = true;
    m_elements.mirroredFlicker.visible = false;
    m_elements.startPicture.visible = false;
}

void Exercise::switchMode()
{
    // The caption is the record of the mode: any text other than kNormalCaption counts as the
    // extra mode and switches back to normal.
    if (m_elements.modeButton.caption != kNormalCaption) {
        m_elements.modeButton.caption = kNormalCaption;
        m_elements.tickTimer.interval = kNormalInterval;
    } else {
        m_elements.modeButton.caption = kExtraCaption;
        m_elements.tickTimer.interval = kExtraInterval;
    }
}

void Exercise::endAtTimeLimit()
{
    m_elements.exitRequested = true;
    m_elements.exitCode = 0;
}

} // namespace dormivista
