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
    : TabSheet1{" Главная ", true}, TabSheet2{" Справка ", true}, Button5{" Норма "},
      Label3(label(kCounterFont, dpi, false, "0")), Label5(label(kCounterFont, dpi, false, "0")),
      Label1(label(kUpperPhraseFont, dpi)), Label2(label(kLowerPhraseFont, dpi)),
      Label10(label(kBigFont, dpi)), Label12(label(kCornerFont, dpi)),
      Label13(label(kCornerFont, dpi)), Label14(label(kCornerFont, dpi)),
      Label15(label(kCornerFont, dpi)), Image4{true}, Timer1{false, kNormalInterval},
      Timer3{false, kTimeLimit}
{}

} // namespace dormivista
