#include "canvas.h"

#include "definition.h"
#include "pictures.h"

#include <QPaintEvent>
#include <QPainter>

#include <variant>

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

bool looksChanged(const CanvasElement &element, const Elements &before, const Elements &after)
{
    if (const auto *label = std::get_if<CanvasLabel>(&element.kind)) {
        return looksChanged(before.*label->label, after.*label->label);
    }
    const auto &picture = std::get<CanvasPicture>(element.kind);
    return looksChanged(before.*picture.picture, after.*picture.picture);
}

} // namespace

Canvas::Canvas(const Elements &model, QWidget *parent, std::span<const CanvasElement> elements)
    : QWidget(parent), m_model(model), m_elements(elements)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        m_pictures[i] = picture(static_cast<int>(i) + 1, devicePixelRatioF());
    }
}

void Canvas::updateChanged(const Elements &before, const Elements &after)
{
    for (const CanvasElement &element : m_elements) {
        if (looksChanged(element, before, after)) {
            update(element.bounds);
        }
    }
}

void Canvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), color(Color::clCream));
    for (const CanvasElement &element : m_elements) {
        if (!element.bounds.intersects(event->rect())) {
            continue;
        }
        painter.setClipRect(element.bounds);
        if (const auto *label = std::get_if<CanvasLabel>(&element.kind)) {
            paintLabel(painter, element.bounds, *label);
        } else if (const auto &picture = std::get<CanvasPicture>(element.kind);
                   (m_model.*picture.picture).Visible) {
            paintPicture(painter, element.bounds, picture);
        }
    }
}

// One line, cut at both ends when too wide; an opaque label fills its bounds first.
void Canvas::paintLabel(QPainter &painter, const QRect &bounds, const CanvasLabel &element) const
{
    const Label &label = m_model.*element.label;
    if (!label.Visible) {
        return;
    }
    if (element.fill == Fill::Opaque) {
        painter.fillRect(bounds, color(Color::clCream));
    }
    if (label.Caption.empty()) {
        return;
    }
    const QString text = QString::fromStdString(label.Caption);
    painter.setFont(dormivista::font(element.font, label.Font.Height()));
    painter.setPen(color(label.Font.color(), palette().color(QPalette::WindowText)));
    const QFontMetrics metrics = painter.fontMetrics();
    int left = bounds.left();
    if (element.alignment & Qt::AlignHCenter) {
        left += (bounds.width() - metrics.horizontalAdvance(text)) / 2;
    }
    int top = bounds.top();
    if (element.alignment & Qt::AlignVCenter) {
        top += (bounds.height() - metrics.height()) / 2;
    }
    painter.drawText(QPoint(left, top + metrics.ascent()), text);
}

// Drawn for the device's pixels, never scaled, at the element's top-left corner.
void Canvas::paintPicture(QPainter &painter, const QRect &bounds, const CanvasPicture &element)
{
    QPixmap &pixmap = m_pictures.at(static_cast<std::size_t>(element.number - 1));
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (pixmap.devicePixelRatio() != ratio) {
        pixmap = picture(element.number, ratio);
    }
    painter.drawPixmap(bounds.topLeft(), pixmap);
}

} // namespace dormivista
