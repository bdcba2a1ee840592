/*
 * Passes the message to an installed handler if there is one; otherwise a modal critical box holds
 * the caller until it is dismissed.
 */
#include "ui/main/error_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace quillmar::ui {
namespace {

ErrorBoxHandler& handler() {
    static ErrorBoxHandler h;
    return h;
}

}  // namespace

void showErrorBox(QWidget* parent, const QString& message) {
    if (handler()) {
        handler()(message);
        return;
    }
    // Only the last suffix is dropped: viewer.1.exe gives viewer.1.
    const QString caption = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, parent);
    box.exec();
}

void setErrorBoxHandler(ErrorBoxHandler h) { handler() = std::move(h); }

}  // namespace quillmar::ui
