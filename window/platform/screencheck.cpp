// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screencheck.h"

#include "definition.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dormivista {

namespace {

// Judges the scale the window would be drawn at before Qt applies it, and picks another where the
// window would not fit or its texts could not be read. scaleSettingsFromEnvironment() gathers the
// settings as raw text, and the caller adds the density it got from the X server. planScale()
// parses them, works out the factor and text dpi Qt would arrive at, and returns a verdict, a
// scale and a line to print. It depends only on its arguments and constants, so it can be run
// again for another screen size. soundScale() checks a scale that has already been measured.
std::string number(double value)
{
    // Six significant digits without trailing zeros: 1.5 gives "1.5", where std::to_string would
    // give "1.500000".
    return QString::number(value, 'g', 6).toStdString();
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

std::optional<int> asInt(const std::string &text)
{
    bool ok = false;
    // Base 0 takes the base from the prefix: "96" is 96, "0x60" is 96 too, and "060" is octal 48.
    // A fraction such as "96.5" fails and gives nullopt.
    const int value = QByteArray::fromStdString(text).trimmed().toInt(&ok, 0);
    return ok ? std::optional(value) : std::nullopt;
}

bool usableFactor(std::optional<double> value)
{
    return value && std::isfinite(*value) && *value > 0;
}

std::string joined(const std::vector<std::string> &parts, const char *separator)
{
    std::string text;
    for (const std::string &part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

// "with QT_SCALE_FACTOR=2 and Xft.dpi 192 " before what they did; nothing when no setting did.
std::string withSettings(const std::vector<std::string> &settings)
{
    return settings.empty() ? std::string() : "with " + joined(settings, " and ") + " ";
}

// Keeps an unset variable (nullopt) apart from one set to nothing (an empty string); planScale()
// treats both as not given.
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
    // The values are matched to the fields by position, so they must stay in the order of
    // ScaleSettings. The last one, xftDpi, is no environment variable; Startup fills it from the X
    // server's answer.
    return {environment("QT_SCALE_FACTOR"), environment("QT_SCREEN_SCALE_FACTORS"),
            environment("QT_FONT_DPI"), environment("QT_ENABLE_HIGHDPI_SCALING"), std::nullopt};
}

int soundDpi(double dpi)
{
    // The test for a finite number comes first because clamping and rounding give nothing useful
    // for NaN. Clamping before rounding keeps the result in range: 300 gives 192, 50 gives 72,
    // 95.6 gives 96.
    return std::isfinite(dpi) ? int(std::lround(std::clamp(dpi, kMinDpi, kMaxDpi))) : kDesignDpi;
}

// The screen's size is in device pixels and the window's in layout pixels, so the window is
// multiplied by the factor before they are compared. Both sides may be exactly equal.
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
    return "the screen's colour depth of " + std::to_string(depth) +
           " bits per pixel is too low: the pictures need at least " +
           std::to_string(kMinColourDepth) + " bits per pixel";
}

ScalePlan planScale(const ScaleSettings &settings, QSize screen)
{
    // Settings that could not be used, in words. One entry is enough to rule out AsAsked, even if
    // the scale worked out without it is sound; the two flags record whether the factor or the dpi
    // has to be named in the closing words.
    std::vector<std::string> nonsense;
    bool factorNonsense = false;
    bool dpiNonsense = false;
    const auto given = [](const std::optional<std::string> &value) {
        return value && !value->empty();
    };

    // The global factor, QT_SCALE_FACTOR. Qt takes any number, even 0, -1 or inf.
    double global = 1;
    std::optional<std::string> globalSetting;
    if (given(settings.scaleFactor)) {
        const std::optional<double> value = asDouble(*settings.scaleFactor);
        if (usableFactor(value)) {
            global = *value;
            globalSetting = named("QT_SCALE_FACTOR", *settings.scaleFactor);
        } else {
            nonsense.push_back(named("QT_SCALE_FACTOR", *settings.scaleFactor) +
                               " is not a usable scale factor");
            factorNonsense = true;
        }
    }

    // QT_ENABLE_HIGHDPI_SCALING: a number of 0 or less turns Qt's scaling by the density off.
    bool scalingOn = true;
    std::optional<std::string> offSetting;
    if (given(settings.highDpiScaling)) {
        const std::optional<int> value = asInt(*settings.highDpiScaling);
        if (!value) {
            nonsense.push_back(named("QT_ENABLE_HIGHDPI_SCALING", *settings.highDpiScaling) +
                               " is not a number");
            factorNonsense = true;
        } else if (*value <= 0) {
            scalingOn = false;
            offSetting = named("QT_ENABLE_HIGHDPI_SCALING", *settings.highDpiScaling);
        }
    }

    // QT_SCREEN_SCALE_FACTORS: "1.5;2" in the order of the screens, or "name=1.5;…". The
    // window opens on the first.
    double screenFactor = 0; // 0: not given
    std::optional<std::string> screenSetting;
    if (given(settings.screenFactors)) {
        const QStringList entries = QString::fromStdString(*settings.screenFactors).split(u';');
        bool allUsable = true;
        for (const QString &entry : entries) {
            const std::optional<double> value =
                asDouble(entry.mid(entry.lastIndexOf(u'=') + 1).toStdString());
            allUsable = allUsable && usableFactor(value);
            if (screenFactor == 0 && usableFactor(value)) {
                screenFactor = *value;
            }
        }
        // One bad entry discards the whole list, and so does a trailing ';', which leaves an empty
        // entry. Otherwise screenFactor holds the first entry. Resetting it to 0 below keeps the
        // rule that a screenFactor above 0 comes with a screenSetting, which is dereferenced
        // later.
        if (allUsable) {
            screenSetting = named("QT_SCREEN_SCALE_FACTORS", *settings.screenFactors);
        } else {
            nonsense.push_back(named("QT_SCREEN_SCALE_FACTORS", *settings.screenFactors) +
                               " is not a usable scale factor");
            factorNonsense = true;
            screenFactor = 0;
        }
    }

    // The density: QT_FONT_DPI over Xft.dpi over 96.
    double dpi = kDesignDpi;
    std::optional<std::string> dpiSetting;
    bool dpiFromScreen = false;
    if (given(settings.fontDpi)) {
        const std::optional<int> value = asInt(*settings.fontDpi);
        if (value && *value > 0) {
            dpi = *value;
            dpiSetting = named("QT_FONT_DPI", *settings.fontDpi);
        } else {
            nonsense.push_back(named("QT_FONT_DPI", *settings.fontDpi) + " is not a usable dpi");
            dpiNonsense = true;
        }
    }
    // An unusable QT_FONT_DPI also falls through to here, so the screen's density can still apply.
    // An unusable Xft.dpi is passed over without a reason, and 96 stays.
    if (!dpiSetting && given(settings.xftDpi)) {
        const std::optional<int> value = asInt(*settings.xftDpi);
        if (value && *value > 0) {
            dpi = *value;
            dpiSetting = "Xft.dpi " + *settings.xftDpi;
            dpiFromScreen = true;
        }
    }

    // As Qt 6 combines them: the screen's factor is the density over 96, never below 1 (the
    // texts then take the rest), unless QT_SCREEN_SCALE_FACTORS gives it; with the scaling
    // off it is 1 and the texts take the whole density.
    std::vector<std::string> factorSettings;
    std::vector<std::string> dpiSettings;
    if (globalSetting) {
        factorSettings.push_back(*globalSetting);
    }
    double factor = global;
    double textDpi = kDesignDpi;
    if (screenFactor > 0) {
        factor *= screenFactor;
        factorSettings.push_back(*screenSetting);
    }
    if (scalingOn) {
        // With a density of 144, raw and rounded are 1.5: the factor grows by 1.5 and the texts
        // stay at 96 dpi. With 72, raw is 0.75 and rounded 1: the factor is unchanged and the
        // texts get 72 dpi.
        const double raw = dpi / kDesignDpi;
        const double rounded = std::max(raw, 1.0);
        if (screenFactor == 0) {
            factor *= rounded;
            // The density is named as a cause only where it had an effect: above 96 it raised the
            // factor, and below 96 it shrank the texts.
            if (dpiSetting && raw > 1) {
                factorSettings.push_back(*dpiSetting);
            }
        }
        textDpi = kDesignDpi * raw / rounded;
        if (dpiSetting && raw < 1) {
            dpiSettings.push_back(*dpiSetting);
        }
    } else {
        // The screen's factor already enlarges the texts, so it is divided out of the density: 192
        // dpi with a factor of 2 leaves 96.
        textDpi = dpi / (screenFactor > 0 ? screenFactor : 1.0);
        if (dpiSetting) {
            dpiSettings.push_back(*dpiSetting);
        }
        // offSetting is set wherever scalingOn is cleared, so it holds a value in this branch.
        dpiSettings.push_back(*offSetting);
        if (screenSetting) {
            dpiSettings.push_back(*screenSetting);
        }
    }

    const QSize window = kWindow.Form1.clientSize;
    // The largest factor at which both sides fit, so the tighter side decides. The casts keep the
    // division from dropping the fraction.
    const double fitting = std::min(double(screen.width()) / window.width(),
                                    double(screen.height()) / window.height());
    const bool readable = factor >= kMinScaleFactor;
    const bool fits = factor <= fitting;
    // Without Qt's scaling a density above 96 would grow the texts but not their places.
    const bool unscaledDensity = !scalingOn && dpiFromScreen && textDpi > kDesignDpi;
    const bool dpiSound = textDpi >= kMinDpi && textDpi <= kMaxDpi && !unscaledDensity;
    if (nonsense.empty() && readable && fits && dpiSound) {
        return {ScalePlan::Verdict::AsAsked, {factor, textDpi}, {}};
    }

    const std::string screenText =
        std::to_string(screen.width()) + " × " + std::to_string(screen.height()) + " screen";
    const std::string windowText =
        std::to_string(window.width()) + " × " + std::to_string(window.height()) + " window";
    // Rounded down to a quarter so that the window still fits: 1.6 gives 1.5. As the minimum of
    // 0.75 is itself a whole number of quarters, rounding cannot push a usable fitting factor
    // below it.
    const double largest = std::floor(fitting * 4) / 4;
    if (largest < kMinScaleFactor) {
        return {ScalePlan::Verdict::Impossible,
                {factor, textDpi},
                "the " + windowText + " does not fit the " + screenText + " at any readable scale"};
    }

    std::vector<std::string> reasons = nonsense;
    Scale scale{factor, textDpi};
    if (!readable) {
        reasons.push_back(withSettings(factorSettings) + "the texts are too small to read");
        // This fits, since largest was just found to be no smaller than the minimum.
        scale.factor = kMinScaleFactor;
    } else if (!fits) {
        reasons.push_back(withSettings(factorSettings) + "the " + windowText +
                          " does not fit the " + screenText);
        scale.factor = largest;
    }
    if (!dpiSound) {
        if (unscaledDensity) {
            reasons.push_back(withSettings(dpiSettings) +
                              "the window is not scaled to the density, and its texts would "
                              "not fit their places");
            scale.dpi = kDesignDpi;
        } else {
            reasons.push_back(withSettings(dpiSettings) + "the texts " +
                              (textDpi > kMaxDpi ? "do not fit their places" : "cannot be read"));
            scale.dpi = soundDpi(textDpi);
        }
    }

    std::vector<std::string> outcome;
    // At least one part is added: each unusable setting raised one of the two flags, and otherwise
    // one of the checks failed. So "going on at" is always followed by something.
    if (factorNonsense || !readable || !fits) {
        outcome.push_back("a scale factor of " + number(scale.factor));
    }
    if (dpiNonsense || !dpiSound) {
        outcome.push_back(std::to_string(soundDpi(scale.dpi)) + " dpi");
    }
    // Startup::judgeTheRunningScreen() cuts this line at "; going on", so the two wordings must
    // change together. QT_SCALE_FACTOR=0.5 on a large enough screen ends in "going on at a scale
    // factor of 0.75".
    return {ScalePlan::Verdict::Replaced, scale,
            joined(reasons, ", and ") + "; going on at " + joined(outcome, " and ")};
}

} // namespace dormivista
