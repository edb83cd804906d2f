#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace dormivista {

// Where the window's outer frame goes when it is first shown: centred on the virtual screen
// that spans all monitors, each coordinate rounded toward zero and at least the virtual
// screen's own left or top. With several monitors, a frame that would straddle two of them is
// centred on the primary screen instead. Sound for any input: a negative size counts as
// zero, and the corner never leaves the virtual screen's span of coordinates.
QPoint centredPosition(QSize frame, const QRect &virtualScreen, const QList<QRect> &screens,
                       const QRect &primary);

// The outer size of a window whose client area is `client`, from the frame the platform
// reports around it. A frame that does not enclose the client area, or whose border on any
// side is wider than the client area itself, is not a window manager's frame but a reading
// taken mid-reparent or a broken value: the client area's own size stands in for it.
QSize outerSize(const QRect &frame, const QRect &client);

// Where content of the given size goes inside an area of another size so that it stays
// centred: negative where the area is the smaller, so that both sides are cut alike.
QPoint centredOffset(QSize content, QSize area);

} // namespace dormivista
