// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace dormivista {

// Where the window's outer frame goes when it is first shown: centred on the virtual screen
// that spans all monitors, each coordinate rounded toward zero and at least the virtual
// screen's own left or top. With several monitors, a frame that would straddle two of them is
// centred on the primary screen instead. Sound for any input: a negative size counts as
// zero, and the corner never leaves the virtual screen's span of coordinates.
QPoint centredPosition(QSize frame, const QRect &virtualScreen, const QList<QRect> &screens,
                       const QRect &primary);

// centredPosition done in device pixels at a device pixel ratio other than 1, where the logical
// pixels Qt places windows by round the frame and the screens each their own way (at 1.75 a
// frame could stand 2 device pixels above the centre): everything is given in device pixels,
// and the corner comes back in logical pixels, the nearest to the centred one.
QPoint centredPosition(QSize deviceFrame, const QRect &virtualScreen, const QList<QRect> &screens,
                       const QRect &primary, double ratio);

// The outer size of a window whose client area is `client`, from the frame the platform
// reports around it. A frame that does not enclose the client area, or whose border on any
// side is wider than the client area itself, is not a window manager's frame but a reading
// taken mid-reparent or a broken value: the client area's own size stands in for it.
QSize outerSize(const QRect &frame, const QRect &client);

// Where content of the given size goes inside an area of another size so that it stays
// centred: negative where the area is the smaller, so that both sides are cut alike.
QPoint centredOffset(QSize content, QSize area);

// Where the window's outer frame goes after the screen it is on changed its available area:
// nowhere while the frame lies wholly inside the area, centred on the area (at least at its
// left or top) where it would stand partly off it. Sound for any input, as centredPosition.
std::optional<QPoint> placeOnChangedScreen(const QRect &frame, const QRect &available);

// Lays out its widgets at the places they have when they are added, inside content of a fixed
// size that stands centred in the widget laid out, cut alike on both sides where the widget is
// the smaller: a window kept at another size by its window manager shows its content in the
// middle. It sets no size on the widget.
class CentredLayout : public QLayout
{
public:
    CentredLayout(QSize content, QWidget *parent);
    ~CentredLayout() override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &area) override;

private:
    struct Placed
    {
        QLayoutItem *item;
        QRect place;
    };
    QSize m_content;
    QList<Placed> m_items;
};

} // namespace dormivista
