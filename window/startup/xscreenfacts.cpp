// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xscreenfacts.h"

#include <QtMath>

#include <climits>

namespace dormivista {

namespace {

// Qt reads an integer first and takes a decimal rounded where that fails (desktops have
// written "96.0"). A decimal beyond int's range becomes what the processor's conversion gives:
// on x86-64 the lowest int, a density Qt then ignores; here every such value counts as none.
std::optional<int> xftDpiValue(const QByteArray &text)
{
    bool ok = false;
    const int whole = text.toInt(&ok);
    if (ok) {
        return whole;
    }
    const double decimal = text.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    // Written as a negation so that NaN, which fails both comparisons, lands here too. The result
    // is 0 rather than nullopt because the line did hold a number: in xftDpiOf it must still
    // displace an earlier line's value.
    if (!(decimal > double(INT_MIN) && decimal < double(INT_MAX))) {
        return 0;
    }
    return qRound(decimal);
}

} // namespace

std::optional<XftDpi> xftDpiOf(const QByteArray &resources)
{
    static const QByteArray key = QByteArrayLiteral("Xft.dpi:\t");
    std::optional<XftDpi> found;
    for (const QByteArray &line : resources.split('\n')) {
        if (!line.startsWith(key)) {
            continue;
        }
        const QByteArray text = line.mid(key.size());
        if (const std::optional<int> value = xftDpiValue(text)) {
            // A zero or negative number overwrites an earlier good one, while text that is no
            // number leaves it: 96 then 0 ends as nothing, 96 then "abc" stays 96.
            found = XftDpi{*value, text.trimmed().toStdString()};
        }
    }
    // The sign is tested only after the loop, so that the last number decides even when it cancels
    // the setting.
    return found && found->dpi > 0 ? found : std::nullopt;
}

std::optional<Monitor> openingMonitor(const QRect &screen, const QList<Monitor> &monitors)
{
    std::optional<Monitor> chosen;
    for (const Monitor &monitor : monitors) {
        // A monitor at x 1000, 1920 wide, on a screen 1920 wide counts as 920 wide.
        const QRect onScreen = monitor.area.intersected(screen);
        if (onScreen.isEmpty()) {
            continue;
        }
        // The first visible monitor holds the place until a primary one turns up; after that
        // nothing replaces it, not even a second primary.
        if (!chosen || (monitor.primary && !chosen->primary)) {
            chosen = Monitor{onScreen, monitor.primary, monitor.millimetres};
        }
    }
    return chosen;
}

QRect availableArea(const QRect &monitor, const std::optional<QRect> &workArea)
{
    if (workArea && monitor.intersects(*workArea)) {
        return monitor.intersected(*workArea);
    }
    return monitor;
}

} // namespace dormivista
