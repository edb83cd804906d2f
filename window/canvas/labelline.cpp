#include "labelline.h"

#include "definition.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>

namespace dormivista {

namespace {

// Antialiasing may touch a pixel beyond the glyphs' outlines; italic letters lean out of their
// advance.
constexpr int kInkMargin = 2;

} // namespace

LabelLine::LabelLine(const QRect &bounds, const CanvasLabel &element, const Label &label,
                     const QColor &windowText, const QPaintDevice *device)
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
    m_ink = line.united(metrics.boundingRect(m_text).translated(m_baseline))
                .adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
}

void LabelLine::draw(QPainter &painter) const
{
    painter.setFont(m_font);
    painter.setPen(m_colour);
    painter.drawText(m_baseline, m_text);
}

QPixmap LabelLine::cached(qreal devicePixelRatio, const QColor &background, QRect *device) const
{
    // In device pixels, so that the letters keep their place on the pixel grid at any ratio.
    *device =
        QRectF(QPointF(m_ink.topLeft()) * devicePixelRatio, QSizeF(m_ink.size()) * devicePixelRatio)
            .toAlignedRect();
    const QString key =
        QStringLiteral("dormivista-label/%1/%2/%3/%4/%5")
            .arg(m_font.key(), QString::number(m_colour.rgba(), 16),
                 QString::number(background.rgba(), 16), QString::number(devicePixelRatio), m_text);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    pixmap = QPixmap(device->size());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.translate(-QPointF(device->topLeft()) / devicePixelRatio);
    draw(painter);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

qint64 LabelLine::prepare(qreal devicePixelRatio, const QColor &background) const
{
    if (isEmpty()) {
        return 0;
    }
    QRect device;
    cached(devicePixelRatio, background, &device);
    return qint64(device.width()) * device.height() * 4;
}

void LabelLine::drawCached(QPainter &painter, const QColor &background) const
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    QRect device;
    const QPixmap pixmap = cached(ratio, background, &device);
    painter.drawPixmap(QPointF(device.topLeft()) / ratio, pixmap);
}

} // namespace dormivista
