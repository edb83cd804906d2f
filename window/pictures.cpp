/*
 * Builds the pictures and the icon from Qt resource paths; a number without a resource gives a
 * null pixmap.
 */
#include "pictures.h"

#include <QSize>

namespace dormivista {

QPixmap picture(int number)
{
    return QPixmap(QStringLiteral(":/pictures/Image%1.bmp").arg(number));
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
