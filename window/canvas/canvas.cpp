// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "canvas.h"

#include "pictures.h"
#include "repertoire.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <variant>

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

bool looksChanged(const CanvasElement &element, const Elements &before, const Elements &after)
{
    if (const auto *label = std::get_if<CanvasLabel>(&element.kind)) {
        return looksChanged(before.*label->label, after.*label->label);
    }
    const auto &picture = std::get<CanvasPicture>(element.kind);
    return (before.*picture.picture).visible != (after.*picture.picture).visible;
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

// The device pixels of a logical rectangle: from the pixel its top-left corner falls on to the
// one its bottom-right corner does, so that rectangles side by side stay side by side.
QRect toDevice(const QRect &logical, qreal ratio)
{
    const auto at = [ratio](int value) { return int(std::lround(value * ratio)); };
    return QRect(
        QPoint(at(logical.left()), at(logical.top())),
        QPoint(at(logical.left() + logical.width()) - 1, at(logical.top() + logical.height()) - 1));
}

// The logical rectangle whose repaint covers the given device pixels: outwards. Qt maps a
// repainted rectangle to device pixels by rounding its corners (or its corner and its size) to
// the nearest device pixel; a logical edge at or beyond a device pixel's edge never rounds to
// the inside of that pixel, so the rectangle covers them at every ratio with none to spare.
QRect toLogical(const QRect &device, qreal ratio)
{
    return QRect(
        QPoint(int(std::floor(device.left() / ratio)), int(std::floor(device.top() / ratio))),
        QPoint(int(std::ceil((device.right() + 1) / ratio)) - 1,
               int(std::ceil((device.bottom() + 1) / ratio)) - 1));
}

// The device pixels that a logical rectangle can reach, however it is rounded.
QRect reach(const QRect &logical, qreal ratio)
{
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
        .toAlignedRect();
}

} // namespace

Canvas::Canvas(const Elements &model, QWidget *parent, std::span<const CanvasElement> elements)
    : QWidget(parent), m_model(model), m_elements(elements), m_drawn(elements.size()),
      m_shown(model)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Between two turns of the event loop: a paint or a click waits for one piece at most.
    m_preparing.setInterval(0);
    connect(&m_preparing, &QTimer::timeout, this,
            [this] { prepareSome(std::chrono::milliseconds(2)); });
    prepare(devicePixelRatioF(), palette().color(QPalette::WindowText));
}

void Canvas::prepare(qreal ratio, const QColor &windowText)
{
    // Lines drawn again for another screen or colour are drawn late, like those the
    // repertoire did not name, and drawn at once: the exercise may be running.
    const bool again = m_prepared;
    m_prepared = true;
    m_ratio = ratio;
    m_windowText = windowText;
    m_pending.clear();
    const Repertoire repertoire(m_model.upperPhrase.font.dpi());
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const CanvasElement &element = m_elements[i];
        Drawn &drawn = m_drawn[i];
        drawn = Drawn();
        drawn.bounds = toDevice(element.bounds, ratio);
        if (std::holds_alternative<CanvasPicture>(element.kind)) {
            m_pending.push_back({i, std::nullopt});
            continue;
        }
        const auto &kind = std::get<CanvasLabel>(element.kind);
        for (const Label &state : repertoire.shown(kind.label)) {
            m_pending.push_back({i, state});
        }
    }
    // What the first frame shows goes first.
    const auto shownNow = [this](const Piece &piece) {
        const CanvasElement &element = m_elements[piece.index];
        if (!visible(element, m_model)) {
            return false;
        }
        const auto *kind = std::get_if<CanvasLabel>(&element.kind);
        const Label *now = kind ? &(m_model.*kind->label) : nullptr;
        return !now || (now->caption == piece.state->caption && now->font == piece.state->font);
    };
    std::stable_partition(m_pending.begin(), m_pending.end(), shownNow);
    const auto later = std::find_if_not(m_pending.begin(), m_pending.end(), shownNow);
    std::for_each(m_pending.begin(), later, [this](const Piece &piece) { draw(piece); });
    m_pending.erase(m_pending.begin(), later);
    if (again) {
        m_drawnLate +=
            int(std::count_if(m_pending.begin(), m_pending.end(), [](const Piece &piece) {
                return piece.state && piece.state->visible && !piece.state->caption.empty();
            }));
        prepareAll();
    }
}

void Canvas::prepareSome(std::chrono::microseconds budget)
{
    const auto until = std::chrono::steady_clock::now() + budget;
    do {
        if (m_pending.empty()) {
            m_preparing.stop();
            return;
        }
        draw(m_pending.front());
        m_pending.erase(m_pending.begin());
    } while (std::chrono::steady_clock::now() < until);
}

void Canvas::prepareAll()
{
    for (const Piece &piece : m_pending) {
        draw(piece);
    }
    m_pending.clear();
    m_preparing.stop();
}

void Canvas::draw(const Piece &piece)
{
    const CanvasElement &element = m_elements[piece.index];
    if (const auto *kind = std::get_if<CanvasPicture>(&element.kind)) {
        Drawn &drawn = m_drawn[piece.index];
        if (drawn.picture.isNull()) {
            drawn.picture = pictureImage(kind->number, m_ratio);
            drawn.picture.setDevicePixelRatio(1);
        }
    } else if (piece.state->visible && !piece.state->caption.empty() &&
               !findLine(piece.index, *piece.state)) {
        drawLine(piece.index, *piece.state);
    }
}

const QImage &Canvas::picture(std::size_t index)
{
    Drawn &drawn = m_drawn[index];
    if (drawn.picture.isNull()) {
        ++m_drawnLate;
        draw({index, std::nullopt});
    }
    return drawn.picture;
}

const LineImage *Canvas::findLine(std::size_t index, const Label &label) const
{
    const std::vector<Line> &lines = m_drawn[index].lines;
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const Line &line) {
        return line.state.caption == label.caption && line.state.font == label.font;
    });
    return found == lines.end() ? nullptr : &found->image;
}

const LineImage &Canvas::line(std::size_t index, const Label &label)
{
    static const LineImage none;
    if (!label.visible || label.caption.empty()) {
        return none;
    }
    if (const LineImage *found = findLine(index, label)) {
        return *found;
    }
    ++m_drawnLate;
    return drawLine(index, label);
}

const LineImage &Canvas::drawLine(std::size_t index, const Label &label)
{
    Drawn &drawn = m_drawn[index];
    const CanvasElement &element = m_elements[index];
    const auto &kind = std::get<CanvasLabel>(element.kind);
    LineImage image = LabelLine(element.bounds, kind, label, m_windowText, this)
                          .draw(m_ratio, drawn.bounds, cream());
    // Another label may show the same letters in the same place of the pixel grid: the two
    // phrase labels both show every phrase in black. They share one image.
    for (std::size_t other = 0; other < m_drawn.size() && !image.isEmpty(); ++other) {
        if (other == index) {
            continue;
        }
        for (const Line &line : m_drawn[other].lines) {
            if (line.image.image == image.image) {
                image.image = line.image.image;
                break;
            }
        }
    }
    drawn.lines.push_back({label, std::move(image)});
    return drawn.lines.back().image;
}

void Canvas::updateChanged(const Elements &after)
{
    // One rectangle around every pixel that may change, so that the frame reaches the window system
    // as one image rather than one per rectangle of a region, which the server may show apart.
    QRect changed;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (looksChanged(m_elements[i], m_shown, after)) {
            changed |= changedPixels(i, m_shown, after);
        }
    }
    m_shown = after;
    if (!changed.isEmpty()) {
        update(toLogical(changed, m_ratio) & rect());
    }
}

// Outside its letters an opaque label shows its fill in every state and a transparent one shows
// nothing, so a label's pixels change only within its letters before and after, unless an
// opaque label appears or disappears: then its fill covers or uncovers what lies below.
QRect Canvas::changedPixels(std::size_t index, const Elements &before, const Elements &after)
{
    const CanvasElement &element = m_elements[index];
    const Drawn &drawn = m_drawn[index];
    if (std::holds_alternative<CanvasPicture>(element.kind)) {
        return QRect(drawn.bounds.topLeft(), picture(index).size()) & drawn.bounds;
    }
    const auto &kind = std::get<CanvasLabel>(element.kind);
    const Label &was = before.*kind.label;
    const Label &is = after.*kind.label;
    if (kind.fill == Fill::Opaque && was.visible != is.visible) {
        return drawn.bounds;
    }
    return line(index, was).rect() | line(index, is).rect();
}

void Canvas::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_prepared &&
        palette().color(QPalette::WindowText) != m_windowText) {
        prepare(m_ratio, palette().color(QPalette::WindowText));
        update();
    }
}

// Every device pixel the event's rectangle can reach is composed anew; Qt clips the painting
// to the pixels it repaints.
void Canvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (ratio != m_ratio) {
        prepare(ratio, m_windowText);
    }
    if (!m_pending.empty() && !m_preparing.isActive()) {
        m_preparing.start();
    }
    // In device pixels, one to one, so that every copy below is a plain copy of memory.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    compose(painter, reach(event->rect(), ratio) & toDevice(rect(), ratio));
}

// Fills the area with the tab's colour and draws over it every visible element that reaches
// into it, bottom to top, each clipped to its bounds. What a visible picture covers is drawn
// only from the picture up: it hides whatever lies below it.
void Canvas::compose(QPainter &painter, const QRect &area)
{
    // Per element, the part of the area that no visible picture above it covers.
    std::vector<QRegion> open(m_elements.size());
    QRegion uncovered(area);
    for (std::size_t i = m_elements.size(); i-- > 0;) {
        open[i] = uncovered;
        const Drawn &drawn = m_drawn[i];
        if (std::holds_alternative<CanvasPicture>(m_elements[i].kind) &&
            visible(m_elements[i], m_model)) {
            uncovered -= QRect(drawn.bounds.topLeft(), picture(i).size()) & drawn.bounds;
        }
    }
    for (const QRect &rect : uncovered) {
        painter.fillRect(rect, cream());
    }
    // What has been drawn over the tab's colour so far, within the area.
    std::vector<QRect> drawnBelow;
    const auto coversOthers = [&](const QRect &clip) {
        return std::any_of(drawnBelow.begin(), drawnBelow.end(),
                           [&](const QRect &rect) { return rect.intersects(clip); });
    };
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const CanvasElement &element = m_elements[i];
        const Drawn &drawn = m_drawn[i];
        const QRect clip = drawn.bounds & area;
        if (clip.isEmpty() || !visible(element, m_model)) {
            continue;
        }
        const QRegion seen = open[i] & clip;
        if (const auto *kind = std::get_if<CanvasLabel>(&element.kind)) {
            const LineImage &image = line(i, m_model.*kind->label);
            for (const QRect &part : seen) {
                // An opaque label fills its bounds first; where nothing lies below it, the
                // tab's own fill has done that already.
                if (kind->fill == Fill::Opaque && coversOthers(part)) {
                    painter.fillRect(part, cream());
                }
                const QRect letters = image.rect() & part;
                if (!letters.isEmpty()) {
                    painter.drawImage(letters.topLeft(), image.image,
                                      letters.translated(-image.position));
                }
            }
        } else {
            // A picture covers its bounds from their top-left corner, clipped to them.
            for (const QRect &part : seen) {
                const QRect covered = QRect(drawn.bounds.topLeft(), drawn.picture.size()) & part;
                painter.drawImage(covered.topLeft(), drawn.picture,
                                  covered.translated(-drawn.bounds.topLeft()));
            }
        }
        drawnBelow.push_back(clip);
    }
}

} // namespace dormivista
