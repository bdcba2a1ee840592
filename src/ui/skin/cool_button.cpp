/*
 * Runs a picture button's mouse handling, group toggling, layout and painting. Mouse events change
 * the stored state_, the hover flag and the held-down flag, and paintedState() combines these with
 * the enabled state to choose the frame that paintEvent() draws. Buttons of one parent keep their
 * group consistent by broadcasting to their siblings, each of which decides in ButtonPressed()
 * whether the message concerns it. A click is reported from the mouse release or from the
 * caption's shortcut.
 */
#include "ui/skin/cool_button.h"

#include <QCursor>
#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>

namespace quillmar::skin {

TCoolButton::TCoolButton(QWidget* parent) : QWidget(parent) {
    resize(25, 25);
    setMouseTracking(true);  // the hover look follows every move
    // The frame count and palette are set before onChange is connected, so setting them up
    // triggers no callback.
    glyph_.setNumGlyphs(4);
    glyph_.setPalette(palette());
    glyph_.onChange = [this] { update(); };
}

// The callback captures this button, so it is cut off before the members are destroyed.
TCoolButton::~TCoolButton() { glyph_.onChange = nullptr; }

// ---- properties ------------------------------------------------------------------------------

void TCoolButton::setAllowAllUp(bool on) {
    if (on == allowAllUp_) return;
    allowAllUp_ = on;
    // Siblings copy the setting from the sender, which keeps it equal throughout a group.
    broadcastButtonPressed();
}

void TCoolButton::setGroupIndex(int group) {
    if (group == groupIndex_) return;
    groupIndex_ = group;
    // Cleared directly, because setDown(false) would be refused while allowAllUp_ is off.
    if (group == 0) down_ = false;  // only a grouped button can be held down
    broadcastButtonPressed();
}

void TCoolButton::setDown(bool on) {
    if (groupIndex_ == 0) on = false;
    if (on == down_) return;
    // Without allowAllUp_ a held button cannot be raised from here; it comes up when another
    // button of its group goes down, through ButtonPressed().
    if (down_ && !allowAllUp_) return;
    down_ = on;
    // Only going down is broadcast, as a button coming up has no effect on its siblings.
    if (on) {
        state_ = ButtonState::Hot;
        update();
        broadcastButtonPressed();
    } else {
        state_ = ButtonState::Up;
        update();
    }
}

void TCoolButton::setCaption(const QString& text) {
    if (text == caption_) return;
    caption_ = text;
    updateAccelerator();
    update();
}

void TCoolButton::setGlyph(const QImage& strip) {
    glyph_.setGlyph(strip);
    // A 112 by 28 strip gives 4 frames; 140 by 28 would give 5 and so falls back to 1. When the
    // width is no whole multiple, as with 70 by 28, the current count stays.
    if (strip.height() > 0 && strip.width() % strip.height() == 0) {
        const int n = strip.width() / strip.height();
        glyph_.setNumGlyphs(n <= kButtonStateCount ? n : 1);
    }
    update();
}

void TCoolButton::setNumGlyphs(int n) { glyph_.setNumGlyphs(n); }

void TCoolButton::setLayout(TButtonLayout layout) {
    if (layout == layout_) return;
    layout_ = layout;
    update();
}

void TCoolButton::setMargin(int margin) {
    // A margin of -1 asks layoutParts() to work it out, so it is the lowest value accepted.
    if (margin == margin_ || margin < -1) return;
    margin_ = margin;
    update();
}

void TCoolButton::setSpacing(int spacing) {
    if (spacing == spacing_) return;
    spacing_ = spacing;
    update();
}

// ---- groups ----------------------------------------------------------------------------------

void TCoolButton::broadcastButtonPressed() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    // The search also finds this button itself, which ButtonPressed() skips. Buttons nested in
    // other child widgets are not reached.
    for (TCoolButton* other : parent->findChildren<TCoolButton*>(Qt::FindDirectChildrenOnly))
        other->ButtonPressed(groupIndex_, this);
}

void TCoolButton::ButtonPressed(int group, TCoolButton* sender) {
    if (sender == this || group == 0 || group != groupIndex_) return;
    // The flag is cleared directly rather than through setDown(), which would refuse when
    // allowAllUp_ is off and would leave two buttons of the group down.
    if (sender->down() && down_) {
        down_ = false;
        state_ = ButtonState::Up;
        update();
    }
    allowAllUp_ = sender->allowAllUp();
}

// ---- state and painting ----------------------------------------------------------------------

ButtonState TCoolButton::paintedState() const {
    if (!isEnabled()) return ButtonState::Disabled;
    // A button held down in its group keeps its down look while the mouse is elsewhere.
    if (down_ && state_ != ButtonState::Pressed) return ButtonState::Hot;
    // Away from the drawn picture the button looks up, even if state_ still says Pressed during a
    // drag.
    if (!mouseInControl_) return ButtonState::Up;
    return state_ == ButtonState::Pressed ? ButtonState::Pressed : ButtonState::Hot;
}

// Centres picture and caption across the layout axis and places them one after the other along it;
// both glyphRect() and painting use this result.
void TCoolButton::layoutParts(QRect* glyphRect, QRect* textRect) const {
    const QSize client = size();
    const QSize glyph = glyph_.frameSize();
    const QSize text = caption_.isEmpty()
                           ? QSize(0, 0)
                           : fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, caption_);
    const bool horizontal = layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight;
    QPoint glyphPos(0, 0);
    QPoint textPos;
    if (horizontal)
        textPos.setY((client.height() - text.height() + 1) / 2);
    else
        textPos.setX((client.width() - text.width() + 1) / 2);

    // Along the layout axis.
    const int clientLen = horizontal ? client.width() : client.height();
    const int glyphLen = horizontal ? glyph.width() : glyph.height();
    const int textLen = horizontal ? text.width() : text.height();
    int margin = margin_;
    int spacing = spacing_;
    // With only one of the two parts present there is no gap to keep, so the part is centred
    // alone.
    if (text.isEmpty() || glyph.isEmpty()) spacing = 0;
    // For length 100, picture 20 and text 40, a spacing of 4 gives margin 18, with the text at 42.
    // If spacing is -1 too, the free 40 is split in three: margin and spacing are 13 and the text
    // starts at 46.
    if (margin == -1) {
        if (spacing == -1) {
            margin = (clientLen - (glyphLen + textLen)) / 3;
            spacing = margin;
        } else {
            margin = (clientLen - (glyphLen + spacing + textLen) + 1) / 2;
        }
    } else if (spacing == -1) {
        // With a fixed margin the caption is centred in the room left: margin 10 in the same
        // example gives spacing 15, which puts the text at 45 and leaves 15 after it.
        spacing = (clientLen - (margin + glyphLen) - textLen) / 2;
    }

    int glyphAt = 0;
    int textAt = 0;
    switch (layout_) {
    case TButtonLayout::blGlyphLeft:
    case TButtonLayout::blGlyphTop:
        glyphAt = margin;
        textAt = glyphAt + glyphLen + spacing;
        break;
    case TButtonLayout::blGlyphRight:
    case TButtonLayout::blGlyphBottom:
        // Measured from the far end, so the margin now lies behind the picture and the text sits
        // before it.
        glyphAt = clientLen - margin - glyphLen;
        textAt = glyphAt - spacing - textLen;
        break;
    }
    if (horizontal) {
        glyphPos.setX(glyphAt);
        textPos.setX(textAt);
    } else {
        glyphPos.setY(glyphAt);
        textPos.setY(textAt);
    }
    *glyphRect = QRect(glyphPos, glyph);
    *textRect = QRect(textPos, text);
}

QRect TCoolButton::glyphRect() const {
    QRect g, t;
    layoutParts(&g, &t);
    return g;
}

QRect TCoolButton::captionRect() const {
    QRect g, t;
    layoutParts(&g, &t);
    return t;
}

void TCoolButton::paintEvent(QPaintEvent*) {
    QRect glyphArea, textArea;
    layoutParts(&glyphArea, &textArea);
    QPainter p(this);
    // Without a usable strip the frame is null and only the caption is drawn.
    if (const QPixmap* frame = glyph_.frame(paintedState())) p.drawPixmap(glyphArea.topLeft(), *frame);
    if (caption_.isEmpty()) return;
    p.setFont(font());
    // A disabled caption looks engraved: a light copy one pixel down and right, then the dark text
    // over it.
    if (!isEnabled()) {
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
        p.setPen(palette().color(QPalette::Light));
        p.drawText(textArea.translated(1, 1), flags, caption_);
        p.setPen(palette().color(QPalette::Dark));
        p.drawText(textArea, flags, caption_);
    } else {
        p.setPen(palette().color(foregroundRole()));
        p.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption_);
    }
}

// ---- mouse -----------------------------------------------------------------------------------

bool TCoolButton::controlUnderCursorIsThis(QPoint local) const {
    if (!rect().contains(local)) return false;
    // childAt() never returns the window itself, so a button that is its own window has to be
    // answered here.
    if (isWindow()) return true;
    QWidget* top = window();
    // Asking the window finds the topmost child at that point, so a widget lying over the button
    // takes the hover away.
    return top->childAt(mapTo(top, local)) == this;
}

bool TCoolButton::pixelIsDrawn(QPoint local) const {
    const QImage& strip = glyph_.glyph();
    if (local.x() < 0 || local.y() < 0 || local.x() >= strip.width() || local.y() >= strip.height()) return false;
    // The position indexes the strip directly. For a 70 by 28 button with a 280 by 28 strip it
    // falls in the first frame, so that frame decides the hover shape whatever state is shown.
    return strip.pixel(local) != strip.pixel(0, strip.height() - 1);
}

void TCoolButton::updateHover(QPoint local) {
    const bool over = pixelIsDrawn(local) && controlUnderCursorIsThis(local);
    if (over == mouseInControl_) return;
    mouseInControl_ = over;
    update();
}

bool TCoolButton::insideForRelease(QPoint local) const {
    // The bottom row counts as inside (y up to and including the height).
    return local.x() >= 0 && local.x() < width() && local.y() >= 0 && local.y() <= height();
}

void TCoolButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        // A held button keeps its state on a press, but dragging_ is still set so that the release
        // can toggle it.
        if (!down_) {
            state_ = ButtonState::Pressed;
            update();
        }
        dragging_ = true;
    }
    emit OnMouseDown(event);
}

void TCoolButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint local = event->position().toPoint();
    if (dragging_) {
        // Stored without repainting: the hover change below repaints.
        if (insideForRelease(local))
            state_ = down_ ? ButtonState::Hot : ButtonState::Pressed;
        else
            state_ = down_ ? ButtonState::Hot : ButtonState::Up;
    }
    updateHover(local);
    emit OnMouseMove(event);
}

void TCoolButton::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        const QPoint local = event->position().toPoint();
        const bool inside = insideForRelease(local);
        // An ungrouped button drops the hover flag before repainting, so it shows its normal frame
        // until the mouse moves again.
        if (groupIndex_ == 0) {
            state_ = ButtonState::Up;
            mouseInControl_ = false;
            if (inside) update();
        } else if (inside) {
            // When allowAllUp_ is off, clicking the held button leaves it down, because setDown()
            // ignores the request.
            setDown(!down_);
            if (down_) update();
        } else {
            // Hot when held down; a release outside never leaves the pressed state behind.
            state_ = down_ ? ButtonState::Hot : ButtonState::Up;
            update();
        }
        // The click is reported after the state has settled, so a handler reading down() sees the
        // new value.
        if (inside) {
            const QPointer<TCoolButton> alive(this);
            Click();
            if (!alive) return;  // the click handler may delete its button
        }
        refreshHoverAt(local);  // the cursor is where the button was released
    }
    emit OnMouseUp(event);
}

void TCoolButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends a double click in place of the second press, so it is handled as a press and the
    // following release counts as a click again.
    mousePressEvent(event);
    if (down_) emit OnDblClick();
}

void TCoolButton::leaveEvent(QEvent* event) {
    // During a drag the flag is left alone, since moves still arrive and updateHover() decides
    // there.
    if (mouseInControl_ && isEnabled() && !dragging_) {
        mouseInControl_ = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void TCoolButton::refreshHoverAt(QPoint local) {
    // The hover look comes back with the next mouse move, not before.
    if (!isEnabled()) return;
    const bool overThis = controlUnderCursorIsThis(local);
    mouseInControl_ = false;
    // If the cursor is still over the button, the flag is cleared without a repaint of its own;
    // callers that need one ask for it.
    if (!overThis) update();
}

void TCoolButton::Click() { emit OnClick(); }

// ---- reactions -------------------------------------------------------------------------------

void TCoolButton::updateAccelerator() {
    // The old key is released first, so a changed caption does not keep answering to its former
    // letter. An id of 0 means that no shortcut is held.
    if (shortcutId_ != 0) releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (!key.isEmpty()) shortcutId_ = grabShortcut(key);
}

void TCoolButton::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Prepares the frame ahead of painting; the returned pixmap is not needed here.
        glyph_.frame(isEnabled() ? ButtonState::Up : ButtonState::Disabled);
        refreshHoverAt(mapFromGlobal(QCursor::pos()));
        update();
        break;
    case QEvent::FontChange:
        update();
        break;
    case QEvent::PaletteChange:
        // New colours drop the prepared frames, so the one about to be shown is built again right
        // away.
        glyph_.setPalette(palette());
        glyph_.frame(paintedState());
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

bool TCoolButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->shortcutId() == shortcutId_ && shortcutId_ != 0) {
            if (!isEnabled()) return false;
            // The shortcut only reports the click; it neither toggles a grouped button nor shows
            // the pressed look.
            Click();
            return true;
        }
    }
    return QWidget::event(event);
}

}  // namespace quillmar::skin
