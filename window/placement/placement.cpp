// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "placement.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace dormivista {

namespace {

// Coordinates and lengths in 64 bits: a rectangle's width as Qt computes it in int
// (right - left + 1) overflows for rectangles that span the whole int range.
using Coordinate = std::int64_t;

// Saturates instead of wrapping: an edge-to-edge int span has length 4294967296 and comes back as
// 2147483647.
int clamped(Coordinate value)
{
    return static_cast<int>(std::clamp<Coordinate>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// Both edges are inclusive, hence the + 1: 0 to 1919 is 1920 long. An empty QRect has its right
// edge one before its left and gives 0, as does any inverted span.
Coordinate length(int first, int last)
{
    return std::max<Coordinate>(0, Coordinate{last} - first + 1);
}

// The start of a span of `size` centred on the span [first, last], rounded toward zero and
// never before `first`. The result lies in [first, last] and so fits an int.
int centredStart(int first, int last, int size)
{
    // Room is negative when the span is the shorter, and the start then stays at `first`. A size
    // of 800 in 0 to 1919 leaves 1120 and starts at 560; a size of 2000 leaves -80 and starts at
    // 0.
    const Coordinate room = length(first, last) - std::max(0, size);
    return static_cast<int>(first + std::max<Coordinate>(0, room / 2));
}

QPoint centredOn(QSize frame, const QRect &area)
{
    return {centredStart(area.left(), area.right(), frame.width()),
            centredStart(area.top(), area.bottom(), frame.height())};
}

// Tests the frame's first and last pixel against inclusive edges: on a screen from 0 to 1919, a
// frame 800 wide fits at 1120 (last pixel 1919) but not at 1121.
bool holds(const QRect &screen, QPoint corner, QSize frame)
{
    return screen.left() <= corner.x() && screen.top() <= corner.y() &&
           Coordinate{corner.x()} + std::max(0, frame.width()) - 1 <= screen.right() &&
           Coordinate{corner.y()} + std::max(0, frame.height()) - 1 <= screen.bottom();
}

} // namespace

QPoint centredPosition(QSize frame, const QRect &virtualScreen, const QList<QRect> &screens,
                       const QRect &primary)
{
    const QPoint centred = centredOn(frame, virtualScreen);
    if (screens.size() < 2) {
        return centred;
    }
    // Two 1920-wide screens side by side put an 800-wide frame at 1520 to 2319, which neither
    // holds, so it goes to 560 on a primary starting at 0. With three in a row the middle one
    // holds it, and it stays.
    const bool onOneScreen = std::any_of(screens.begin(), screens.end(), [&](const QRect &screen) {
        return holds(screen, centred, frame);
    });
    return onOneScreen ? centred : centredOn(frame, primary);
}

QPoint centredPosition(QSize deviceFrame, const QRect &virtualScreen, const QList<QRect> &screens,
                       const QRect &primary, double ratio)
{
    // The negated comparison also catches NaN, which `ratio <= 0` would let through to the
    // division.
    if (!(ratio > 0) || !std::isfinite(ratio)) {
        ratio = 1;
    }
    // The division comes last, so the corner is rounded to logical pixels only once: 561 at 1.75
    // is 320.57 and becomes 321.
    const QPoint corner = centredPosition(deviceFrame, virtualScreen, screens, primary);
    return {clamped(std::llround(corner.x() / ratio)), clamped(std::llround(corner.y() / ratio))};
}

QSize outerSize(const QRect &frame, const QRect &client)
{
    const Coordinate width = length(client.left(), client.right());
    const Coordinate height = length(client.top(), client.bottom());
    // Inclusive edges cancel in these differences, so no + 1 is needed. A border is negative where
    // the client area sticks out of the frame.
    const Coordinate left = Coordinate{client.left()} - frame.left();
    const Coordinate right = Coordinate{frame.right()} - client.right();
    const Coordinate top = Coordinate{client.top()} - frame.top();
    const Coordinate bottom = Coordinate{frame.bottom()} - client.bottom();
    const auto within = [](Coordinate border, Coordinate limit) {
        return border >= 0 && border <= limit;
    };
    const QSize own(clamped(width), clamped(height));
    // One unbelievable border rejects the whole frame. WindowPlacer::centreOnceFramed relies on
    // this: a result equal to the client's own size tells it to keep waiting.
    if (width == 0 || height == 0 || !within(left, width) || !within(right, width) ||
        !within(top, height) || !within(bottom, height)) {
        return own;
    }
    return {clamped(width + left + right), clamped(height + top + bottom)};
}

QPoint centredOffset(QSize content, QSize area)
{
    const auto half = [](int areaLength, int contentLength) {
        // Division truncates toward zero, so an odd difference leaves the extra pixel at the far
        // side: content 800 in 795 gives -2, cutting 2 pixels at the start and 3 at the end.
        return clamped((Coordinate{areaLength} - contentLength) / 2);
    };
    return {half(area.width(), content.width()), half(area.height(), content.height())};
}

std::optional<QPoint> placeOnChangedScreen(const QRect &frame, const QRect &available)
{
    const QSize size(clamped(length(frame.left(), frame.right())),
                     clamped(length(frame.top(), frame.bottom())));
    // An empty result tells the caller not to move the window at all, so a place the user chose
    // survives a screen change that does not affect it.
    if (holds(available, frame.topLeft(), size)) {
        return std::nullopt;
    }
    return centredOn(size, available);
}

CentredLayout::CentredLayout(QSize content, QWidget *parent) : QLayout(parent), m_content(content)
{
    setContentsMargins(0, 0, 0, 0);
    // Under Qt's default constraint the layout would impose its minimum size on the widget, which
    // could then not become smaller than the content.
    setSizeConstraint(QLayout::SetNoConstraint);
}

CentredLayout::~CentredLayout()
{
    // The layout owns the items but not the widgets they wrap, which belong to their parent
    // widget.
    for (const Placed &placed : std::as_const(m_items)) {
        delete placed.item;
    }
}

void CentredLayout::addItem(QLayoutItem *item)
{
    // The place is read once, here, so a widget needs its geometry before it is added; a later
    // change to it is overwritten by the next setGeometry.
    m_items.append({item, item->widget() ? item->widget()->geometry() : item->geometry()});
}

QLayoutItem *CentredLayout::itemAt(int index) const
{
    // Qt walks a layout by raising the index until it gets null, so an index past the end is a
    // normal call.
    return index >= 0 && index < m_items.size() ? m_items.at(index).item : nullptr;
}

QLayoutItem *CentredLayout::takeAt(int index)
{
    // Ownership passes to the caller, since the destructor no longer sees the item; the items
    // after it move down by one index.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index).item : nullptr;
}

int CentredLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QSize CentredLayout::sizeHint() const
{
    return m_content;
}

QSize CentredLayout::minimumSize() const
{
    return m_content;
}

void CentredLayout::setGeometry(const QRect &area)
{
    QLayout::setGeometry(area);
    // Computed afresh from the recorded places, so repeated resizes add up no drift. Content of
    // 800x600 in an area of 1000x700 at the origin shifts by (100, 50), taking a widget from (10,
    // 20) to (110, 70).
    const QPoint offset = area.topLeft() + centredOffset(m_content, area.size());
    for (const Placed &placed : std::as_const(m_items)) {
        // Each widget at its own place and size, whatever its size policy says.
        if (QWidget *widget = placed.item->widget()) {
            widget->setGeometry(placed.place.translated(offset));
        } else {
            placed.item->setGeometry(placed.place.translated(offset));
        }
    }
}

} // namespace dormivista
