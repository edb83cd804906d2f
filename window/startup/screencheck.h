// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>

#include <optional>
#include <string>

namespace dormivista {

// The scale the window is drawn at: Qt's device pixel ratio (the device pixels of one pixel of
// the 96-dpi layout) and the logical dpi that sizes the texts.
struct Scale
{
    double factor = 1;
    double dpi = 96;
};

inline constexpr double kMinScaleFactor = 0.75; // below it the 11 px texts cannot be read
inline constexpr double kMinDpi = 72;
inline constexpr double kMaxDpi = 192;

// The density the desktop set for the screen: on X11 the X resource Xft.dpi, on Windows the
// monitor's scale (its effective dpi); the figure Qt takes, the text it was read from, and the
// name the line gives the setting.
struct XftDpi
{
    int dpi = 96;
    std::string given;
    std::string name = "Xft.dpi";
};

// The monitor the window opens on, in device pixels and millimetres.
struct PhysicalScreen
{
    QSize pixels;
    QSize millimetres;
};

// The window system's own figures for the screen the window opens on, asked before Qt starts:
// the part of it windows may take, in device pixels, the density the desktop set, the monitor's
// physical size and the colour depth.
struct ScreenFacts
{
    QSize available;
    std::optional<XftDpi> xftDpi;
    std::optional<PhysicalScreen> physical;
    int depth = 0;
};

// What decides the scale, each exactly as the user (or the desktop) gave it; nothing where it
// is not set. Qt reads the variables once, when the application is made; the density and the
// monitor's physical size come from the window system (Xft.dpi from the X server, the
// monitor's scale from Windows).
struct ScaleSettings
{
    std::optional<std::string> scaleFactor;    // QT_SCALE_FACTOR
    std::optional<std::string> screenFactors;  // QT_SCREEN_SCALE_FACTORS
    std::optional<std::string> fontDpi;        // QT_FONT_DPI
    std::optional<std::string> highDpiScaling; // QT_ENABLE_HIGHDPI_SCALING
    std::optional<XftDpi> xftDpi;              // Xft.dpi, or Windows' scale of the monitor
    std::optional<std::string> rounding;       // QT_SCALE_FACTOR_ROUNDING_POLICY
    std::optional<std::string> dpiAdjustment;  // QT_DPI_ADJUSTMENT_POLICY
    std::optional<std::string> physicalDpi;    // QT_USE_PHYSICAL_DPI
    std::optional<PhysicalScreen> physical;    // the monitor's size, for QT_USE_PHYSICAL_DPI
};

// The variables of the process's environment (the density and the monitor come from the window
// system).
ScaleSettings scaleSettingsFromEnvironment();

struct ScalePlan
{
    enum class Verdict
    {
        AsAsked,    // the scale the settings give is sound: Qt is left to apply them
        Replaced,   // the nearest sound scale, in `scale`, is given to Qt instead
        Impossible, // no readable scale gives a window that fits the screen
    };

    Verdict verdict = Verdict::AsAsked;
    Scale asked;       // what Qt would apply with the settings as they are
    Scale scale;       // what the window is drawn at
    std::string line;  // the one line for stderr (without the program's name); empty if sound
    std::string cause; // the line's account of what is wrong, without what the program does
};

// Picks the scale from what the user set, as Qt 6 would apply it, and from the part of the
// screen windows may take, in device pixels. A setting that is nonsense by itself (no number,
// not above zero, not finite) is left out and named. A scale is sound when its factor is from
// kMinScaleFactor up to the largest at which the 724 × 308 window fits the screen, and its dpi
// lies from kMinDpi to kMaxDpi; where Qt's own scaling is turned off, a density from Xft.dpi
// above 96 no longer scales the window, so its texts keep the layout's 96 dpi. Otherwise the
// nearest sound factor in quarter steps replaces it (1 for a factor that is no number). The
// line names the settings and the values as the user gave them, never a figure Qt derives.
// Qt 6.4's way of combining them: the density (QT_FONT_DPI over Xft.dpi over 96, or the
// monitor's physical density with QT_USE_PHYSICAL_DPI) over 96 is rounded by
// QT_SCALE_FACTOR_ROUNDING_POLICY (no rounding unless set) and never below 1; the texts' dpi
// makes up for the rounding as QT_DPI_ADJUSTMENT_POLICY says (both ways unless set), except
// where no factor differs from 1 and Qt scales nothing: then the texts take the density.
// Nothing here can overflow: every figure is a double, and sizes come in as ints.
ScalePlan planScale(const ScaleSettings &settings, QSize screen);

// Judges the scale Qt gave once the application is up (the screen in device pixels, from
// 64-bit arithmetic on Qt's rectangles): true where the window fits and its texts can be read.
bool soundScale(Scale scale, double screenWidth, double screenHeight);

// The logical dpi the window's texts are sized by: the screen's, or the nearest from kMinDpi to
// kMaxDpi where the screen's lies outside (or is no number).
int soundDpi(double dpi);

// The fewest bits per pixel the pictures' colours need on the screen.
inline constexpr int kMinColourDepth = 15;

// The line for a screen of too few colours.
std::string colourDepthLine(int depth);

} // namespace dormivista
