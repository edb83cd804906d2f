#pragma once

// The window definition: every element's place, font and colour, and the stacking order of
// the main tab. Coordinates are logical pixels of the 96-dpi layout, relative to the parent's
// client area; Qt's high-DPI scaling maps them to the screen.

#include "elements.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <array>

namespace dormivista {

inline constexpr QSize kClientSize{724, 308};
inline constexpr QRect kPageControlRect{8, 8, 705, 297};
inline constexpr QRect kPanel2Rect{584, 0, 129, 25};
// The client area of a tab page inside the page control.
inline constexpr QRect kTabSheetRect{4, 24, 697, 269};

inline const QString kTitle = QStringLiteral("Dormivista");
inline const QString kWebAddress = QStringLiteral("www.dormivista.org");

// The typefaces of the definition, each with the fallback that stands in where the designed
// face is missing. Every face in the lists covers Cyrillic.
enum class Face
{
    Window,  // "MS Sans Serif"; the window's own font and the corner labels
    Verdana, // the phrase labels and the big label
};

enum class Weight
{
    Normal,
    Bold,
};

enum class Slant
{
    Upright,
    Italic,
};

QFont font(Face face, int pixelHeight, Weight weight = Weight::Normal,
           Slant slant = Slant::Upright);
// The window's default font: "MS Sans Serif" at a character height of 11 px.
QFont windowFont();

// A named colour; clWindowText is taken from the given palette's window text.
QColor color(Color named, const QColor &windowText = Qt::black);

// One picture or label of the main tab, painted by the canvas from the model.
struct CanvasElement
{
    const char *name;
    QRect bounds;
    // Exactly one of the two is set.
    Label Elements::*label = nullptr;
    Picture Elements::*picture = nullptr;
    // Labels only.
    Face face = Face::Window;
    Weight weight = Weight::Normal;
    Slant slant = Slant::Upright;
    // A transparent label draws only its letters, centred vertically; an opaque one fills its
    // bounds with the tab's colour first.
    bool transparent = false;
    // Pictures only: the number N of ":/pictures/ImageN.bmp".
    int pictureNumber = 0;
};

// The main tab's pictures and labels, bottom to top.
extern const std::array<CanvasElement, 13> kCanvasElements;

} // namespace dormivista
