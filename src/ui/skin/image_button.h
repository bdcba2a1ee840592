// ImageButton: a windowless push button drawn only from a picture strip of up to four frames
// (normal, disabled, pressed, mouse over). It draws no face of its own, so it blends into the
// skin, and it counts the mouse as over it only where its picture is not transparent.
// Buttons of one parent with the same toggle group are toggle buttons of which at most one
// is checked; a group of one is an on/off switch.
//
// Use on the main window: a 70 × 28 button with a 280 × 28 strip and four frames:
//
//     auto* add = new ImageButton(this);
//     add->setGeometry(689, 330, 70, 28);
//     add->setStrip(QImage(buttonStripPath("add")));   // see skin_resources.h
//     add->setFrameCount(4);           // a 280 × 28 strip alone would count as one frame
//     connect(add, &ImageButton::clicked, this, &MainWindow::addSelectedProgram);
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include "ui/skin/button_frames.h"
#include "ui/skin/skin_resources.h"

namespace quillmar::skin {

// Where the picture stands beside the text.
enum class PictureSide { Left, Right, Top, Bottom };

class ImageButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool allowNoneChecked READ allowNoneChecked WRITE setAllowNoneChecked)
    Q_PROPERTY(int toggleGroup READ toggleGroup WRITE setToggleGroup)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int margin READ margin WRITE setMargin)
    Q_PROPERTY(int frameCount READ frameCount WRITE setFrameCount)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing)

public:
    explicit ImageButton(QWidget* parent = nullptr);
    ~ImageButton() override;

    // A click on the checked button of its group unchecks it, leaving none checked; shared
    // by the group.
    bool allowNoneChecked() const { return allowNoneChecked_; }
    void setAllowNoneChecked(bool on);
    // 0: a push button. Otherwise a toggle button in that group of its parent's buttons.
    int toggleGroup() const { return toggleGroup_; }
    void setToggleGroup(int group);
    bool isChecked() const { return checked_; }
    void setChecked(bool on);

    QString text() const { return text_; }
    void setText(const QString& text);

    const QImage& strip() const { return frames_.strip(); }
    // Takes the strip; a width that is a whole multiple of the height sets the frame count
    // to the quotient when that is at most 4, else to 1.
    void setStrip(const QImage& strip);
    int frameCount() const { return frames_.frameCount(); }
    void setFrameCount(int n);

    PictureSide pictureSide() const { return side_; }
    void setPictureSide(PictureSide side);
    int margin() const { return margin_; }
    void setMargin(int margin);  // values below -1 are ignored
    int spacing() const { return spacing_; }
    void setSpacing(int spacing);

    // The state machine's stored state, and the state painting shows.
    ButtonState state() const { return state_; }
    ButtonState paintedState() const;
    bool hovered() const { return hovered_; }

    // Where painting puts the picture and the text (button coordinates).
    QRect pictureRect() const;
    QRect textRect() const;

    void click();
    // From the keyboard (Space, Return or Enter while it has the focus): a click, and for a
    // toggle button its check toggled as a click with the mouse does.
    void press();

    ButtonFrames& buttonFrames() { return frames_; }

signals:
    void clicked();
    // A double click on a checked toggle button.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void announceToGroup();
    // Another button of the parent was checked or changed its group settings.
    void groupChanged(int group, ImageButton* sender);
    bool controlUnderCursorIsThis(QPoint local) const;
    bool pixelIsDrawn(QPoint local) const;
    void updateHover(QPoint local);
    void refreshHoverAt(QPoint local);
    bool insideForRelease(QPoint local) const;
    void updateAccelerator();
    void layoutParts(QRect* pictureRect, QRect* textRect) const;

    ButtonFrames frames_;
    ButtonState state_ = ButtonState::Up;
    bool hovered_ = false;
    bool dragging_ = false;  // a press that started on the button is in progress
    bool allowNoneChecked_ = false;
    int toggleGroup_ = 0;
    bool checked_ = false;
    QString text_;
    PictureSide side_ = PictureSide::Left;
    int margin_ = -1;
    int spacing_ = 4;
    int shortcutId_ = 0;
};

}  // namespace quillmar::skin
