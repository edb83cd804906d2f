// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "style.h"

#include "fonts.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace dormivista {

namespace {

// How many pixels along each edge of a frame drawn at 96 dpi are magnified square by square:
// the classic frames are at most two lines deep; what lies further in is one colour or empty,
// and is stretched.
constexpr int kBorder = 3;

// The width in device pixels of a frame's one-pixel line at a device-pixel ratio.
int frameLineWidth(qreal devicePixelRatio)
{
    return std::max(1, qRound(devicePixelRatio));
}

// The device pixels that the logical rectangle covers whole, under the painter's transform:
// they lie inside the widget's clip however Qt rounds that, so no outer line of the frame can
// fall outside it.
QRect coveredPixels(const QTransform &device, const QRect &logical)
{
    constexpr qreal slack = 1e-6;
    const QRectF area = device.mapRect(QRectF(logical));
    const int left = static_cast<int>(std::ceil(area.left() - slack));
    const int top = static_cast<int>(std::ceil(area.top() - slack));
    const int right = static_cast<int>(std::floor(area.right() + slack));
    const int bottom = static_cast<int>(std::floor(area.bottom() + slack));
    return QRect(left, top, right - left, bottom - top);
}

// Where a device pixel at `at` of a magnified length takes its colour from in the 96-dpi
// drawing: the first and last `border` pixels of the drawing each fill `unit` device pixels,
// those between share the rest.
int sourcePixel(int at, int length, int designed, int border, int unit)
{
    const int band = border * unit;
    if (at < band) {
        return at / unit;
    }
    if (at >= length - band) {
        return designed - 1 - (length - 1 - at) / unit;
    }
    const int middle = designed - 2 * border;
    return border + (at - band) * middle / (length - 2 * band);
}

QImage magnify(const QImage &designed, QSize size, int border, int unit)
{
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    QList<int> columns(size.width());
    for (int x = 0; x < size.width(); ++x) {
        columns[x] = sourcePixel(x, size.width(), designed.width(), border, unit);
    }
    for (int y = 0; y < size.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(
            designed.constScanLine(sourcePixel(y, size.height(), designed.height(), border, unit)));
        auto *to = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            to[x] = from[columns[x]];
        }
    }
    return shown;
}

// Runs `draw` on the painter as it is where the painter's device has one device pixel to a
// logical pixel, or its transform is more than a scale and a move; elsewhere `draw` paints the
// frame at 96 dpi into an image, which is magnified onto the device pixels the rectangle covers
// whole.
template <typename Draw> void drawMagnified(const QRect &logical, QPainter *painter, Draw draw)
{
    const qreal ratio = painter->device()->devicePixelRatio();
    const QTransform device = painter->deviceTransform();
    const int unit = frameLineWidth(ratio);
    const int border = std::min({kBorder, (logical.width() - 1) / 2, (logical.height() - 1) / 2});
    const QRect target = coveredPixels(device, logical);
    if (ratio == 1.0 || device.type() > QTransform::TxScale || border < 1 ||
        target.width() <= 2 * border * unit || target.height() <= 2 * border * unit) {
        draw(painter);
        return;
    }
    QImage designed(logical.size(), QImage::Format_ARGB32_Premultiplied);
    designed.fill(Qt::transparent);
    {
        QPainter at96(&designed);
        at96.translate(-logical.topLeft());
        draw(&at96);
    }
    const QImage shown = magnify(designed, target.size(), border, unit);
    painter->save();
    // The device transform is the world transform followed by the painter's own base (the
    // scale and the widget's offset); this world transform makes the whole of it the identity,
    // so that the image lands on the device pixels as they are.
    painter->setWorldTransform(device.inverted() * painter->worldTransform());
    painter->drawImage(target.topLeft(), shown);
    painter->restore();
}

// The dotted focus rectangle inside a button lies as many 96-dpi pixels inside the widget's
// edge as at 96 dpi, each of them as wide as the frame's lines, and keeps its dotted line of
// one device pixel: so it keeps its distance from the magnified frame. Returns false where the
// painter is drawn on as it is.
bool drawFocusInset(const QStyleOptionFocusRect &focus, QPainter *painter, const QWidget *widget,
                    const QStyle *base)
{
    const qreal ratio = painter->device()->devicePixelRatio();
    const QTransform device = painter->deviceTransform();
    if (ratio == 1.0 || device.type() > QTransform::TxScale || !widget ||
        !widget->rect().contains(focus.rect)) {
        return false;
    }
    const QRect outer = widget->rect();
    const int unit = frameLineWidth(ratio);
    QStyleOptionFocusRect onDevice(focus);
    onDevice.rect = coveredPixels(device, outer)
                        .adjusted((focus.rect.left() - outer.left()) * unit,
                                  (focus.rect.top() - outer.top()) * unit,
                                  (focus.rect.right() - outer.right()) * unit,
                                  (focus.rect.bottom() - outer.bottom()) * unit);
    if (onDevice.rect.width() < 2 || onDevice.rect.height() < 2) {
        return false;
    }
    painter->save();
    painter->setWorldTransform(device.inverted() * painter->worldTransform());
    base->drawPrimitive(QStyle::PE_FrameFocusRect, &onDevice, painter, widget);
    painter->restore();
    return true;
}

// The classic frames this style magnifies: each is lines along the edges round a fill of one
// colour, or round nothing. A checked button's fill is a dither pattern, drawn as it is.
bool isFrame(QStyle::PrimitiveElement element, const QStyleOption *option)
{
    switch (element) {
    case QStyle::PE_Frame:
    case QStyle::PE_FrameGroupBox:
    case QStyle::PE_FrameTabWidget:
        return true;
    case QStyle::PE_PanelButtonCommand:
        return !(option->state & QStyle::State_On);
    default:
        return false;
    }
}

} // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    if (isFrame(element, option)) {
        drawMagnified(option->rect, painter, [&](QPainter *to) {
            QProxyStyle::drawPrimitive(element, option, to, widget);
        });
        return;
    }
    const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option);
    if (element == PE_FrameFocusRect && focus &&
        drawFocusInset(*focus, painter, widget, baseStyle())) {
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ClassicStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (frame && element == CE_ShapedFrame && frame->frameShape != QFrame::NoFrame) {
        drawMagnified(frame->rect, painter,
                      [&](QPainter *to) { QProxyStyle::drawControl(element, option, to, widget); });
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void useClassicStyle()
{
    if (!qobject_cast<ClassicStyle *>(QApplication::style())) {
        QApplication::setStyle(new ClassicStyle);
    }
}

void useTheProgramsLook()
{
    registerMissingFonts();
    useClassicStyle();
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/icon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace dormivista
