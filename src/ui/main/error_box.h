// The program's standard error box: a message box with the error icon, the executable's
// name as its caption and the error's message; afterwards the program goes on.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace quillmar::ui {

void showErrorBox(QWidget* parent, const QString& message);
// The same box shown without waiting for it: timers, the playlist runner's included, run on
// while it is open.
void openErrorBox(QWidget* parent, const QString& message);

// Tests take the messages instead of a box; an empty handler restores the box.
using ErrorBoxHandler = std::function<void(const QString& message)>;
void setErrorBoxHandler(ErrorBoxHandler handler);

}  // namespace quillmar::ui
