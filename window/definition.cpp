/*
 * Turns the definition's typefaces and named colours into Qt fonts and colours, and holds the
 * table of the main tab's pictures and labels. The table's rows point to members of Elements
 * rather than to objects, so one constant table serves whichever model instance the reader applies
 * it to.
 */
#include "definition.h"

namespace dormivista {

namespace {

// Qt tries the families in order, so the designed face has to come before its fallback.
QStringList families(Face face)
{
    switch (face) {
    case Face::Verdana:
        return {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")};
    case Face::Window:
        break;
    }
    // DejaVu Sans Condensed keeps the line height of 13 px and the widths that the control
    // panel's boxes were laid out for.
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed")};
}

constexpr int kWindowFontHeight = 11;

} // namespace

QFont font(Face face, int pixelHeight, Weight weight, Slant slant)
{
    QFont result;
    result.setFamilies(families(face));
    // A pixel size, unlike a point size, does not vary with the screen's logical DPI, so the text
    // keeps its proportion to the fixed layout.
    result.setPixelSize(pixelHeight);
    result.setBold(weight == Weight::Bold);
    result.setItalic(slant == Slant::Italic);
    return result;
}

QFont windowFont()
{
    return font(Face::Window, kWindowFontHeight);
}

QColor color(Color named, const QColor &windowText)
{
    // Resolved before the call to rgb, because this colour depends on the caller's palette.
    if (named == Color::clWindowText) {
        return windowText;
    }
    const Rgb value = rgb(named);
    return {value.red, value.green, value.blue};
}

// The initialisers are positional. A picture row passes empty braces for face, weight and slant,
// which give Window, Normal and Upright, the same as the defaults, just to reach pictureNumber at
// the end.
const std::array<CanvasElement, 13> kCanvasElements = {{
    {"Label3", {552, 24, 49, 17}, &Elements::Label3},
    {"Label1",
     {7, 71, 690, 74},
     &Elements::Label1,
     nullptr,
     Face::Verdana,
     Weight::Bold,
     Slant::Italic},
    {"Label2",
     {7, 158, 690, 74},
     &Elements::Label2,
     nullptr,
     Face::Verdana,
     Weight::Bold,
     Slant::Italic},
    {"Label5", {632, 24, 49, 17}, &Elements::Label5},
    {"Image1", {224, 16, 257, 249}, nullptr, &Elements::Image1, {}, {}, {}, false, 1},
    {"Image2", {224, 12, 257, 249}, nullptr, &Elements::Image2, {}, {}, {}, false, 2},
    {"Label10",
     {7, 41, 682, 185},
     &Elements::Label10,
     nullptr,
     Face::Verdana,
     Weight::Bold,
     Slant::Italic,
     true},
    {"Label12", {72, 224, 145, 20}, &Elements::Label12},
    {"Label13", {488, 224, 145, 20}, &Elements::Label13},
    {"Label14", {72, 0, 145, 20}, &Elements::Label14},
    {"Label15", {488, 0, 145, 20}, &Elements::Label15},
    {"Image3", {8, 0, 689, 265}, nullptr, &Elements::Image3, {}, {}, {}, false, 3},
    {"Image4", {408, 24, 225, 217}, nullptr, &Elements::Image4, {}, {}, {}, false, 4},
}};

} // namespace dormivista
