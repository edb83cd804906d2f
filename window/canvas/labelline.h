#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

class QPaintDevice;
class QPainter;

namespace dormivista {

struct CanvasLabel;
struct Label;

// The one line a visible label with a caption draws: its font, colour and place in the canvas,
// and the rectangle that holds every pixel the letters can touch (before the label's clip).
class LabelLine
{
public:
    // An empty line when the label is hidden or has no caption. The device gives the metrics;
    // windowText stands in for clWindowText.
    LabelLine(const QRect &bounds, const CanvasLabel &element, const Label &label,
              const QColor &windowText, const QPaintDevice *device);

    bool isEmpty() const { return m_text.isEmpty(); }
    QRect ink() const { return m_ink; }

    // Draws the letters straight onto the painter.
    void draw(QPainter &painter) const;
    // Draws the letters over the given background colour from a picture of them made once, at
    // the painter's device pixel ratio, and kept in the application's pixmap cache: the same
    // pixels as draw() over that colour.
    void drawCached(QPainter &painter, const QColor &background) const;
    // Makes the picture drawCached() uses, if it is not cached yet; returns its size in bytes.
    qint64 prepare(qreal devicePixelRatio, const QColor &background) const;

private:
    QPixmap cached(qreal devicePixelRatio, const QColor &background, QRect *device) const;

    QString m_text;
    QFont m_font;
    QColor m_colour;
    QPoint m_baseline;
    QRect m_ink;
};

} // namespace dormivista
