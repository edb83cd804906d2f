#include "screencheck.h"

#include "definition.h"

#include <algorithm>
#include <cmath>

namespace dormivista {

namespace {

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

int soundDpi(double dpi)
{
    return std::isfinite(dpi) ? int(std::lround(std::clamp(dpi, kMinDpi, kMaxDpi))) : kDesignDpi;
}

ScaleChoice chooseScale(Scale asked, QSize screen)
{
    const double fitting = std::min(double(screen.width()) / kWindow.Form1.clientSize.width(),
                                    double(screen.height()) / kWindow.Form1.clientSize.height());
    const bool factorIsNumber = std::isfinite(asked.factor) && asked.factor > 0;
    const bool factorFits = factorIsNumber && asked.factor <= fitting;
    const bool factorReadable = factorIsNumber && asked.factor >= kMinScaleFactor;
    const bool dpiSound = std::isfinite(asked.dpi) && asked.dpi >= kMinDpi && asked.dpi <= kMaxDpi;
    if (factorFits && factorReadable && dpiSound) {
        return {ScaleChoice::Verdict::Sound, asked, {}};
    }

    QStringList reasons;
    if (!factorIsNumber) {
        reasons << QStringLiteral("a scale factor of %1 is not usable").arg(number(asked.factor));
    } else if (!factorReadable) {
        reasons << QStringLiteral("at a scale factor of %1 the texts are too small to read")
                       .arg(number(asked.factor));
    } else if (!factorFits) {
        reasons << QStringLiteral("at a scale factor of %1 the %2 × %3 window does not fit the "
                                  "%4 × %5 screen")
                       .arg(number(asked.factor))
                       .arg(kWindow.Form1.clientSize.width())
                       .arg(kWindow.Form1.clientSize.height())
                       .arg(screen.width())
                       .arg(screen.height());
    }
    if (!dpiSound) {
        reasons << QStringLiteral("at %1 dpi the texts %2")
                       .arg(number(asked.dpi))
                       .arg(std::isfinite(asked.dpi) && asked.dpi > kMaxDpi
                                ? QStringLiteral("do not fit their places")
                                : QStringLiteral("cannot be read"));
    }
    const QString reason = reasons.join(QStringLiteral(", and "));

    const double largest = std::floor(fitting * 4) / 4;
    if (largest < kMinScaleFactor) {
        return {ScaleChoice::Verdict::Impossible, asked,
                QStringLiteral("the %1 × %2 window does not fit the %3 × %4 screen at any "
                               "readable scale")
                    .arg(kWindow.Form1.clientSize.width())
                    .arg(kWindow.Form1.clientSize.height())
                    .arg(screen.width())
                    .arg(screen.height())};
    }
    Scale scale = asked;
    if (!factorIsNumber) {
        scale.factor = std::min(1.0, largest);
    } else if (!factorReadable) {
        scale.factor = kMinScaleFactor;
    } else if (!factorFits) {
        scale.factor = largest;
    }
    if (!dpiSound) {
        scale.dpi = soundDpi(asked.dpi);
    }
    return {ScaleChoice::Verdict::Replaced, scale, reason};
}

} // namespace dormivista
