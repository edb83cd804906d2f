#include "style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace dormivista {

namespace {

// Runs `draw` with a copy of the frame's option whose rectangle is in units of `unit` device
// pixels, on a painter that maps those units onto whole device pixels.
template <typename Draw>
void onDevicePixels(QPainter *painter, const QStyleOptionFrame &option, Draw draw)
{
    const qreal ratio = painter->device()->devicePixelRatio();
    const QTransform device = painter->deviceTransform();
    if (ratio == std::floor(ratio) || device.type() > QTransform::TxScale) {
        draw(option);
        return;
    }
    const int unit = std::max(1, qRound(ratio));
    const QRectF area = device.mapRect(QRectF(option.rect));
    const QPoint topLeft(qRound(area.left()), qRound(area.top()));
    const QPoint bottomRight(qRound(area.right()), qRound(area.bottom()));
    QStyleOptionFrame copy(option);
    copy.rect =
        QRect(0, 0, (bottomRight.x() - topLeft.x()) / unit, (bottomRight.y() - topLeft.y()) / unit);
    painter->save();
    // The painter's device transform is its world transform followed by a base of its own;
    // this world transform makes the whole of it the scale by `unit` and a move to topLeft.
    const QTransform units =
        QTransform::fromScale(unit, unit) * QTransform::fromTranslate(topLeft.x(), topLeft.y());
    painter->setWorldTransform(units * device.inverted() * painter->worldTransform());
    draw(copy);
    painter->restore();
}

} // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (frame && (element == PE_Frame || element == PE_FrameGroupBox)) {
        onDevicePixels(painter, *frame, [&](const QStyleOptionFrame &units) {
            QProxyStyle::drawPrimitive(element, &units, painter, widget);
        });
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ClassicStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (frame && element == CE_ShapedFrame) {
        onDevicePixels(painter, *frame, [&](const QStyleOptionFrame &units) {
            QProxyStyle::drawControl(element, &units, painter, widget);
        });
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

} // namespace dormivista
