// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "labelline.h"

#include "definition.h"

#include <QFontMetrics>
#include <QPainter>

namespace dormivista {

namespace {

// Antialiasing may touch a pixel beyond the glyphs' outlines; italic letters lean out of their
// advance.
constexpr int kInkMargin = 2;

// The smallest rectangle around the pixels that are not the background.
QRect inked(const QImage &image, QRgb background)
{
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && line[first] == background) {
            ++first;
        }
        if (first == image.width()) {
            continue;
        }
        int last = image.width() - 1;
        while (line[last] == background) {
            --last;
        }
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

LabelLine::LabelLine(const QRect &bounds, const CanvasLabel &element, const Label &label,
                     const QColor &windowText, const QPaintDevice *device)
    : m_opaque(element.fill == Fill::Opaque)
{
    if (!label.visible || label.caption.empty()) {
        return;
    }
    m_text = QString::fromStdString(label.caption);
    m_font = font(element.font, label.font.height());
    m_colour = color(label.font.color(), windowText);
    // One line, left or centred across, at the top or centred up and down.
    const QFontMetrics metrics(m_font, const_cast<QPaintDevice *>(device));
    const int advance = metrics.horizontalAdvance(m_text);
    int left = bounds.left();
    if (element.alignment & Qt::AlignHCenter) {
        left += (bounds.width() - advance) / 2;
    }
    int top = bounds.top();
    if (element.alignment & Qt::AlignVCenter) {
        top += (bounds.height() - metrics.height()) / 2;
    }
    m_baseline = QPoint(left, top + metrics.ascent());
    const QRect line(left, top, advance, metrics.height());
    m_reach = line.united(metrics.boundingRect(m_text).translated(m_baseline))
                  .adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
}

LineImage LabelLine::draw(qreal devicePixelRatio, const QRect &deviceBounds,
                          const QColor &background) const
{
    if (isEmpty()) {
        return {};
    }
    // In device pixels, so that the letters keep their place on the pixel grid at any ratio.
    // Qt's rasterizer gives the edges of large letters a little more or less ink depending on
    // where the device ends, so a transparent label's letters are drawn on an image of exactly
    // its bounds, as they would be drawn on the canvas clipped to them; an opaque label's on
    // an image of their reach.
    const QRect device = m_opaque ? QRectF(QPointF(m_reach.topLeft()) * devicePixelRatio,
                                           QSizeF(m_reach.size()) * devicePixelRatio)
                                        .toAlignedRect()
                                  : deviceBounds;
    QImage image(device.size(),
                 m_opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    const QRgb fill = m_opaque ? background.rgb() : qRgba(0, 0, 0, 0);
    image.fill(fill);
    QPainter painter(&image);
    painter.translate(-QPointF(device.topLeft()) / devicePixelRatio);
    painter.setFont(m_font);
    painter.setPen(m_colour);
    painter.drawText(m_baseline, m_text);
    painter.end();

    const QRect ink = inked(image, fill).translated(device.topLeft()) & deviceBounds;
    if (ink.isEmpty()) {
        return {};
    }
    QImage cut = image.copy(ink.translated(-device.topLeft()));
    cut.setDevicePixelRatio(1);
    return {cut, ink.topLeft()};
}

} // namespace dormivista
