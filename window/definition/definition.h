#pragma once

// The window definition: every element of Form1 with its place, caption, font, colours,
// alignment and fill, and the stacking order of the main tab. Builders, the canvas, the tests
// and the layout file of the scripts all read this one table.
//
// Coordinates are logical pixels of the 96-dpi layout, relative to the parent's client area;
// Qt's high-DPI scaling maps them to the screen. Font heights are character heights in pixels
// at 96 dpi. The labels of the main tab take their heights and colours from the model's design
// fonts (elements.h), which the exercise changes as it runs.

#include "elements.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringView>

#include <array>
#include <span>
#include <variant>

class QWidget;

namespace dormivista {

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

// A font of the definition; the height is the character height in pixels at 96 dpi.
struct FontDefinition
{
    Face face = Face::Window;
    int height = kWindowFontHeight;
    Weight weight = Weight::Normal;
    Slant slant = Slant::Upright;
    Underline underline = Underline::None;
};

// A widget above the canvas: the page control's pages, the control panel and its children,
// the web-address panel, the help page's labels and memos.
struct WidgetDefinition
{
    const char *name;
    // The element whose client area holds this one.
    const char *parent;
    QRect geometry;
    // Empty where the model gives the caption (the mode button) or the element has none.
    QStringView caption = {};
    FontDefinition font = {};
    Color color = Color::clWindowText;
    Color background = Color::clCream;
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
// visibility, and its font's height and colour, which start as the font and colour given here
// (the model's design fonts) and change as the exercise runs. One line, cut where it is wider
// than the label.
struct CanvasLabel
{
    Label Elements::*label;
    FontDefinition font;
    Color color;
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

// The whole window, one row per element. The tab captions and the mode button's caption are
// the model's (elements.h): the exercise changes them.
struct WindowDefinition
{
    FormDefinition Form1;
    QRect PageControl1;
    // The client area of either tab page inside the page control.
    QRect TabSheet;
    WidgetDefinition Panel2;
    // TabSheet1, painted bottom to top in this order.
    std::array<CanvasElement, 13> canvas;
    // On TabSheet1, above the canvas.
    WidgetDefinition Panel1;
    WidgetDefinition GroupBox1;
    WidgetDefinition Button3;
    WidgetDefinition GroupBox2;
    WidgetDefinition Button5;
    WidgetDefinition Button6;
    WidgetDefinition StaticText1;
    WidgetDefinition StaticText2;
    // TabSheet2.
    WidgetDefinition Label4;
    WidgetDefinition Label7;
    WidgetDefinition Label6;
    WidgetDefinition Label8;
    WidgetDefinition Label9;
    WidgetDefinition Label11;
    WidgetDefinition Memo1;
    WidgetDefinition Memo2;
};

inline constexpr WindowDefinition kWindow{
    .Form1 = {.clientSize = {724, 308},
              .title = u"Dormivista",
              .font = {},
              .background = Color::clCream},
    .PageControl1 = {8, 8, 705, 297},
    .TabSheet = {4, 24, 697, 269},
    .Panel2 = {.name = "Panel2",
               .parent = "Form1",
               .geometry = {584, 0, 129, 25},
               .caption = u"www.dormivista.org",
               .font = {.underline = Underline::Single},
               .color = Color::clBlue,
               .alignment = Qt::AlignCenter,
               .fill = Fill::Opaque},
    .canvas = {{
        {.name = "Label3",
         .bounds = {552, 24, 49, 17},
         .kind = CanvasLabel{.label = &Elements::cycleCounter,
                             .font = {.height = kCounterFont.height},
                             .color = kCounterFont.color}},
        {.name = "Label1",
         .bounds = {7, 71, 690, 74},
         .kind = CanvasLabel{.label = &Elements::upperPhrase,
                             .font = {.face = Face::Verdana,
                                      .height = kUpperPhraseFont.height,
                                      .weight = Weight::Bold,
                                      .slant = Slant::Italic},
                             .color = kUpperPhraseFont.color}},
        {.name = "Label2",
         .bounds = {7, 158, 690, 74},
         .kind = CanvasLabel{.label = &Elements::lowerPhrase,
                             .font = {.face = Face::Verdana,
                                      .height = kLowerPhraseFont.height,
                                      .weight = Weight::Bold,
                                      .slant = Slant::Italic},
                             .color = kLowerPhraseFont.color}},
        {.name = "Label5",
         .bounds = {632, 24, 49, 17},
         .kind = CanvasLabel{.label = &Elements::phraseCounter,
                             .font = {.height = kCounterFont.height},
                             .color = kCounterFont.color}},
        {.name = "Image1",
         .bounds = {224, 16, 257, 249},
         .kind = CanvasPicture{.picture = &Elements::flicker, .number = 1}},
        {.name = "Image2",
         .bounds = {224, 12, 257, 249},
         .kind = CanvasPicture{.picture = &Elements::mirroredFlicker, .number = 2}},
        {.name = "Label10",
         .bounds = {7, 41, 682, 185},
         .kind = CanvasLabel{.label = &Elements::bigLabel,
                             .font = {.face = Face::Verdana,
                                      .height = kBigFont.height,
                                      .weight = Weight::Bold,
                                      .slant = Slant::Italic},
                             .color = kBigFont.color,
                             .alignment = Qt::AlignCenter,
                             .fill = Fill::Transparent}},
        {.name = "Label12",
         .bounds = {72, 224, 145, 20},
         .kind = CanvasLabel{.label = &Elements::cornerBottomLeft,
                             .font = {.height = kCornerFont.height},
                             .color = kCornerFont.color}},
        {.name = "Label13",
         .bounds = {488, 224, 145, 20},
         .kind = CanvasLabel{.label = &Elements::cornerBottomRight,
                             .font = {.height = kCornerFont.height},
                             .color = kCornerFont.color}},
        {.name = "Label14",
         .bounds = {72, 0, 145, 20},
         .kind = CanvasLabel{.label = &Elements::cornerTopLeft,
                             .font = {.height = kCornerFont.height},
                             .color = kCornerFont.color}},
        {.name = "Label15",
         .bounds = {488, 0, 145, 20},
         .kind = CanvasLabel{.label = &Elements::cornerTopRight,
                             .font = {.height = kCornerFont.height},
                             .color = kCornerFont.color}},
        {.name = "Image3",
         .bounds = {8, 0, 689, 265},
         .kind = CanvasPicture{.picture = &Elements::flash, .number = 3}},
        {.name = "Image4",
         .bounds = {408, 24, 225, 217},
         .kind = CanvasPicture{.picture = &Elements::startPicture, .number = 4}},
    }},
    .Panel1 = {.name = "Panel1",
               .parent = "TabSheet1",
               .geometry = {27, 8, 310, 105},
               .fill = Fill::Opaque},
    .GroupBox1 = {.name = "GroupBox1",
                  .parent = "Panel1",
                  .geometry = {24, 24, 89, 49},
                  .caption = u" Программа ",
                  .fill = Fill::Opaque},
    .Button3 = {.name = "Button3",
                .parent = "GroupBox1",
                .geometry = {6, 16, 75, 25},
                .caption = u" ОС ",
                .toolTip = u"Упражнение показывает яркие мигающие красные и синие картинки. "
                           u"Клавиша Esc сразу его останавливает."},
    .GroupBox2 = {.name = "GroupBox2",
                  .parent = "Panel1",
                  .geometry = {120, 24, 169, 49},
                  .caption = u" Режим ",
                  .fill = Fill::Opaque},
    .Button5 = {.name = "Button5",
                .parent = "GroupBox2",
                .geometry = {6, 16, 75, 25},
                .toolTip = u"Надпись кнопки — выбранный режим. Щелчок переключает его: "
                           u"«Норма» — шаг 40 мс, «Экстра» — шаг 20 мс."},
    .Button6 = {.name = "Button6",
                .parent = "GroupBox2",
                .geometry = {86, 16, 75, 25},
                .caption = u" Синхр ",
                .state = State::Disabled},
    .StaticText1 = {.name = "StaticText1",
                    .parent = "Panel1",
                    .geometry = {32, 8, 217, 17},
                    .caption = u" Выбрать режим, запустить программу ",
                    .fill = Fill::Opaque},
    .StaticText2 = {.name = "StaticText2",
                    .parent = "Panel1",
                    .geometry = {8, 80, 289, 17},
                    .caption = u" При проведении занятия смотреть в точку в центре ",
                    .fill = Fill::Opaque},
    .Label4 = {.name = "Label4",
               .parent = "TabSheet2",
               .geometry = {0, 8, 305, 13},
               .caption = u" Dormivista Alpha 0422 (RNX Engine) ",
               .font = kWindowBold,
               .color = Color::clGreen,
               .fill = Fill::Opaque},
    .Label7 = {.name = "Label7",
               .parent = "TabSheet2",
               .geometry = {8, 208, 257, 13},
               .caption = u"© Разработчики Dormivista",
               .font = kWindowBold,
               .color = Color::clSilver,
               .fill = Fill::Opaque},
    .Label6 = {.name = "Label6",
               .parent = "TabSheet2",
               .geometry = {400, 8, 241, 13},
               .caption = u" Методика тренировки ОС ",
               .font = kWindowBold,
               .color = Color::clGreen,
               .fill = Fill::Opaque},
    .Label8 = {.name = "Label8",
               .parent = "TabSheet2",
               .geometry = {520, 232, 169, 13},
               .caption = u"www.dormivista.org",
               .font = {.weight = Weight::Bold, .underline = Underline::Single},
               .color = Color::clBlue,
               .fill = Fill::Opaque},
    .Label9 = {.name = "Label9",
               .parent = "TabSheet2",
               .geometry = {352, 232, 161, 13},
               .caption = u"Последняя версия:",
               .font = kWindowBold,
               .color = Color::clGreen,
               .fill = Fill::Opaque},
    .Label11 = {.name = "Label11",
                .parent = "TabSheet2",
                .geometry = {8, 224, 257, 13},
                .caption = u"Связь: www.dormivista.org",
                .font = kWindowBold,
                .color = Color::clSilver,
                .fill = Fill::Opaque},
    .Memo1 = {.name = "Memo1",
              .parent = "TabSheet2",
              .geometry = {16, 32, 305, 145},
              .alignment = Qt::AlignLeft | Qt::AlignTop,
              .lines = kMemo1Lines},
    .Memo2 = {.name = "Memo2",
              .parent = "TabSheet2",
              .geometry = {360, 26, 337, 199},
              .alignment = Qt::AlignLeft | Qt::AlignTop,
              .lines = kMemo2Lines},
};

// Every widget row of the table, for code that treats them alike.
inline constexpr std::array<const WidgetDefinition *, 17> kWidgets = {
    &kWindow.Panel2,      &kWindow.Panel1,  &kWindow.GroupBox1, &kWindow.Button3,
    &kWindow.GroupBox2,   &kWindow.Button5, &kWindow.Button6,   &kWindow.StaticText1,
    &kWindow.StaticText2, &kWindow.Label4,  &kWindow.Label7,    &kWindow.Label6,
    &kWindow.Label8,      &kWindow.Label9,  &kWindow.Label11,   &kWindow.Memo1,
    &kWindow.Memo2,
};

QFont font(const FontDefinition &definition);
// The same font at the given pixel height, as the model scales it.
QFont font(const FontDefinition &definition, int pixelHeight);

// A named colour; clWindowText is taken from the given palette's window text.
QColor color(Color named, const QColor &windowText = Qt::black);

// Gives a widget its row's name, geometry, font, colours, fill, state and tool tip; the
// caption is the builder's, as each kind of widget shows it in its own way.
void applyDefinition(QWidget *widget, const WidgetDefinition &definition);

} // namespace dormivista
