#pragma once

#include <QSize>
#include <QString>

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

struct ScaleChoice
{
    enum class Verdict
    {
        Sound,      // the scale asked for is used as it is
        Replaced,   // the nearest sound scale, in `scale`, is used instead
        Impossible, // no sound scale gives a window that fits the screen
    };

    Verdict verdict = Verdict::Sound;
    Scale scale;
    // Why the scale asked for is not sound, for the one line the program prints.
    QString reason;
};

// Picks the scale to draw the window at on a screen of the given size in device pixels (the
// part of it windows may take). A scale is sound when its factor is a finite number from
// kMinScaleFactor up to the largest that fits the window on the screen, and its dpi lies from
// kMinDpi to kMaxDpi. An unsound factor is replaced by the nearest sound one in steps of a
// quarter (a factor that is no number at all by 1); an unsound dpi as soundDpi() does.
ScaleChoice chooseScale(Scale asked, QSize screen);

// The logical dpi the window's texts are sized by: the screen's, or the nearest from kMinDpi to
// kMaxDpi where the screen's lies outside (or is no number).
int soundDpi(double dpi);

// The fewest bits per pixel the pictures' colours need on the screen.
inline constexpr int kMinColourDepth = 15;

} // namespace dormivista
