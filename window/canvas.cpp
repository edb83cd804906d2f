#include "canvas.h"

#include "definition.h"
#include "exercise.h"
#include "labelline.h"
#include "pictures.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>

#include <vector>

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

QColor cream()
{
    return color(Color::clCream);
}

// Two passes through the phrases and the colour changes at the end of each pass, plus a few
// ticks: every caption, font size and colour a label can show.
constexpr int kRepertoireTicks = 3 * kCycleLength + 2;

} // namespace

Canvas::Canvas(const Elements &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        // In the pixel format of the window's backing store, so drawing one is a plain copy.
        const QImage image = picture(static_cast<int>(i) + 1).toImage();
        m_pictures[i] = QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32));
    }
    warmUp();
}

// Plays the exercise's ticks on a copy of the model and draws every label state they reach, so
// that the first frames find their fonts loaded, their glyphs rendered and the opaque labels'
// lines in the pixmap cache. Hidden labels and the transparent big label draw straight onto a
// scratch image of the window's pixel format instead.
void Canvas::warmUp()
{
    const qreal ratio = devicePixelRatioF();
    const QColor windowText = palette().color(QPalette::WindowText);
    QImage scratch(QSize(kTabSheetRect.size()) * ratio, QImage::Format_RGB32);
    scratch.setDevicePixelRatio(ratio);
    // The widget's logical dpi, so that the fonts resolve to the engines the canvas uses.
    scratch.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    scratch.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter direct(&scratch);

    Exercise exercise(m_model.Label1.Font.dpi(), [] { return std::uint32_t(0); });
    exercise.Button3Click();
    QSet<QString> drawn;
    qint64 cachedBytes = 0;
    for (int tick = 0; tick < kRepertoireTicks; ++tick) {
        exercise.Button1Click();
        for (const CanvasElement &element : kCanvasElements) {
            if (!element.label) {
                continue;
            }
            Label label = exercise.*element.label;
            const bool hidden = !label.Visible;
            label.Visible = true;
            const LabelLine line(element, label, windowText, this);
            const QString key = QString::fromLatin1(element.name) + QLatin1Char('/') +
                                QString::number(label.Font.Height()) + QLatin1Char('/') +
                                QString::number(int(label.Font.color())) + QLatin1Char('/') +
                                QString::fromStdString(label.Caption);
            if (line.isEmpty() || drawn.contains(key)) {
                continue;
            }
            drawn.insert(key);
            if (hidden || element.transparent) {
                line.draw(direct);
            } else {
                line.prepare(ratio, cream());
                cachedBytes += qint64(line.ink().width() * ratio + 1) *
                               qint64(line.ink().height() * ratio + 1) * 4;
            }
        }
    }
    // Every line the exercise shows stays cached for its whole run.
    const int neededKb = int(cachedBytes / 1024) + 2048;
    if (QPixmapCache::cacheLimit() < neededKb) {
        QPixmapCache::setCacheLimit(neededKb);
    }
}

void Canvas::updateChanged(const Elements &before, const Elements &after)
{
    // One rectangle around them all, so that the frame reaches the window system as one image
    // rather than one per rectangle of a region, which the server may show apart.
    QRect area;
    for (const CanvasElement &element : kCanvasElements) {
        const bool changed = element.label
                                 ? looksChanged(before.*element.label, after.*element.label)
                                 : looksChanged(before.*element.picture, after.*element.picture);
        if (changed) {
            area |= element.bounds;
        }
    }
    if (!area.isEmpty()) {
        update(area);
    }
}

void Canvas::paintEvent(QPaintEvent *event)
{
    const QRect area = event->rect();
    QPainter painter(this);
    painter.fillRect(area, cream());
    // What has been painted over the tab's colour so far, within the area.
    std::vector<QRect> painted;
    const auto coversOthers = [&](const QRect &bounds) {
        for (const QRect &rect : painted) {
            if (rect.intersects(bounds)) {
                return true;
            }
        }
        return false;
    };
    for (const CanvasElement &element : kCanvasElements) {
        if (!element.bounds.intersects(area)) {
            continue;
        }
        painter.setClipRect(element.bounds);
        if (element.label) {
            const Label &label = m_model.*element.label;
            paintLabel(painter, element, label, coversOthers(element.bounds));
            if (label.Visible) {
                painted.push_back(element.bounds & area);
            }
        } else if ((m_model.*element.picture).Visible) {
            paintPicture(painter, element);
            painted.push_back(element.bounds & area);
        }
    }
}

// An opaque label fills its bounds with the tab's colour first; where nothing has been painted
// below it yet, the tab's own fill has done that already.
void Canvas::paintLabel(QPainter &painter, const CanvasElement &element, const Label &label,
                        bool coversOthers) const
{
    if (!label.Visible) {
        return;
    }
    if (!element.transparent && coversOthers) {
        painter.fillRect(element.bounds, cream());
    }
    const LabelLine line(element, label, palette().color(QPalette::WindowText), this);
    if (line.isEmpty()) {
        return;
    }
    if (element.transparent) {
        line.draw(painter);
    } else {
        line.drawCached(painter, cream());
    }
}

// At natural size in device pixels, never scaled, at the element's top-left corner.
void Canvas::paintPicture(QPainter &painter, const CanvasElement &element)
{
    QPixmap &pixmap = m_pictures.at(static_cast<std::size_t>(element.pictureNumber - 1));
    const qreal ratio = devicePixelRatioF();
    if (pixmap.devicePixelRatio() != ratio) {
        pixmap.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(element.bounds.topLeft(), pixmap);
}

} // namespace dormivista
