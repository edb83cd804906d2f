// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The display elements the exercise logic reads and writes, with their initial state, and the
// program-wide values it keeps beside them. Everything here is a plain value: copying an
// Elements before a handler and comparing it afterwards tells the window exactly what changed.

#include <cstdint>
#include <string>

namespace dormivista {

// The named colours a label's font can take.
enum class Color : std::uint8_t
{
    clCream,
    clRed,
    clBlue,
    clBlack,
    clSilver,
    clGreen,
    clWindowText
};

struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb &) const = default;
};

// The components of a named colour. clWindowText follows the system's theme; the value given
// for it here is the classic black that stands in where the system says nothing.
constexpr Rgb rgb(Color color)
{
    switch (color) {
    case Color::clCream:
        return {255, 251, 240};
    case Color::clRed:
        return {255, 0, 0};
    case Color::clBlue:
        return {0, 0, 255};
    case Color::clSilver:
        return {192, 192, 192};
    case Color::clGreen:
        return {0, 128, 0};
    case Color::clBlack:
    case Color::clWindowText:
        break;
    }
    return {0, 0, 0};
}

// value × numerator / denominator, rounded to the nearest integer with halves away from zero.
// The denominator is positive.
constexpr int mulDivRounded(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

// A label's font. It keeps a character height in pixels; its size in points is converted
// through the screen's logical dpi both ways, so at 72 dpi and above any size reads back as
// written.
class LabelFont
{
public:
    constexpr LabelFont(int heightPixels, Color color, int dpi)
        : m_height(heightPixels), m_color(color), m_dpi(dpi)
    {}

    constexpr int size() const { return mulDivRounded(m_height, 72, m_dpi); }
    constexpr void setSize(int points) { m_height = mulDivRounded(points, m_dpi, 72); }

    constexpr int height() const { return m_height; }
    constexpr void setHeight(int pixels) { m_height = pixels; }

    constexpr Color color() const { return m_color; }
    constexpr void setColor(Color color) { m_color = color; }

    constexpr int dpi() const { return m_dpi; }

    bool operator==(const LabelFont &) const = default;

private:
    int m_height;
    Color m_color;
    int m_dpi;
};

struct Label
{
    std::string caption;
    bool visible = true;
    LabelFont font;
    bool operator==(const Label &) const = default;
};

struct Picture
{
    bool visible = false;
    bool operator==(const Picture &) const = default;
};

struct Panel
{
    bool visible = true;
    bool operator==(const Panel &) const = default;
};

struct Button
{
    std::string caption;
    bool operator==(const Button &) const = default;
};

struct TabSheet
{
    std::string caption;
    bool tabVisible = true;
    bool operator==(const TabSheet &) const = default;
};

// A timer as the logic sees it. The window turns a change of either value into a restart of
// the real timer with a full period; an unchanged value leaves it running as it is.
struct Timer
{
    bool enabled = false;
    int interval = 0;
    bool operator==(const Timer &) const = default;
};

inline constexpr int kDesignDpi = 96;

// A label's font as designed: its character height in pixels at 96 dpi and its colour. These
// are the one source of the label fonts' heights and colours: the model starts from them; the
// window definition gives only the face and style each label is drawn in.
struct DesignFont
{
    int height;
    Color color;
};

// The window's own font height, which the counters and every control share.
inline constexpr int kWindowFontHeight = 11;
inline constexpr DesignFont kCounterFont{kWindowFontHeight, Color::clWindowText};
inline constexpr DesignFont kUpperPhraseFont{32, Color::clRed};
inline constexpr DesignFont kLowerPhraseFont{32, Color::clBlue};
inline constexpr DesignFont kBigFont{29, Color::clSilver};
inline constexpr DesignFont kCornerFont{16, Color::clWindowText};

inline constexpr int kNormalInterval = 40; // ms per tick in the normal mode
inline constexpr int kExtraInterval = 20;  // ms per tick in the extra mode
inline constexpr int kTimeLimit = 600000;  // ms from the start click to the end

// Every element of the main window the logic touches, named as in the window definition, and
// the program-wide values. Fonts are built from their design heights at 96 dpi, scaled to the
// given logical dpi.
struct Elements
{
    explicit Elements(int dpi = kDesignDpi);

    // Each member is one element of the window; its name in the window definition (the Qt
    // object name) is given beside it.
    TabSheet mainTab;        // TabSheet1
    TabSheet helpTab;        // TabSheet2
    Panel webAddress;        // Panel2
    Panel controlPanel;      // Panel1
    Button modeButton;       // Button5
    Label cycleCounter;      // Label3: ticks into the cycle, as decimal text
    Label phraseCounter;     // Label5: ticks into the phrase list, as decimal text
    Label upperPhrase;       // Label1
    Label lowerPhrase;       // Label2
    Label bigLabel;          // Label10
    Label cornerBottomLeft;  // Label12
    Label cornerBottomRight; // Label13
    Label cornerTopLeft;     // Label14
    Label cornerTopRight;    // Label15
    Picture flicker;         // Image1: the flicker picture
    Picture mirroredFlicker; // Image2: its colour-inverted mirror
    Picture flash;           // Image3: the flash picture
    Picture startPicture;    // Image4
    Timer tickTimer;         // Timer1: runs tick()
    Timer timeLimit;         // Timer3: runs endAtTimeLimit()

    // The phrase the next tick puts on the phrase labels.
    std::string currentPhrase;
    // Set on the tick that picked a phrase: the next tick shows it again and picks none.
    bool phraseHeld = false;
    // Which flicker picture the latest pick showed: the first (true) or its mirror.
    bool showsFirstFlicker = false;

    // Set when the program is to end at once with this exit code; the window carries it out.
    bool exitRequested = false;
    int exitCode = 0;

    bool operator==(const Elements &) const = default;
};

} // namespace dormivista
