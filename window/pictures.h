#pragma once

#include <QIcon>
#include <QPixmap>

namespace dormivista {

// Picture N (1 to 4) of the main tab, at its natural size in device pixels.
QPixmap picture(int number);

// The program's icon, in all the sizes it is made in.
QIcon programIcon();

} // namespace dormivista
