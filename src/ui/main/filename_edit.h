// A file-name edit with a browse button: the text is set only through the browse dialog,
// which insists that the picked file exists.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace quillmar::ui {

class FilenameEdit : public QWidget {
    Q_OBJECT
public:
    explicit FilenameEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The browse dialog's title and its file filter.
    void setDialog(const QString& title, const QString& filter);

signals:
    void textChanged(const QString& text);

private:
    void browse();

    QLineEdit* edit_;
    QToolButton* browse_;
    QString dialogTitle_;
    QString filter_;
};

}  // namespace quillmar::ui
