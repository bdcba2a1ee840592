/*
 * Shows an error message in a box that blocks the caller until it is closed, or in one that stays
 * open while the program runs on. A handler, once set, takes the message instead of either box.
 */
#include "ui/main/error_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace quillmar::ui {
namespace {

// Built on first use, so it is ready however early a caller comes.
ErrorBoxHandler& handler() {
    static ErrorBoxHandler h;
    return h;
}

QString caption() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

}  // namespace

void showErrorBox(QWidget* parent, const QString& message) {
    if (handler()) {
        handler()(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption(), message, QMessageBox::Ok, parent);
    box.exec();
}

void openErrorBox(QWidget* parent, const QString& message) {
    if (handler()) {
        handler()(message);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Critical, caption(), message, QMessageBox::Ok, parent);
    box->setObjectName("errorBox");
    // Nobody keeps the pointer, so the box deletes itself on closing.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void setErrorBoxHandler(ErrorBoxHandler h) { handler() = std::move(h); }

}  // namespace quillmar::ui
