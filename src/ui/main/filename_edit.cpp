/*
 * Pairs a read-only line edit with a button that opens a file dialog. Both a picked file and a
 * caller's text go through setText, which emits textChanged only for a real change.
 */
#include "ui/main/filename_edit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "ui/main/name_icon_provider.h"

namespace quillmar::ui {

FilenameEdit::FilenameEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), browse_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit_->setReadOnly(true);
    browse_->setText(QString::fromUtf8("\u2026"));
    browse_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(edit_, 1);
    layout->addWidget(browse_);
    connect(browse_, &QToolButton::clicked, this, &FilenameEdit::browse);
}

QString FilenameEdit::text() const { return edit_->text(); }

void FilenameEdit::setText(const QString& text) {
    if (text == edit_->text()) return;
    edit_->setText(text);
    // Puts the cursor at the start, so a long path shows its beginning.
    edit_->setCursorPosition(0);
    emit textChanged(text);
}

void FilenameEdit::setDialog(const QString& title, const QString& filter) {
    dialogTitle_ = title;
    filter_ = filter;
}

void FilenameEdit::browse() {
    // The dialog starts in the current file's folder: /usr/bin/x64 opens /usr/bin. An empty text
    // leaves the choice to Qt.
    const QString start = text().isEmpty() ? QString() : QFileInfo(text()).absolutePath();
    QFileDialog dialog(this, dialogTitle_, start, filter_);
    dialog.setFileMode(QFileDialog::ExistingFile);
    useNameOnlyIcons(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString picked = dialog.selectedFiles().first();
    // Tested again after the dialog, so a folder or a vanished file leaves the text alone.
    if (QFileInfo(picked).isFile()) setText(picked);
}

}  // namespace quillmar::ui
