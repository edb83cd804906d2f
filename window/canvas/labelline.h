// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QPaintDevice;
class QPainter;

namespace dormivista {

struct CanvasLabel;
struct Label;

// A label's line drawn once, in device pixels: the pixels its letters change, and where they
// go on the canvas.
struct LineImage
{
    // For an opaque label the letters over its background (RGB32, as the window's image); for
    // a transparent one the letters alone (premultiplied ARGB), to be blended over what lies
    // below. Cut to the pixels the letters touch, within the label's bounds.
    QImage image;
    // The image's top-left corner on the canvas, in device pixels.
    QPoint position;

    bool isEmpty() const { return image.isNull(); }
    QRect rect() const { return {position, image.size()}; }
};

// The one line a visible label with a caption draws: its font, colour and place in the canvas.
class LabelLine
{
public:
    // An empty line when the label is hidden or has no caption. The device gives the metrics;
    // windowText stands in for clWindowText.
    LabelLine(const QRect &bounds, const CanvasLabel &element, const Label &label,
              const QColor &windowText, const QPaintDevice *device);

    bool isEmpty() const { return m_text.isEmpty(); }

    // Draws the letters at the given number of device pixels per logical pixel, clipped to
    // deviceBounds (the label's bounds in device pixels): over the background colour for an
    // opaque label, alone for a transparent one. The same pixels as drawing the letters
    // straight onto the canvas would give there.
    LineImage draw(qreal devicePixelRatio, const QRect &deviceBounds,
                   const QColor &background) const;

private:
    QString m_text;
    QFont m_font;
    QColor m_colour;
    bool m_opaque = true;
    QPoint m_baseline;
    // Every pixel the letters can touch, in logical pixels, before the label's clip.
    QRect m_reach;
};

} // namespace dormivista
