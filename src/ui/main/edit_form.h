// The entry editor: key, key interval and play time of one playlist entry. Created hidden at
// start-up and reused, so its controls keep their last values between uses.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillmar::ui {

// Fills a key list with the six key names, in list order.
void addKeyNames(QComboBox* list);

class TEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QComboBox* KeyBox;
    QLineEdit* Interval;
    QLineEdit* PlayTime;
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Cancel
};

}  // namespace quillmar::ui
