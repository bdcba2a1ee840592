// TCoolButton: a windowless push button drawn only from a picture strip of up to four frames
// (normal, disabled, pressed, mouse over). It draws no face of its own, so it blends into the
// skin, and it counts the mouse as over it only where its picture is not transparent.
// Buttons of one parent with the same GroupIndex work as a group of toggle buttons.
//
// Use on the main window: a 70 × 28 button with a 280 × 28 strip and four frames:
//
//     auto* add = new TCoolButton(this);
//     add->setGeometry(689, 330, 70, 28);
//     add->setGlyph(QImage(buttonStripPath("add")));   // see skin_resources.h
//     add->setNumGlyphs(4);            // a 280 × 28 strip alone would count as one frame
//     connect(add, &TCoolButton::OnClick, this, &MainForm::AddBtnClick);
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include "ui/skin/button_glyph.h"
#include "ui/skin/skin_resources.h"

namespace quillmar::skin {

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TCoolButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AllowAllUp READ allowAllUp WRITE setAllowAllUp)
    Q_PROPERTY(int GroupIndex READ groupIndex WRITE setGroupIndex)
    Q_PROPERTY(bool Down READ down WRITE setDown)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Margin READ margin WRITE setMargin)
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)
    Q_PROPERTY(int Spacing READ spacing WRITE setSpacing)

public:
    explicit TCoolButton(QWidget* parent = nullptr);
    ~TCoolButton() override;

    bool allowAllUp() const { return allowAllUp_; }
    void setAllowAllUp(bool on);
    int groupIndex() const { return groupIndex_; }
    void setGroupIndex(int group);
    bool down() const { return down_; }
    void setDown(bool on);

    QString caption() const { return caption_; }
    void setCaption(const QString& text);

    const QImage& glyph() const { return glyph_.glyph(); }
    // Takes the strip; a width that is a whole multiple of the height sets NumGlyphs to the
    // quotient when that is at most 4, else to 1.
    void setGlyph(const QImage& strip);
    int numGlyphs() const { return glyph_.numGlyphs(); }
    void setNumGlyphs(int n);

    TButtonLayout layout() const { return layout_; }
    void setLayout(TButtonLayout layout);
    int margin() const { return margin_; }
    void setMargin(int margin);  // values below -1 are ignored
    int spacing() const { return spacing_; }
    void setSpacing(int spacing);

    // The state machine's stored state, and the state painting shows.
    ButtonState state() const { return state_; }
    ButtonState paintedState() const;
    bool mouseInControl() const { return mouseInControl_; }

    // Where painting puts the picture and the caption (button coordinates).
    QRect glyphRect() const;
    QRect captionRect() const;

    void Click();

    // Group message: another button of the parent went down or changed its group settings.
    void ButtonPressed(int group, TCoolButton* sender);

    TButtonGlyph& buttonGlyph() { return glyph_; }

signals:
    void OnClick();
    void OnDblClick();
    void OnMouseDown(QMouseEvent* event);
    void OnMouseMove(QMouseEvent* event);
    void OnMouseUp(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void broadcastButtonPressed();
    bool controlUnderCursorIsThis(QPoint local) const;
    bool pixelIsDrawn(QPoint local) const;
    void updateHover(QPoint local);
    void refreshHoverAt(QPoint local);
    bool insideForRelease(QPoint local) const;
    void updateAccelerator();
    void layoutParts(QRect* glyphRect, QRect* textRect) const;

    TButtonGlyph glyph_;
    ButtonState state_ = ButtonState::Up;
    bool mouseInControl_ = false;
    bool dragging_ = false;  // a press that started on the button is in progress
    bool allowAllUp_ = false;
    int groupIndex_ = 0;
    bool down_ = false;
    QString caption_;
    TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    int shortcutId_ = 0;
};

}  // namespace quillmar::skin
