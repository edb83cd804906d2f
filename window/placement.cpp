/*
 * Centres a frame by arithmetic on the given rectangles alone, querying no screen.
 */
#include "placement.h"

#include <algorithm>

namespace dormivista {

namespace {

QPoint centredOn(QSize frame, const QRect &area)
{
    // A 1000-wide frame in an 800-wide area gives -100, raised to 0.
    return {area.left() + std::max(0, (area.width() - frame.width()) / 2),
            area.top() + std::max(0, (area.height() - frame.height()) / 2)};
}

} // namespace

QPoint centredPosition(QSize frame, const QRect &virtualScreen, const QList<QRect> &screens,
                       const QRect &primary)
{
    const QPoint centred = centredOn(frame, virtualScreen);
    if (screens.size() < 2) {
        return centred;
    }
    const QRect placed(centred, frame);
    // With two 1920-wide monitors side by side, a centred 400-wide frame spans 1720 to 2119,
    // inside neither.
    const bool onOneScreen = std::any_of(screens.begin(), screens.end(), [&](const QRect &screen) {
        return screen.contains(placed);
    });
    return onOneScreen ? centred : centredOn(frame, primary);
}

} // namespace dormivista
