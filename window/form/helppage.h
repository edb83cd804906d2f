#pragma once

class QWidget;

namespace dormivista {

// TabSheet2, the help tab: the program's description, version line and instructions for use.
QWidget *buildHelpPage();

} // namespace dormivista
