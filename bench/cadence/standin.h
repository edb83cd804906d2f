#pragma once

#include <QWidget>

#include <memory>

// The window the benchmark drives: the program's own main window.
std::unique_ptr<QWidget> makeSubjectWindow();
