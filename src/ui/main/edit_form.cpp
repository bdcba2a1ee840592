/*
 * Builds the editing dialog from controls at fixed pixel positions, with a key list filled from
 * the playlist's key names. OK and Cancel merely close it with a result; the caller fills the
 * public controls and reads them back.
 */
#include "ui/main/edit_form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/playlist/playlist_editing.h"

namespace quillmar::ui {
namespace {

// No layout manages these labels, so each is sized to its text here.
QLabel* label(QWidget* parent, const char* text, int x, int y) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

}  // namespace

void addKeyNames(QComboBox* list) {
    for (std::string_view name : playlist::kKeyNames) {
        // A string_view need not end in a zero byte, so the length is passed along.
        list->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
}

TEditForm::TEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName("EditForm");
    setWindowTitle("Editing...");
    setFixedSize(159, 176);
    move(309, 288);
    QFont f = font();
    // Set before the controls exist: they inherit it, and the labels measure their text with it.
    f.setPixelSize(11);
    setFont(f);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(5, 1, 148, 65);
    label(GroupBox1, "Send", 8, 19);
    KeyBox = new QComboBox(GroupBox1);
    KeyBox->setGeometry(38, 15, 78, 21);
    addKeyNames(KeyBox);
    // A combo box selects the first item it is given; -1 leaves the choice empty.
    KeyBox->setCurrentIndex(-1);
    label(GroupBox1, "-Key", 119, 19);
    label(GroupBox1, "every", 8, 43);
    Interval = new QLineEdit("60", GroupBox1);
    Interval->setGeometry(44, 39, 36, 21);
    label(GroupBox1, "seconds", 84, 43);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setGeometry(5, 69, 148, 64);
    label(GroupBox2, "Insert next disk after", 8, 12);
    PlayTime = new QLineEdit("300", GroupBox2);
    PlayTime->setGeometry(30, 33, 36, 21);
    label(GroupBox2, "seconds", 72, 37);

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setGeometry(5, 142, 72, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn2->setGeometry(81, 142, 72, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace quillmar::ui
