// Shift+Ctrl pressed together and let go with nothing else typed between: the PC keys where
// a C64 has Shift+Commodore, which switches its character set. Seen in any widget of one
// window; modifier keys reach no shortcut, so this watches the window's key events itself.
#pragma once

#include <QObject>

class QWidget;

namespace quillmar::ui {

class CharsetChord : public QObject {
    Q_OBJECT
public:
    // Watches the key events of window and its children.
    explicit CharsetChord(QWidget* window);

signals:
    void pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool armed_ = false;
};

}  // namespace quillmar::ui
