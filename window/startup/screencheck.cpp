// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screencheck.h"

#include "definition.h"
#include "translation.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dormivista {

namespace {

// A number the program worked out, written as the language of its lines writes numbers: "0,75"
// in Russian. A value the user gave is quoted as given instead.
std::string number(double value)
{
    // Format 'g' with six significant digits drops trailing zeros, so 1.0 is written "1" and 1.25
    // keeps both decimals.
    return QLocale(userTranslations().language()).toString(value, 'g', 6).toStdString();
}

std::string named(const char *name, const std::string &value)
{
    return std::string(name) + "=" + value;
}

// Qt reads a factor as QString::toDouble does, and an integer as qEnvironmentVariableIntValue.
std::optional<double> asDouble(const std::string &text)
{
    bool ok = false;
    const double value = QString::fromStdString(text).toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Base 0 lets the prefix choose the base: "0x60" gives 96, and a leading zero means octal, so
// "010" gives 8. Text that is no whole number, such as "1.5", gives nothing.
std::optional<int> asInt(const std::string &text)
{
    bool ok = false;
    const int value = QByteArray::fromStdString(text).trimmed().toInt(&ok, 0);
    return ok ? std::optional(value) : std::nullopt;
}

// Takes the result of asDouble() as it is: no number, NaN, an infinity, 0 and negative values all
// fail.
bool usableFactor(std::optional<double> value)
{
    return value && std::isfinite(*value) && *value > 0;
}

std::string joined(const std::vector<std::string> &parts, const QString &separator)
{
    std::string text;
    for (const std::string &part : parts) {
        // The separator is added only once there is text before it, so one part stands alone and
        // an empty list gives an empty string.
        text += (text.empty() ? std::string() : separator.toStdString()) + part;
    }
    return text;
}

// "a and b": the settings, or what the program goes on at.
std::string both(const std::vector<std::string> &parts)
{
    return joined(parts, translate("Scale", " and "));
}

// "with QT_SCALE_FACTOR=2 and Xft.dpi 192 " before what they did; nothing when no setting did.
std::string withSettings(const std::vector<std::string> &settings)
{
    return settings.empty() ? std::string()
                            : translate("Scale", "with %1 ")
                                  .arg(QString::fromStdString(both(settings)))
                                  .toStdString();
}

// "QT_FONT_DPI=0 is not a usable dpi": a setting that is nonsense by itself.
std::string nonsenseLine(const QString &what, const std::string &setting)
{
    return what.arg(QString::fromStdString(setting)).toStdString();
}

// Keeps a variable that is set but empty apart from one that is not set; given() later treats the
// two alike.
std::optional<std::string> environment(const char *name)
{
    if (!qEnvironmentVariableIsSet(name)) {
        return std::nullopt;
    }
    return qgetenv(name).toStdString();
}

} // namespace

ScaleSettings scaleSettingsFromEnvironment()
{
    ScaleSettings settings;
    settings.scaleFactor = environment("QT_SCALE_FACTOR");
    settings.screenFactors = environment("QT_SCREEN_SCALE_FACTORS");
    settings.fontDpi = environment("QT_FONT_DPI");
    settings.highDpiScaling = environment("QT_ENABLE_HIGHDPI_SCALING");
    settings.rounding = environment("QT_SCALE_FACTOR_ROUNDING_POLICY");
    settings.dpiAdjustment = environment("QT_DPI_ADJUSTMENT_POLICY");
    settings.physicalDpi = environment("QT_USE_PHYSICAL_DPI");
    return settings;
}

int soundDpi(double dpi)
{
    // The clamp comes before the rounding, so a huge value cannot overflow the int: 500 gives 192
    // and 96.4 gives 96. NaN and the infinities have no nearest value here and give the design
    // dpi.
    return std::isfinite(dpi) ? int(std::lround(std::clamp(dpi, kMinDpi, kMaxDpi))) : kDesignDpi;
}

// The limits themselves count as sound. At factor 1.5 the 724 × 308 window needs 1086 × 462 device
// pixels, and a screen of just that size passes. A NaN or infinite factor or dpi fails.
bool soundScale(Scale scale, double screenWidth, double screenHeight)
{
    const QSize window = kWindow.Form1.clientSize;
    return std::isfinite(scale.factor) && scale.factor >= kMinScaleFactor &&
           window.width() * scale.factor <= screenWidth &&
           window.height() * scale.factor <= screenHeight && std::isfinite(scale.dpi) &&
           scale.dpi >= kMinDpi && scale.dpi <= kMaxDpi;
}

std::string colourDepthLine(int depth)
{
    return translate("Scale", "the screen's colour depth of %1 bits per pixel is too low: the "
                              "pictures need at least %2 bits per pixel")
        .arg(depth)
        .arg(kMinColourDepth)
        .toStdString();
}

namespace {

// A variable set to the empty string counts as not set, so it is neither applied nor named as
// nonsense.
bool given(const std::optional<std::string> &value)
{
    return value && !value->empty();
}

// What the settings say, each read as Qt reads it, with the nonsense among them named.
struct Reading
{
    // Finished, translated lines in the order the readers ran; planScale() puts them ahead of its
    // own reasons.
    std::vector<std::string> nonsense;
    // These two flags tell planScale() which figure to state in its outcome, even where the scale
    // left after dropping the bad setting is sound by itself.
    bool factorNonsense = false;
    bool dpiNonsense = false;

    // QT_SCALE_FACTOR: Qt takes any number, even 0, -1 or inf.
    double global = 1;
    // Here and below, an optional text holds the setting as the user gave it, and is filled only
    // where the value was taken over. The lines can therefore name a setting without blaming one
    // that was ignored.
    std::optional<std::string> globalSetting;
    // QT_ENABLE_HIGHDPI_SCALING: a number of 0 or less turns Qt's scaling by the density off.
    bool scalingOn = true;
    // Filled exactly when scalingOn turns false; combine() dereferences it on that condition
    // without a further check.
    std::optional<std::string> offSetting;
    // QT_SCREEN_SCALE_FACTORS: 0 where it gives the first screen no factor.
    double screenFactor = 0;
    // Filled exactly when screenFactor is above 0, which combine() relies on when it dereferences
    // it.
    std::optional<std::string> screenSetting;
    // The density: QT_FONT_DPI over the desktop's (Xft.dpi, Windows' scale) over 96.
    double dpi = kDesignDpi;
    std::optional<std::string> dpiSetting;
    // True where dpi came from the desktop and not from QT_FONT_DPI. With Qt's scaling off,
    // planScale() refuses a density above 96 only in the first case.
    bool dpiFromScreen = false;
    // QT_USE_PHYSICAL_DPI, QT_SCALE_FACTOR_ROUNDING_POLICY, QT_DPI_ADJUSTMENT_POLICY.
    std::optional<double> physicalDpi;
    std::optional<std::string> physicalSetting;
    Qt::HighDpiScaleFactorRoundingPolicy rounding =
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough;
    std::optional<std::string> roundingSetting;
    enum class Adjustment
    {
        BothWays,
        None,
        UpOnly
    } adjustment = Adjustment::BothWays;
    std::optional<std::string> adjustmentSetting;
};

// Like the other readers, leaves the defaults of Reading in place where the setting is absent or
// bad, so combine() can work from whatever remains. A bad value is named in the nonsense and sets
// a flag.
void readGlobalFactor(const ScaleSettings &settings, Reading &reading)
{
    if (!given(settings.scaleFactor)) {
        return;
    }
    const std::optional<double> value = asDouble(*settings.scaleFactor);
    if (usableFactor(value)) {
        reading.global = *value;
        reading.globalSetting = named("QT_SCALE_FACTOR", *settings.scaleFactor);
    } else {
        reading.nonsense.push_back(
            nonsenseLine(translate("Scale", "%1 is not a usable scale factor"),
                         named("QT_SCALE_FACTOR", *settings.scaleFactor)));
        reading.factorNonsense = true;
    }
}

// Only a number of 0 or less changes anything. A positive one is the default and is not recorded;
// text that is no number is named and leaves scaling on.
void readScaling(const ScaleSettings &settings, Reading &reading)
{
    if (!given(settings.highDpiScaling)) {
        return;
    }
    const std::optional<int> value = asInt(*settings.highDpiScaling);
    if (!value) {
        reading.nonsense.push_back(
            nonsenseLine(translate("Scale", "%1 is not a number"),
                         named("QT_ENABLE_HIGHDPI_SCALING", *settings.highDpiScaling)));
        reading.factorNonsense = true;
    } else if (*value <= 0) {
        reading.scalingOn = false;
        reading.offSetting = named("QT_ENABLE_HIGHDPI_SCALING", *settings.highDpiScaling);
    }
}

// "1.5;2" in the order of the screens, or "name=1.5;…"; the window opens on the first. Qt
// skips an entry that is no number or not above zero, and gives the next one that is to the
// same screen; the plan skips those and the ones that are not finite, and names them.
void readScreenFactors(const ScaleSettings &settings, Reading &reading)
{
    if (!given(settings.screenFactors)) {
        return;
    }
    for (const QString &entry : QString::fromStdString(*settings.screenFactors).split(u';')) {
        // lastIndexOf gives -1 where there is no "=", so mid(0) takes the whole entry; "name=1.5"
        // gives "1.5".
        const std::optional<double> value =
            asDouble(entry.mid(entry.lastIndexOf(u'=') + 1).toStdString());
        if (!usableFactor(value)) {
            reading.nonsense.push_back(
                translate("Scale", "the entry \"%1\" of %2 is not a usable scale factor")
                    .arg(entry, QString::fromStdString(
                                    named("QT_SCREEN_SCALE_FACTORS", *settings.screenFactors)))
                    .toStdString());
            reading.factorNonsense = true;
        } else if (reading.screenFactor == 0) {
            reading.screenFactor = *value;
        }
    }
    // Recorded once after the loop, with the whole variable as given and not just the entry that
    // was taken.
    if (reading.screenFactor > 0) {
        reading.screenSetting = named("QT_SCREEN_SCALE_FACTORS", *settings.screenFactors);
    }
}

// QT_FONT_DPI goes before the desktop's density. A usable one returns at once; a bad one is named
// and the desktop's density is tried next, so both a nonsense line and a density from the screen
// can result.
void readDensity(const ScaleSettings &settings, Reading &reading)
{
    if (given(settings.fontDpi)) {
        const std::optional<int> value = asInt(*settings.fontDpi);
        if (value && *value > 0) {
            reading.dpi = *value;
            reading.dpiSetting = named("QT_FONT_DPI", *settings.fontDpi);
            return;
        }
        reading.nonsense.push_back(nonsenseLine(translate("Scale", "%1 is not a usable dpi"),
                                                named("QT_FONT_DPI", *settings.fontDpi)));
        reading.dpiNonsense = true;
    }
    // A desktop density of 0 or less is passed over without a line, leaving the design dpi.
    if (settings.xftDpi && settings.xftDpi->dpi > 0) {
        reading.dpi = settings.xftDpi->dpi;
        reading.dpiSetting = settings.xftDpi->name + " " + settings.xftDpi->given;
        reading.dpiFromScreen = true;
    }
}

// Qt's names of its policies, in any case; an unknown one leaves Qt's default (and Qt warns).
void readPolicies(const ScaleSettings &settings, Reading &reading)
{
    using Policy = Qt::HighDpiScaleFactorRoundingPolicy;
    if (given(settings.rounding)) {
        static const std::pair<const char *, Policy> kPolicies[] = {
            {"Round", Policy::Round},
            {"Ceil", Policy::Ceil},
            {"Floor", Policy::Floor},
            {"RoundPreferFloor", Policy::RoundPreferFloor},
            {"PassThrough", Policy::PassThrough}};
        // The names differ from one another, so at most one matches and the loop needs no break.
        // Without a match neither the policy nor its setting text changes.
        for (const auto &[name, policy] : kPolicies) {
            if (QString::fromStdString(*settings.rounding)
                    .compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0) {
                reading.rounding = policy;
                reading.roundingSetting =
                    named("QT_SCALE_FACTOR_ROUNDING_POLICY", *settings.rounding);
            }
        }
    }
    if (given(settings.dpiAdjustment)) {
        using Adjustment = Reading::Adjustment;
        static const std::pair<const char *, Adjustment> kAdjustments[] = {
            {"AdjustDpi", Adjustment::BothWays},
            {"DontAdjustDpi", Adjustment::None},
            {"AdjustUpOnly", Adjustment::UpOnly}};
        for (const auto &[name, adjustment] : kAdjustments) {
            if (QString::fromStdString(*settings.dpiAdjustment)
                    .compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0) {
                reading.adjustment = adjustment;
                reading.adjustmentSetting =
                    named("QT_DPI_ADJUSTMENT_POLICY", *settings.dpiAdjustment);
            }
        }
    }
    // Qt reads QT_USE_PHYSICAL_DPI as a number: above zero turns it on.
    if (given(settings.physicalDpi) && asInt(*settings.physicalDpi).value_or(0) > 0 &&
        settings.physical) {
        const PhysicalScreen &screen = *settings.physical;
        // The mean of the two axes in pixels per millimetre, times 25.4 for the inch. 1920 × 1080
        // pixels on 480 × 270 mm give 4 + 4, times 12.7, which is 101.6 dpi.
        const double dpi = (double(screen.pixels.height()) / screen.millimetres.height() +
                            double(screen.pixels.width()) / screen.millimetres.width()) *
                           (25.4 * 0.5);
        // A monitor that reports 0 mm divides to an infinity or NaN. It is kept as 0, which
        // rounded() then lifts to a factor of 1.
        reading.physicalDpi = std::isfinite(dpi) ? dpi : 0.0;
        reading.physicalSetting = named("QT_USE_PHYSICAL_DPI", *settings.physicalDpi);
    }
}

// Turns the density over 96 into a factor. For 1.5 (144 dpi) Round and Ceil give 2, Floor and
// RoundPreferFloor give 1, and PassThrough keeps 1.5.
double rounded(double raw, Qt::HighDpiScaleFactorRoundingPolicy policy)
{
    using Policy = Qt::HighDpiScaleFactorRoundingPolicy;
    double factor = raw;
    switch (policy) {
    case Policy::Round:
        factor = std::round(raw);
        break;
    case Policy::Ceil:
        factor = std::ceil(raw);
        break;
    case Policy::Floor:
        factor = std::floor(raw);
        break;
    case Policy::RoundPreferFloor:
        // Goes up only from a fraction of 0.75: 1.7 gives 1, while 1.75 (168 dpi) gives 2.
        factor = raw - std::floor(raw) < 0.75 ? std::floor(raw) : std::ceil(raw);
        break;
    case Policy::PassThrough:
    case Policy::Unset:
        break;
    }
    return std::max(factor, 1.0); // Qt never scales below 1 by the density
}

// The scale Qt 6.4 applies with these settings, and the settings each figure owes to.
struct Combined
{
    Scale scale;
    std::vector<std::string> factorSettings;
    std::vector<std::string> dpiSettings;
};

// Works out the factor and the texts' dpi together, and beside each the settings that brought it
// about, for withSettings(). It judges nothing: the result may be unreadable or too large, which
// planScale() decides.
Combined combine(const Reading &reading)
{
    Combined combined;
    if (reading.globalSetting) {
        combined.factorSettings.push_back(*reading.globalSetting);
    }
    // The global factor multiplies whatever the screen gives: 2 with a screen factor of 1.5 makes
    // 3.
    double factor = reading.global;
    if (reading.screenFactor > 0) {
        factor *= reading.screenFactor;
        combined.factorSettings.push_back(*reading.screenSetting);
    }
    // With scaling off the density stays out of the factor altogether, and the rounding and
    // adjustment policies and the physical density play no part.
    if (!reading.scalingOn) {
        // The texts take the whole density, shared with the screen's own factor.
        double textDpi = reading.dpi / (reading.screenFactor > 0 ? reading.screenFactor : 1.0);
        if (reading.dpiSetting) {
            combined.dpiSettings.push_back(*reading.dpiSetting);
        }
        combined.dpiSettings.push_back(*reading.offSetting);
        if (reading.screenSetting) {
            combined.dpiSettings.push_back(*reading.screenSetting);
        }
        // For example, QT_FONT_DPI=192 with a screen factor of 2 gives factor 2 and texts at 96
        // dpi.
        combined.scale = {factor, textDpi};
        return combined;
    }
    // Qt rounds the physical density to a whole dpi first.
    const double raw = reading.physicalDpi ? std::round(*reading.physicalDpi) / kDesignDpi
                                           : reading.dpi / kDesignDpi;
    // Needed even where a screen factor is set: it then stays out of the factor, but still decides
    // the adjustment of the texts' dpi below.
    const double densityFactor = rounded(raw, reading.rounding);
    const std::optional<std::string> &densitySetting =
        reading.physicalDpi ? reading.physicalSetting : reading.dpiSetting;
    // A screen factor given by the user takes the place of the one from the density; the two are
    // never multiplied.
    if (reading.screenFactor == 0) {
        factor *= densityFactor;
        // At a factor of 1 the density changed nothing, so it is not named.
        if (densitySetting && densityFactor > 1) {
            combined.factorSettings.push_back(*densitySetting);
        }
        // The policy is named only where it changed the result. Round at 144 dpi turns 1.5 into 2
        // and is named; at 192 dpi the 2 stays 2 and it is not.
        if (reading.roundingSetting && densityFactor != std::max(raw, 1.0)) {
            combined.factorSettings.push_back(*reading.roundingSetting);
        }
    }
    // Where no factor differs from 1, Qt scales nothing and the texts take the density as the
    // platform gives it; else the base dpi, adjusted for what the rounding left out.
    const bool scaling = reading.global != 1 ||
                         (reading.screenFactor > 0 && reading.screenFactor != 1) ||
                         densityFactor != 1;
    double textDpi = reading.dpi;
    if (scaling) {
        // What the rounding left out. At 144 dpi with Round it is 1.5 / 2 = 0.75, so the texts get
        // 72 dpi, or 96 under UpOnly, which ignores values below 1. At 240 dpi with Floor it is
        // 2.5 / 2 = 1.25, so they get 120.
        const double adjustment = raw / densityFactor;
        const bool adjusts = reading.adjustment == Reading::Adjustment::BothWays ||
                             (reading.adjustment == Reading::Adjustment::UpOnly && adjustment >= 1);
        textDpi = adjusts ? kDesignDpi * adjustment : kDesignDpi;
    }
    // Texts at the design dpi have nothing to explain, so no setting is named for them.
    if (textDpi != kDesignDpi) {
        for (const std::optional<std::string> &setting :
             {densitySetting, reading.roundingSetting, reading.adjustmentSetting}) {
            if (setting) {
                combined.dpiSettings.push_back(*setting);
            }
        }
    }
    combined.scale = {factor, textDpi};
    return combined;
}

} // namespace

// Reads each setting into a Reading, combines them as Qt would, then judges the result against the
// screen. A sound scale without nonsense returns early, as does a screen too small for any scale;
// what is left is repaired, with the reasons and the outcome gathered for the line.
ScalePlan planScale(const ScaleSettings &settings, QSize screen)
{
    Reading reading;
    readGlobalFactor(settings, reading);
    readScaling(settings, reading);
    readScreenFactors(settings, reading);
    readDensity(settings, reading);
    readPolicies(settings, reading);
    const Combined asked = combine(reading);
    const double factor = asked.scale.factor;
    const double textDpi = asked.scale.dpi;

    const QSize window = kWindow.Form1.clientSize;
    // The tighter axis decides: on 1366 × 768 the width allows 1366 / 724, about 1.89, and the
    // height about 2.49, so the limit is 1.89.
    const double fitting = std::min(double(screen.width()) / window.width(),
                                    double(screen.height()) / window.height());
    const bool readable = factor >= kMinScaleFactor;
    const bool fits = factor <= fitting;
    // Without Qt's scaling a density above 96 would grow the texts but not their places.
    const bool unscaledDensity =
        !reading.scalingOn && reading.dpiFromScreen && textDpi > kDesignDpi;
    const bool dpiSound = textDpi >= kMinDpi && textDpi <= kMaxDpi && !unscaledDensity;
    // Nonsense alone is enough to go on to a replacement, even where the other settings give a
    // sound scale, since the line has to name it.
    if (reading.nonsense.empty() && readable && fits && dpiSound) {
        return {ScalePlan::Verdict::AsAsked, asked.scale, asked.scale, {}, {}};
    }

    // The source text comes in as a variable, so each caller marks its literal with
    // QT_TRANSLATE_NOOP for the translation tools. %1 and %2 must stand for the window, %3 and %4
    // for the screen.
    const auto sizes = [&](const char *sourceText) {
        return translate("Scale", sourceText)
            .arg(window.width())
            .arg(window.height())
            .arg(screen.width())
            .arg(screen.height())
            .toStdString();
    };
    // Rounding down to a quarter step keeps the window inside the screen: 1.89 gives 1.75.
    const double largest = std::floor(fitting * 4) / 4;
    // The window needs 543 × 231 device pixels at the smallest factor. A limit of 0.74 rounds down
    // to 0.5 and ends here, so below this point kMinScaleFactor is known to fit.
    if (largest < kMinScaleFactor) {
        const std::string line =
            sizes(QT_TRANSLATE_NOOP("Scale", "the %1 × %2 window does not fit the %3 × %4 "
                                             "screen at any readable scale"));
        return {ScalePlan::Verdict::Impossible, asked.scale, asked.scale, line, line};
    }

    std::vector<std::string> reasons = reading.nonsense;
    Scale scale = asked.scale;
    // The two cases exclude each other: a factor below the minimum is also below the largest that
    // fits, so one replacement is enough.
    if (!readable) {
        reasons.push_back(withSettings(asked.factorSettings) +
                          translate("Scale", "the texts are too small to read").toStdString());
        scale.factor = kMinScaleFactor;
    } else if (!fits) {
        reasons.push_back(withSettings(asked.factorSettings) +
                          sizes(QT_TRANSLATE_NOOP("Scale", "the %1 × %2 window does not fit the "
                                                           "%3 × %4 screen")));
        scale.factor = largest;
    }
    if (!dpiSound) {
        // Tested first, because such a density can lie within the limits: Xft.dpi 192 with scaling
        // off is in range and still unsound. Those texts go back to the design dpi, not to the
        // nearest limit.
        if (unscaledDensity) {
            reasons.push_back(withSettings(asked.dpiSettings) +
                              translate("Scale", "the window is not scaled to the density, and "
                                                 "its texts would not fit their places")
                                  .toStdString());
            scale.dpi = kDesignDpi;
        } else {
            reasons.push_back(withSettings(asked.dpiSettings) +
                              (textDpi > kMaxDpi
                                   ? translate("Scale", "the texts do not fit their places")
                                   : translate("Scale", "the texts cannot be read"))
                                  .toStdString());
            // Only a dpi outside the limits gets here, so this brings it to the nearer one: 60
            // becomes 72 and 240 becomes 192.
            scale.dpi = soundDpi(textDpi);
        }
    }

    // States only the figures that were replaced or had a bad setting. Every reader that adds
    // nonsense also sets one of the two flags, so at least one entry is present whenever this
    // point is reached.
    std::vector<std::string> outcome;
    if (reading.factorNonsense || !readable || !fits) {
        outcome.push_back(translate("Scale", "a scale factor of %1")
                              .arg(QString::fromStdString(number(scale.factor)))
                              .toStdString());
    }
    if (reading.dpiNonsense || !dpiSound) {
        // Rounded to a whole dpi for the line only; scale.dpi keeps its fraction.
        outcome.push_back(translate("Scale", "%1 dpi").arg(soundDpi(scale.dpi)).toStdString());
    }
    const std::string cause = joined(reasons, translate("Scale", ", and "));
    // Both texts go into one arg() call, so a "%2" inside a value the user gave is not taken for a
    // placeholder. QT_SCALE_FACTOR=0.5 on a large enough screen reads "with QT_SCALE_FACTOR=0.5
    // the texts are too small to read; going on at a scale factor of 0.75".
    return {ScalePlan::Verdict::Replaced, asked.scale, scale,
            translate("Scale", "%1; going on at %2")
                .arg(QString::fromStdString(cause), QString::fromStdString(both(outcome)))
                .toStdString(),
            cause};
}

} // namespace dormivista
