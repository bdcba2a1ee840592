// ImageButton: a windowless push button drawn only from a picture strip of up to four frames
// (normal, disabled, pressed, mouse over). It draws no face of its own, so it blends into the
// skin, and it counts the mouse as over it only where its picture is not transparent.
// Buttons of one parent with the same GroupIndex work as a group of toggle buttons.
//
// Use on the main window: a 70 × 28 button with a 280 × 28 strip and four frames:
//
//     auto* add = new ImageButton(this);
//     add->setGeometry(689, 330, 70, 28);
//     add->setGlyph(QImage(buttonStripPath("add")));   // see skin_resources.h
//     add->setNumGlyphs(4);            // a 280 × 28 strip alone would count as one frame
//     connect(add, &ImageButton::clicked, this, &MainWindow::addSelectedProgram);
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include "ui/skin/button_glyph.h"
#include "ui/skin/skin_resources.h"

namespace quillmar::skin {

// Where the picture stands relative to the caption.
enum class GlyphLayout { Left, Right, Top, Bottom };

class ImageButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool allowAllUp READ allowAllUp WRITE setAllowAllUp)
    Q_PROPERTY(int groupIndex READ groupIndex WRITE setGroupIndex)
    Q_PROPERTY(bool down READ down WRITE setDown)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int margin READ margin WRITE setMargin)
    Q_PROPERTY(int numGlyphs READ numGlyphs WRITE setNumGlyphs)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing)

public:
    explicit ImageButton(QWidget* parent = nullptr);
    ~ImageButton() override;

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

    GlyphLayout glyphLayout() const { return layout_; }
    void setGlyphLayout(GlyphLayout layout);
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

    void click();
    // From the keyboard (Space, Return or Enter while it has the focus): a click, and for a
    // button of a group its Down toggled as a click with the mouse does.
    void press();

    // Group message: another button of the parent went down or changed its group settings.
    void groupButtonPressed(int group, ImageButton* sender);

    ButtonGlyph& buttonGlyph() { return glyph_; }

signals:
    void clicked();
    void doubleClicked();
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);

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
    bool controlUnderCursorIsThis(QPoint local) const;
    bool pixelIsDrawn(QPoint local) const;
    void updateHover(QPoint local);
    void refreshHoverAt(QPoint local);
    bool insideForRelease(QPoint local) const;
    void updateAccelerator();
    void layoutParts(QRect* glyphRect, QRect* textRect) const;

    ButtonGlyph glyph_;
    ButtonState state_ = ButtonState::Up;
    bool mouseInControl_ = false;
    bool dragging_ = false;  // a press that started on the button is in progress
    bool allowAllUp_ = false;
    int groupIndex_ = 0;
    bool down_ = false;
    QString caption_;
    GlyphLayout layout_ = GlyphLayout::Left;
    int margin_ = -1;
    int spacing_ = 4;
    int shortcutId_ = 0;
};

}  // namespace quillmar::skin
