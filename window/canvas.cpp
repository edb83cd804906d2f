#include "canvas.h"

#include "definition.h"
#include "pictures.h"

#include <QPaintEvent>
#include <QPainter>

namespace dormivista {

namespace {

// A hidden label shows nothing, and a label without a caption shows only its fill, whatever its
// font: the big label pulses its font on every tick but is mostly empty, and repainting its
// bounds then would redraw most of the tab for nothing.
bool looksChanged(const Label &before, const Label &after)
{
    if (before.Visible != after.Visible) {
        return true;
    }
    if (!after.Visible || (before.Caption.empty() && after.Caption.empty())) {
        return false;
    }
    return before.Caption != after.Caption || before.Font != after.Font;
}

bool looksChanged(const Picture &before, const Picture &after)
{
    return before.Visible != after.Visible;
}

} // namespace

Canvas::Canvas(const Elements &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        m_pictures[i] = picture(static_cast<int>(i) + 1, devicePixelRatioF());
    }
}

void Canvas::updateChanged(const Elements &before, const Elements &after)
{
    for (const CanvasElement &element : kCanvasElements) {
        const bool changed = element.label
                                 ? looksChanged(before.*element.label, after.*element.label)
                                 : looksChanged(before.*element.picture, after.*element.picture);
        if (changed) {
            update(element.bounds);
        }
    }
}

void Canvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), color(Color::clCream));
    for (const CanvasElement &element : kCanvasElements) {
        if (!element.bounds.intersects(event->rect())) {
            continue;
        }
        painter.setClipRect(element.bounds);
        if (element.label) {
            paintLabel(painter, element, m_model.*element.label);
        } else if ((m_model.*element.picture).Visible) {
            paintPicture(painter, element);
        }
    }
}

// One line, centred horizontally and cut at both ends when too wide; a transparent label's line
// is centred vertically too, an opaque label fills its bounds first.
void Canvas::paintLabel(QPainter &painter, const CanvasElement &element, const Label &label) const
{
    if (!label.Visible) {
        return;
    }
    const QRect &bounds = element.bounds;
    if (!element.transparent) {
        painter.fillRect(bounds, color(Color::clCream));
    }
    if (label.Caption.empty()) {
        return;
    }
    const QString text = QString::fromStdString(label.Caption);
    painter.setFont(
        dormivista::font(element.face, label.Font.Height(), element.weight, element.slant));
    painter.setPen(color(label.Font.color(), palette().color(QPalette::WindowText)));
    const QFontMetrics metrics = painter.fontMetrics();
    const int left = bounds.left() + (bounds.width() - metrics.horizontalAdvance(text)) / 2;
    int top = bounds.top();
    if (element.transparent) {
        top += (bounds.height() - metrics.height()) / 2;
    }
    painter.drawText(QPoint(left, top + metrics.ascent()), text);
}

// Drawn for the device's pixels, never scaled, at the element's top-left corner.
void Canvas::paintPicture(QPainter &painter, const CanvasElement &element)
{
    QPixmap &pixmap = m_pictures.at(static_cast<std::size_t>(element.pictureNumber - 1));
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (pixmap.devicePixelRatio() != ratio) {
        pixmap = picture(element.pictureNumber, ratio);
    }
    painter.drawPixmap(element.bounds.topLeft(), pixmap);
}

} // namespace dormivista
