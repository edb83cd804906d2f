#pragma once

#include <QStringList>

class QWidget;

namespace dormivista {

// The lines of the help page's two memos, exactly as they are shown.
QStringList memo1Lines();
QStringList memo2Lines();

// TabSheet2: the program's description, version line and instructions for use.
QWidget *buildHelpPage();

} // namespace dormivista
