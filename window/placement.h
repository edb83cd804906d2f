#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace dormivista {

// Where the window's outer frame goes when it is first shown: centred on the virtual screen
// that spans all monitors, each coordinate rounded toward zero and at least the virtual
// screen's own left or top. With several monitors, a frame that would straddle two of them is
// centred on the primary screen instead.
QPoint centredPosition(QSize frame, const QRect &virtualScreen, const QList<QRect> &screens,
                       const QRect &primary);

} // namespace dormivista
