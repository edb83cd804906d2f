// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "elements.h"

namespace dormivista {

namespace {

// A label of the given design, its height scaled from 96 dpi to the given logical dpi.
Label label(DesignFont design, int dpi, bool visible = true, std::string caption = {})
{
    return Label{std::move(caption), visible,
                 LabelFont(mulDivRounded(design.height, dpi, kDesignDpi), design.color, dpi)};
}

} // namespace

Elements::Elements(int dpi)
    : mainTab{" Главная ", true}, helpTab{" Справка ", true}, modeButton{" Норма "},
      cycleCounter(label(kCounterFont, dpi, false, "0")),
      phraseCounter(label(kCounterFont, dpi, false, "0")),
      upperPhrase(label(kUpperPhraseFont, dpi)), lowerPhrase(label(kLowerPhraseFont, dpi)),
      bigLabel(label(kBigFont, dpi)), cornerBottomLeft(label(kCornerFont, dpi)),
      cornerBottomRight(label(kCornerFont, dpi)), cornerTopLeft(label(kCornerFont, dpi)),
      cornerTopRight(label(kCornerFont, dpi)),
      startPicture{true}, tickTimer{false, kNormalInterval}, timeLimit{false, kTimeLimit}
{}

} // namespace dormivista
