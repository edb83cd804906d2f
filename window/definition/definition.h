// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window definition: every element of Form1 with its place, caption, font, colours,
// alignment and fill, the stacking order of the main tab, and for each widget the kind of
// widget it is built as, the element that holds it and its role in the program. Builders, the
// canvas, the tests and the layout file of the scripts all read this one table; each element's
// name is its Qt object name.
//
// Coordinates are logical pixels of the 96-dpi layout, relative to the parent's client area;
// Qt's high-DPI scaling maps them to the screen. Widgets draw their text at the window's font
// height (kWindowFontHeight, pixels at 96 dpi). The labels of the main tab take their heights
// and colours from the model's design fonts (elements.h), which the exercise changes as it runs.

#include "elements.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringView>

#include <array>
#include <span>
#include <string_view>
#include <variant>

class QWidget;

namespace dormivista {

// The typefaces of the definition, each with the DejaVu face that stands in where the designed
// face is missing, and always on Windows, where the built-in one is drawn (typeface.h). Every
// DejaVu face covers Cyrillic.
enum class Face
{
    Window,  // "MS Sans Serif", else DejaVu Sans Condensed; the window's own font, the corners
    Verdana, // "Verdana", else DejaVu Sans; the phrase labels and the big label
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

enum class Underline
{
    None,
    Single,
};

// An opaque element fills its bounds with its background first; a transparent one draws only
// what is its own over what lies below.
enum class Fill
{
    Opaque,
    Transparent,
};

enum class State
{
    Enabled,
    Disabled,
};

// A font of the definition: its face and style. Widgets draw it at the window's font height;
// the labels of the main tab at the height the model gives them, which changes as they run.
struct FontDefinition
{
    Face face = Face::Window;
    Weight weight = Weight::Normal;
    Slant slant = Slant::Upright;
    Underline underline = Underline::None;
};

// The widget a row is built as.
enum class Kind
{
    Panel,    // a raised frame that holds other widgets
    GroupBox, // a framed box with its caption in the top edge
    Button,   // a push button
    Text,     // one line of text: a static text, a label, the web-address panel
    Memo,     // read-only lines of text that wrap at the memo's width
};

// What the program does with a widget besides showing it as its row says. The program finds
// the widgets it drives by their roles; every role but None belongs to exactly one row.
enum class Role
{
    None,
    WebAddress,   // hidden by the exercise's first tick (the model's webAddress)
    ControlPanel, // hidden by the start (the model's controlPanel)
    StartButton,  // starts the exercise
    ModeButton,   // switches between the normal and the extra mode; its caption is the model's
};

// A widget above the canvas: the web-address panel, the control panel and its children, the
// help page's labels and memos.
struct WidgetDefinition
{
    // The element's name, which is its Qt object name.
    const char *name;
    Role role = Role::None;
    Kind kind;
    // The element whose client area holds this one: Form1, a tab page or a row above it.
    const char *parent;
    QRect geometry;
    // Empty where the model gives the caption (the mode button) or the element has none.
    QStringView caption = {};
    FontDefinition font = {};
    Color color = Color::clWindowText;
    Color background = Color::clCream;
    // Where a text or a memo puts its lines.
    Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignTop;
    // Whether the widget fills its bounds with its background before it draws anything of its
    // own: a button paints its own face, a memo its own text area.
    Fill fill = Fill::Transparent;
    State state = State::Enabled;
    QStringView toolTip = {};
    // A memo's text, one entry a line, exactly as shown.
    std::span<const QStringView> lines = {};
};

// A label of the main tab, painted by the canvas from the model's state of it: its caption,
// visibility, and its font's height and colour, which start as the model's design fonts and
// change as the exercise runs. One line in this face and style, cut where it is wider than the
// label.
struct CanvasLabel
{
    Label Elements::*label;
    FontDefinition font = {};
    // Left or centred across; at the top or centred up and down.
    Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignTop;
    Fill fill = Fill::Opaque;
};

// A picture of the main tab: picture N (pictures.h), covering its bounds from their top-left
// corner as the stored 96-dpi picture does at 96 dpi, shown while the model's picture is
// visible.
struct CanvasPicture
{
    Picture Elements::*picture;
    int number;
};

// One element of the main tab, a label or a picture.
struct CanvasElement
{
    const char *name;
    QRect bounds;
    std::variant<CanvasLabel, CanvasPicture> kind;
};

// The window itself: its client area, title, default font and background.
struct FormDefinition
{
    QSize clientSize;
    QStringView title;
    FontDefinition font;
    Color background;
};

inline constexpr QStringView kMemo1Lines[] = {
    u" Профессиональная программа для:",
    u" - Увеличения яркости сновидений",
    u" - Получения контроля над сновидениями \"ОС\"",
    u"",
    u"Система: Win2K(XP), ",
    u"В настройках установить:",
    u" - 800x600, 85 Hz номинальная частота ",
    u" - сглаживание экранных шрифтов включить ",
    u"",
    u"Программа не содержит установок типа \"25-й кадр\"",
};

inline constexpr QStringView kMemo2Lines[] = {
    u"Тренировки 5 раз в день по 10 мин., (через 1,5 - 2 часа)",
    u"две в режиме \"Норма\" далее \"Экстра\".",
    u"          Внимание! ",
    u"1. Если при занятии возникают неприятные ощущения,",
    u"необходимо его остановить, продолжить после отдыха!",
    u"2. При занятиях должно быть как можно меньше шума.",
    u"3. Рекомендуется записать своим голосом файлы с ",
    u"повторяющейся фразой \"Это сон\" прослушивать при",
    u"тренировках.",
    u"5. Эффект от тренировки наступает в районе 14 - 16 дней.",
    u"6. Все поле программы имеет рабочее значение, ",
    u"поэтому не загораживать его окнами полностью",
    u"или частично других запущенных программ!",
    u"7. При проведении занятия смотреть в точку в центре.",
};

// The help page's labels.
inline constexpr FontDefinition kWindowBold{.weight = Weight::Bold};
// The phrase labels and the big label.
inline constexpr FontDefinition kVerdanaBoldItalic{
    .face = Face::Verdana, .weight = Weight::Bold, .slant = Slant::Italic};

// The whole window. The tab captions and the mode button's caption are the model's
// (elements.h): the exercise changes them.
struct WindowDefinition
{
    FormDefinition Form1;
    QRect PageControl1;
    // The client area of either tab page (TabSheet1, TabSheet2) inside the page control.
    QRect TabSheet;
    // TabSheet1, painted bottom to top in this order.
    std::array<CanvasElement, 13> canvas;
    // The widgets, each below its parent, in the order they are made: the order of the focus
    // chain and, among siblings, bottom to top.
    std::array<WidgetDefinition, 17> widgets;
};

inline constexpr WindowDefinition kWindow{
    .Form1 = {.clientSize = {724, 308},
              .title = u"Dormivista",
              .font = {},
              .background = Color::clCream},
    .PageControl1 = {8, 8, 705, 297},
    .TabSheet = {4, 24, 697, 269},
    .canvas = {{
        // The cycle counter: ticks into the cycle.
        {.name = "Label3",
         .bounds = {552, 24, 49, 17},
         .kind = CanvasLabel{.label = &Elements::cycleCounter}},
        // The upper phrase.
        {.name = "Label1",
         .bounds = {7, 71, 690, 74},
         .kind = CanvasLabel{.label = &Elements::upperPhrase, .font = kVerdanaBoldItalic}},
        // The lower phrase.
        {.name = "Label2",
         .bounds = {7, 158, 690, 74},
         .kind = CanvasLabel{.label = &Elements::lowerPhrase, .font = kVerdanaBoldItalic}},
        // The phrase counter: ticks into the phrase list.
        {.name = "Label5",
         .bounds = {632, 24, 49, 17},
         .kind = CanvasLabel{.label = &Elements::phraseCounter}},
        // The flicker picture.
        {.name = "Image1",
         .bounds = {224, 16, 257, 249},
         .kind = CanvasPicture{.picture = &Elements::flicker, .number = 1}},
        // The flicker picture's colour-inverted mirror.
        {.name = "Image2",
         .bounds = {224, 12, 257, 249},
         .kind = CanvasPicture{.picture = &Elements::mirroredFlicker, .number = 2}},
        // The big label across the middle, which pulses its font and spells its words.
        {.name = "Label10",
         .bounds = {7, 41, 682, 185},
         .kind = CanvasLabel{.label = &Elements::bigLabel,
                             .font = kVerdanaBoldItalic,
                             .alignment = Qt::AlignCenter,
                             .fill = Fill::Transparent}},
        // The corner labels: bottom left, bottom right, top left, top right.
        {.name = "Label12",
         .bounds = {72, 224, 145, 20},
         .kind = CanvasLabel{.label = &Elements::cornerBottomLeft}},
        {.name = "Label13",
         .bounds = {488, 224, 145, 20},
         .kind = CanvasLabel{.label = &Elements::cornerBottomRight}},
        {.name = "Label14",
         .bounds = {72, 0, 145, 20},
         .kind = CanvasLabel{.label = &Elements::cornerTopLeft}},
        {.name = "Label15",
         .bounds = {488, 0, 145, 20},
         .kind = CanvasLabel{.label = &Elements::cornerTopRight}},
        // The flash picture over the whole tab.
        {.name = "Image3",
         .bounds = {8, 0, 689, 265},
         .kind = CanvasPicture{.picture = &Elements::flash, .number = 3}},
        // The start picture, until the start.
        {.name = "Image4",
         .bounds = {408, 24, 225, 217},
         .kind = CanvasPicture{.picture = &Elements::startPicture, .number = 4}},
    }},
    .widgets = {{
        // The web-address panel in the window's top-right corner, over the page control.
        {.name = "Panel2",
         .role = Role::WebAddress,
         .kind = Kind::Text,
         .parent = "Form1",
         .geometry = {584, 0, 129, 25},
         .caption = u"www.dormivista.org",
         .font = {.underline = Underline::Single},
         .color = Color::clBlue,
         .alignment = Qt::AlignCenter,
         .fill = Fill::Opaque},
        // The control panel on the main tab, above the canvas.
        {.name = "Panel1",
         .role = Role::ControlPanel,
         .kind = Kind::Panel,
         .parent = "TabSheet1",
         .geometry = {27, 8, 310, 105},
         .fill = Fill::Opaque},
        // The box of the start button.
        {.name = "GroupBox1",
         .kind = Kind::GroupBox,
         .parent = "Panel1",
         .geometry = {24, 24, 89, 49},
         .caption = u" Программа ",
         .fill = Fill::Opaque},
        // The start button.
        {.name = "Button3",
         .role = Role::StartButton,
         .kind = Kind::Button,
         .parent = "GroupBox1",
         .geometry = {6, 16, 75, 25},
         .caption = u" ОС ",
         .toolTip = u"Упражнение показывает яркие мигающие красные и синие картинки. "
                    u"Клавиша Esc сразу его останавливает."},
        // The box of the mode buttons.
        {.name = "GroupBox2",
         .kind = Kind::GroupBox,
         .parent = "Panel1",
         .geometry = {120, 24, 169, 49},
         .caption = u" Режим ",
         .fill = Fill::Opaque},
        // The mode button.
        {.name = "Button5",
         .role = Role::ModeButton,
         .kind = Kind::Button,
         .parent = "GroupBox2",
         .geometry = {6, 16, 75, 25},
         .toolTip = u"Надпись кнопки — выбранный режим. Щелчок переключает его: "
                    u"«Норма» — шаг 40 мс, «Экстра» — шаг 20 мс."},
        // The synchronisation button, which is never enabled.
        {.name = "Button6",
         .kind = Kind::Button,
         .parent = "GroupBox2",
         .geometry = {86, 16, 75, 25},
         .caption = u" Синхр ",
         .state = State::Disabled},
        // What to do first, at the top of the control panel.
        {.name = "StaticText1",
         .kind = Kind::Text,
         .parent = "Panel1",
         .geometry = {32, 8, 217, 17},
         .caption = u" Выбрать режим, запустить программу ",
         .fill = Fill::Opaque},
        // Where to look, at the bottom of the control panel.
        {.name = "StaticText2",
         .kind = Kind::Text,
         .parent = "Panel1",
         .geometry = {8, 80, 289, 17},
         .caption = u" При проведении занятия смотреть в точку в центре ",
         .fill = Fill::Opaque},
        // The help page: the program's name and version.
        {.name = "Label4",
         .kind = Kind::Text,
         .parent = "TabSheet2",
         .geometry = {0, 8, 305, 13},
         .caption = u" Dormivista Alpha 0422 (RNX Engine) ",
         .font = kWindowBold,
         .color = Color::clGreen,
         .fill = Fill::Opaque},
        // The copyright line.
        {.name = "Label7",
         .kind = Kind::Text,
         .parent = "TabSheet2",
         .geometry = {8, 208, 257, 13},
         .caption = u"© Разработчики Dormivista",
         .font = kWindowBold,
         .color = Color::clSilver,
         .fill = Fill::Opaque},
        // The heading of the training method.
        {.name = "Label6",
         .kind = Kind::Text,
         .parent = "TabSheet2",
         .geometry = {400, 8, 241, 13},
         .caption = u" Методика тренировки ОС ",
         .font = kWindowBold,
         .color = Color::clGreen,
         .fill = Fill::Opaque},
        // The address of the latest version.
        {.name = "Label8",
         .kind = Kind::Text,
         .parent = "TabSheet2",
         .geometry = {520, 232, 169, 13},
         .caption = u"www.dormivista.org",
         .font = {.weight = Weight::Bold, .underline = Underline::Single},
         .color = Color::clBlue,
         .fill = Fill::Opaque},
        // The words before that address.
        {.name = "Label9",
         .kind = Kind::Text,
         .parent = "TabSheet2",
         .geometry = {352, 232, 161, 13},
         .caption = u"Последняя версия:",
         .font = kWindowBold,
         .color = Color::clGreen,
         .fill = Fill::Opaque},
        // The contact line.
        {.name = "Label11",
         .kind = Kind::Text,
         .parent = "TabSheet2",
         .geometry = {8, 224, 257, 13},
         .caption = u"Связь: www.dormivista.org",
         .font = kWindowBold,
         .color = Color::clSilver,
         .fill = Fill::Opaque},
        // What the program is for and what it needs.
        {.name = "Memo1",
         .kind = Kind::Memo,
         .parent = "TabSheet2",
         .geometry = {16, 32, 305, 145},
         .alignment = Qt::AlignLeft | Qt::AlignTop,
         .lines = kMemo1Lines},
        // How to train.
        {.name = "Memo2",
         .kind = Kind::Memo,
         .parent = "TabSheet2",
         .geometry = {360, 26, 337, 199},
         .alignment = Qt::AlignLeft | Qt::AlignTop,
         .lines = kMemo2Lines},
    }},
};

// The row of the widget with the role, which is not None: each such role has one row.
constexpr const WidgetDefinition &widgetRow(Role role)
{
    for (const WidgetDefinition &row : kWindow.widgets) {
        if (row.role == role) {
            return row;
        }
    }
    return kWindow.widgets.front();
}

namespace definition_checks {

// A builder makes a row's widget in its parent, so every parent comes before its children.
constexpr bool parentsComeFirst()
{
    for (std::size_t i = 0; i < kWindow.widgets.size(); ++i) {
        const std::string_view parent = kWindow.widgets[i].parent;
        bool found = parent == "Form1" || parent == "TabSheet1" || parent == "TabSheet2";
        for (std::size_t j = 0; j < i && !found; ++j) {
            found = parent == kWindow.widgets[j].name;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

constexpr bool namesUnique()
{
    for (std::size_t i = 0; i < kWindow.widgets.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (std::string_view(kWindow.widgets[i].name) == kWindow.widgets[j].name) {
                return false;
            }
        }
    }
    return true;
}

constexpr int rowsWith(Role role)
{
    int count = 0;
    for (const WidgetDefinition &row : kWindow.widgets) {
        count += row.role == role ? 1 : 0;
    }
    return count;
}

static_assert(parentsComeFirst(), "a widget row comes before its parent's row");
static_assert(namesUnique(), "two widget rows have the same name");
static_assert(rowsWith(Role::WebAddress) == 1 && rowsWith(Role::ControlPanel) == 1 &&
                  rowsWith(Role::StartButton) == 1 && rowsWith(Role::ModeButton) == 1,
              "a role belongs to no row or to more than one");

} // namespace definition_checks

// A font of the definition at the given pixel height: the window's font height for widgets,
// the model's height of it for a label of the main tab.
QFont font(const FontDefinition &definition, int pixelHeight = kWindowFontHeight);

// A named colour; clWindowText is taken from the given palette's window text.
QColor color(Color named, const QColor &windowText = Qt::black);

// Gives a widget its row's name, geometry, font, colours, fill, state and tool tip; the
// caption is the builder's, as each kind of widget shows it in its own way.
void applyDefinition(QWidget *widget, const WidgetDefinition &definition);

} // namespace dormivista
