#pragma once

class QWidget;

namespace dormivista {

// TabSheet2: the program's description, version line and instructions for use.
QWidget *buildHelpPage();

} // namespace dormivista
