#include "elements.h"

namespace dormivista {

namespace {

// A font of the window definition, designed as a character height in pixels at 96 dpi.
LabelFont designFont(int heightAt96, Color color, int dpi)
{
    return LabelFont(mulDivRounded(heightAt96, dpi, kDesignDpi), color, dpi);
}

Label label(int heightAt96, Color color, int dpi, bool visible = true)
{
    return Label{{}, visible, designFont(heightAt96, color, dpi)};
}

constexpr int kWindowFontHeight = 11;
constexpr int kPhraseFontHeight = 32;
constexpr int kBigFontHeight = 29;
constexpr int kCornerFontHeight = 16;

} // namespace

Elements::Elements(int dpi)
    : TabSheet1{" Главная ", true}, TabSheet2{" Справка ", true}, Button5{" Норма "},
      Label3{"0", false, designFont(kWindowFontHeight, Color::clWindowText, dpi)},
      Label5{"0", false, designFont(kWindowFontHeight, Color::clWindowText, dpi)},
      Label1(label(kPhraseFontHeight, Color::clRed, dpi)),
      Label2(label(kPhraseFontHeight, Color::clBlue, dpi)),
      Label10(label(kBigFontHeight, Color::clSilver, dpi)),
      Label12(label(kCornerFontHeight, Color::clWindowText, dpi)),
      Label13(label(kCornerFontHeight, Color::clWindowText, dpi)),
      Label14(label(kCornerFontHeight, Color::clWindowText, dpi)),
      Label15(label(kCornerFontHeight, Color::clWindowText, dpi)), Image4{true},
      Timer1{false, kNormalInterval}, Timer3{false, kTimeLimit}
{}

} // namespace dormivista
