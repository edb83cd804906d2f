#include "canvas.h"

#include "exercise.h"
#include "labelline.h"
#include "pictures.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <variant>
#include <vector>

namespace dormivista {

namespace {

// A hidden label shows nothing, and a label without a caption shows only its fill, whatever its
// font: the big label pulses its font on every tick but is mostly empty, and repainting its
// bounds then would redraw most of the tab for nothing.
bool looksChanged(const Label &before, const Label &after)
{
    if (before.visible != after.visible) {
        return true;
    }
    if (!after.visible || (before.caption.empty() && after.caption.empty())) {
        return false;
    }
    return before.caption != after.caption || before.font != after.font;
}

bool looksChanged(const Picture &before, const Picture &after)
{
    return before.visible != after.visible;
}

bool looksChanged(const CanvasElement &element, const Elements &before, const Elements &after)
{
    if (const auto *label = std::get_if<CanvasLabel>(&element.kind)) {
        return looksChanged(before.*label->label, after.*label->label);
    }
    const auto &picture = std::get<CanvasPicture>(element.kind);
    return looksChanged(before.*picture.picture, after.*picture.picture);
}

bool sameState(const CanvasElement &element, const Elements &one, const Elements &other)
{
    if (const auto *label = std::get_if<CanvasLabel>(&element.kind)) {
        return one.*label->label == other.*label->label;
    }
    const auto &picture = std::get<CanvasPicture>(element.kind);
    return one.*picture.picture == other.*picture.picture;
}

bool visible(const CanvasElement &element, const Elements &model)
{
    if (const auto *label = std::get_if<CanvasLabel>(&element.kind)) {
        return (model.*label->label).visible;
    }
    return (model.*std::get<CanvasPicture>(element.kind).picture).visible;
}

QColor cream()
{
    return color(Color::clCream);
}

// Picture N for the ratio, in the pixel format of the window's image, so that drawing it is a
// plain copy.
QPixmap screenPicture(int number, qreal ratio)
{
    return QPixmap::fromImage(
        picture(number, ratio).toImage().convertToFormat(QImage::Format_RGB32));
}

// Three passes through the phrases, with the colour changes at the end of the first two: every
// caption, font size and colour a label can show.
constexpr int kRepertoireTicks = 3 * kCycleLength + 2;

} // namespace

Canvas::Canvas(const Elements &model, QWidget *parent, std::span<const CanvasElement> elements)
    : QWidget(parent), m_model(model), m_elements(elements), m_flash(elements.size())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        m_pictures[i] = screenPicture(static_cast<int>(i) + 1, devicePixelRatioF());
    }
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const auto *picture = std::get_if<CanvasPicture>(&m_elements[i].kind);
        if (picture && picture->picture == &Elements::flash) {
            m_flash = i;
        }
    }
    warmUp();
}

void Canvas::setForesight(Foresight next)
{
    m_foresight = std::move(next);
    m_nextValid = false;
}

// Plays the exercise's ticks on a model of its own and draws every label state they reach, so
// that the first frames find their fonts loaded, their glyphs rendered and the opaque labels'
// lines in the pixmap cache. Hidden labels and transparent ones draw straight onto a scratch
// image of the window's pixel format instead.
void Canvas::warmUp()
{
    const qreal ratio = devicePixelRatioF();
    const QColor windowText = palette().color(QPalette::WindowText);
    QImage scratch(size() * ratio, QImage::Format_RGB32);
    scratch.setDevicePixelRatio(ratio);
    // The widget's logical dpi, so that the fonts resolve to the engines the canvas uses.
    scratch.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    scratch.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter direct(&scratch);

    Exercise exercise(m_model.upperPhrase.font.dpi(), [] { return std::uint32_t(0); });
    exercise.start();
    QSet<QString> drawn;
    qint64 cachedBytes = 0;
    for (int tick = 0; tick < kRepertoireTicks; ++tick) {
        exercise.tick();
        for (const CanvasElement &element : m_elements) {
            const auto *kind = std::get_if<CanvasLabel>(&element.kind);
            if (!kind) {
                continue;
            }
            Label label = exercise.elements().*kind->label;
            const bool hidden = !label.visible;
            label.visible = true;
            const LabelLine line(element.bounds, *kind, label, windowText, this);
            const QString key = QString::fromLatin1(element.name) + QLatin1Char('/') +
                                QString::number(label.font.height()) + QLatin1Char('/') +
                                QString::number(int(label.font.color())) + QLatin1Char('/') +
                                QString::fromStdString(label.caption);
            if (line.isEmpty() || drawn.contains(key)) {
                continue;
            }
            drawn.insert(key);
            if (hidden || kind->fill == Fill::Transparent) {
                line.draw(direct);
            } else {
                cachedBytes += line.prepare(ratio, cream());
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
    // rather than one per rectangle of a region, which the server may show apart. Within it
    // only the pixels that change need drawing: the bounds of a picture that comes or goes, of
    // an opaque label that comes or goes, and the letters of a label before and after.
    QRect area;
    const QColor windowText = palette().color(QPalette::WindowText);
    for (const CanvasElement &element : m_elements) {
        if (!looksChanged(element, before, after)) {
            continue;
        }
        area |= element.bounds;
        const auto *kind = std::get_if<CanvasLabel>(&element.kind);
        const bool letters =
            kind && (kind->fill == Fill::Transparent ||
                     (before.*kind->label).visible == (after.*kind->label).visible);
        if (letters) {
            m_changed |=
                (LabelLine(element.bounds, *kind, before.*kind->label, windowText, this).ink() |
                 LabelLine(element.bounds, *kind, after.*kind->label, windowText, this).ink()) &
                element.bounds;
        } else {
            m_changed |= element.bounds;
        }
    }
    if (!area.isEmpty()) {
        m_requested |= area;
        update(area);
    } else {
        // No frame to show, but the next tick's can be drawn now.
        scheduleNext();
    }
}

void Canvas::paintEvent(QPaintEvent *event)
{
    const QRect area = event->rect();
    QPainter painter(this);
    // Only the window's own image keeps what earlier frames drew; a paint asked for by the
    // window system or into another device draws all it is given.
    const bool onlyChanged = area == m_requested && backingStore() &&
                             painter.paintEngine() == backingStore()->paintDevice()->paintEngine();
    const QRegion changed = onlyChanged ? m_changed & area : QRegion(area);
    m_changed = QRegion();
    m_requested = QRect();
    if (foreseen()) {
        // In device pixels, one to one, so that the copy is a plain copy of memory at any ratio.
        const qreal ratio = m_next.devicePixelRatio();
        for (const QRect &rect : changed) {
            const QRectF device(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio);
            painter.save();
            painter.setClipRect(rect);
            painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
            painter.drawImage(device, m_next, device);
            painter.restore();
            paintElements(painter, m_model, rect, m_flash, m_elements.size());
        }
    } else {
        painter.fillRect(area, cream());
        paintElements(painter, m_model, area, 0, m_elements.size());
    }
    // Once this frame has been handed to the window system.
    scheduleNext();
}

void Canvas::scheduleNext()
{
    if (m_foresight && m_model.tickTimer.enabled && !m_preparing) {
        m_preparing = true;
        QTimer::singleShot(0, this, &Canvas::prepareNext);
    }
}

bool Canvas::foreseen() const
{
    if (!m_nextValid || m_next.devicePixelRatio() != devicePixelRatioF()) {
        return false;
    }
    for (std::size_t i = 0; i < m_flash; ++i) {
        if (!sameState(m_elements[i], m_nextState, m_model)) {
            return false;
        }
    }
    return true;
}

void Canvas::prepareNext()
{
    m_preparing = false;
    if (!m_foresight || !m_model.tickTimer.enabled || !isVisible()) {
        return;
    }
    // On X11 the server reads a flushed frame from memory it shares with the window, and the
    // next paint over the same pixels first waits for the server to be done with them. Wait
    // now, after the frame, rather than in the next tick's repaint; this paints nothing.
    QBackingStore *store = backingStore();
    if (store && QGuiApplication::platformName() == QLatin1StringView("xcb")) {
        store->beginPaint(QRect(mapTo(window(), QPoint()), size()));
        store->endPaint();
    }
    const Elements next = m_foresight();

    const qreal ratio = devicePixelRatioF();
    QRect area;
    if (!m_nextValid || m_next.devicePixelRatio() != ratio || m_next.size() != size() * ratio) {
        m_next = QImage(size() * ratio, QImage::Format_RGB32);
        m_next.setDevicePixelRatio(ratio);
        area = rect();
    } else {
        for (std::size_t i = 0; i < m_flash; ++i) {
            if (!sameState(m_elements[i], m_nextState, next)) {
                area |= m_elements[i].bounds;
            }
        }
    }
    if (!area.isEmpty()) {
        QPainter painter(&m_next);
        painter.fillRect(area, cream());
        paintElements(painter, next, area, 0, m_flash);
    }
    m_nextState = next;
    m_nextValid = true;
}

// Paints the elements from..to of the stacking order as the model shows them, within the area
// alone; below element from the area is painted already.
void Canvas::paintElements(QPainter &painter, const Elements &model, const QRect &area,
                           std::size_t from, std::size_t to)
{
    // What has been painted over the tab's colour so far, within the area.
    std::vector<QRect> painted;
    if (from > 0) {
        painted.push_back(area);
    }
    const auto coversOthers = [&](const QRect &bounds) {
        return std::any_of(painted.begin(), painted.end(),
                           [&](const QRect &rect) { return rect.intersects(bounds); });
    };
    for (std::size_t i = from; i < to; ++i) {
        const CanvasElement &element = m_elements[i];
        const QRect clip = element.bounds & area;
        if (clip.isEmpty() || !visible(element, model)) {
            continue;
        }
        painter.setClipRect(clip);
        if (const auto *label = std::get_if<CanvasLabel>(&element.kind)) {
            paintLabel(painter, element.bounds, *label, model.*label->label,
                       coversOthers(element.bounds));
        } else {
            paintPicture(painter, element.bounds, std::get<CanvasPicture>(element.kind));
        }
        painted.push_back(clip);
    }
}

// One line, cut at both ends when too wide. An opaque label fills its bounds first; where
// nothing has been painted below it yet, the tab's own fill has done that already.
void Canvas::paintLabel(QPainter &painter, const QRect &bounds, const CanvasLabel &element,
                        const Label &label, bool coversOthers) const
{
    if (element.fill == Fill::Opaque && coversOthers) {
        painter.fillRect(bounds, cream());
    }
    const LabelLine line(bounds, element, label, palette().color(QPalette::WindowText), this);
    if (line.isEmpty()) {
        return;
    }
    if (element.fill == Fill::Transparent) {
        line.draw(painter);
    } else {
        line.drawCached(painter, cream());
    }
}

// Drawn for the device's pixels, never scaled, at the element's top-left corner.
void Canvas::paintPicture(QPainter &painter, const QRect &bounds, const CanvasPicture &element)
{
    QPixmap &pixmap = m_pictures.at(static_cast<std::size_t>(element.number - 1));
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (pixmap.devicePixelRatio() != ratio) {
        pixmap = screenPicture(element.number, ratio);
    }
    painter.drawPixmap(bounds.topLeft(), pixmap);
}

} // namespace dormivista
