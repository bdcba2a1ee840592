#include "ui/skin/image_button.h"

#include <QKeyEvent>

#include <QCursor>
#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>

namespace quillmar::skin {

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
    resize(25, 25);
    setMouseTracking(true);  // the hover look follows every move
    glyph_.setNumGlyphs(4);
    glyph_.setPalette(palette());
    glyph_.onChange = [this] { update(); };
}

ImageButton::~ImageButton() { glyph_.onChange = nullptr; }

// ---- properties ------------------------------------------------------------------------------

void ImageButton::setAllowAllUp(bool on) {
    if (on == allowAllUp_) return;
    allowAllUp_ = on;
    announceToGroup();
}

void ImageButton::setGroupIndex(int group) {
    if (group == groupIndex_) return;
    groupIndex_ = group;
    if (group == 0) down_ = false;  // only a grouped button can be held down
    announceToGroup();
}

void ImageButton::setDown(bool on) {
    if (groupIndex_ == 0) on = false;
    if (on == down_) return;
    if (down_ && !allowAllUp_) return;
    down_ = on;
    if (on) {
        state_ = ButtonState::Hot;
        update();
        announceToGroup();
    } else {
        state_ = ButtonState::Up;
        update();
    }
}

void ImageButton::setCaption(const QString& text) {
    if (text == caption_) return;
    caption_ = text;
    updateAccelerator();
    update();
}

void ImageButton::setGlyph(const QImage& strip) {
    glyph_.setGlyph(strip);
    if (strip.height() > 0 && strip.width() % strip.height() == 0) {
        const int n = strip.width() / strip.height();
        glyph_.setNumGlyphs(n <= kButtonStateCount ? n : 1);
    }
    update();
}

void ImageButton::setNumGlyphs(int n) { glyph_.setNumGlyphs(n); }

void ImageButton::setGlyphLayout(GlyphLayout layout) {
    if (layout == layout_) return;
    layout_ = layout;
    update();
}

void ImageButton::setMargin(int margin) {
    if (margin == margin_ || margin < -1) return;
    margin_ = margin;
    update();
}

void ImageButton::setSpacing(int spacing) {
    if (spacing == spacing_) return;
    spacing_ = spacing;
    update();
}

// ---- groups ----------------------------------------------------------------------------------

void ImageButton::announceToGroup() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    for (ImageButton* other : parent->findChildren<ImageButton*>(Qt::FindDirectChildrenOnly))
        other->groupButtonPressed(groupIndex_, this);
}

void ImageButton::groupButtonPressed(int group, ImageButton* sender) {
    if (sender == this || group == 0 || group != groupIndex_) return;
    if (sender->down() && down_) {
        down_ = false;
        state_ = ButtonState::Up;
        update();
    }
    allowAllUp_ = sender->allowAllUp();
}

// ---- state and painting ----------------------------------------------------------------------

ButtonState ImageButton::paintedState() const {
    if (!isEnabled()) return ButtonState::Disabled;
    // A button held down in its group keeps its down look while the mouse is elsewhere.
    if (down_ && state_ != ButtonState::Pressed) return ButtonState::Hot;
    if (!mouseInControl_) return ButtonState::Up;
    return state_ == ButtonState::Pressed ? ButtonState::Pressed : ButtonState::Hot;
}

void ImageButton::layoutParts(QRect* glyphRect, QRect* textRect) const {
    const QSize client = size();
    const QSize glyph = glyph_.frameSize();
    const QSize text = caption_.isEmpty()
                           ? QSize(0, 0)
                           : fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, caption_);
    const bool horizontal = layout_ == GlyphLayout::Left || layout_ == GlyphLayout::Right;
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
    if (text.isEmpty() || glyph.isEmpty()) spacing = 0;
    if (margin == -1) {
        if (spacing == -1) {
            margin = (clientLen - (glyphLen + textLen)) / 3;
            spacing = margin;
        } else {
            margin = (clientLen - (glyphLen + spacing + textLen) + 1) / 2;
        }
    } else if (spacing == -1) {
        spacing = (clientLen - (margin + glyphLen) - textLen) / 2;
    }

    int glyphAt = 0;
    int textAt = 0;
    switch (layout_) {
    case GlyphLayout::Left:
    case GlyphLayout::Top:
        glyphAt = margin;
        textAt = glyphAt + glyphLen + spacing;
        break;
    case GlyphLayout::Right:
    case GlyphLayout::Bottom:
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

QRect ImageButton::glyphRect() const {
    QRect g, t;
    layoutParts(&g, &t);
    return g;
}

QRect ImageButton::captionRect() const {
    QRect g, t;
    layoutParts(&g, &t);
    return t;
}

void ImageButton::paintEvent(QPaintEvent*) {
    QRect glyphArea, textArea;
    layoutParts(&glyphArea, &textArea);
    QPainter p(this);
    if (const QPixmap* frame = glyph_.frame(paintedState())) p.drawPixmap(glyphArea.topLeft(), *frame);
    if (hasFocus()) {
        // Reached by Tab: a dotted frame inside the key's face.
        p.setPen(QPen(QColor(236, 234, 255), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(3, 3, -4, -6));
    }
    if (caption_.isEmpty()) return;
    p.setFont(font());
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

bool ImageButton::controlUnderCursorIsThis(QPoint local) const {
    if (!rect().contains(local)) return false;
    if (isWindow()) return true;
    QWidget* top = window();
    return top->childAt(mapTo(top, local)) == this;
}

bool ImageButton::pixelIsDrawn(QPoint local) const {
    const QImage& strip = glyph_.glyph();
    if (local.x() < 0 || local.y() < 0 || local.x() >= strip.width() || local.y() >= strip.height()) return false;
    return strip.pixel(local) != strip.pixel(0, strip.height() - 1);
}

void ImageButton::updateHover(QPoint local) {
    const bool over = pixelIsDrawn(local) && controlUnderCursorIsThis(local);
    if (over == mouseInControl_) return;
    mouseInControl_ = over;
    update();
}

bool ImageButton::insideForRelease(QPoint local) const {
    // The bottom row counts as inside (y up to and including the height).
    return local.x() >= 0 && local.x() < width() && local.y() >= 0 && local.y() <= height();
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        if (!down_) {
            state_ = ButtonState::Pressed;
            update();
        }
        dragging_ = true;
    }
    emit mousePressed(event);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint local = event->position().toPoint();
    if (dragging_) {
        // Stored without repainting: the hover change below repaints.
        if (insideForRelease(local))
            state_ = down_ ? ButtonState::Hot : ButtonState::Pressed;
        else
            state_ = down_ ? ButtonState::Hot : ButtonState::Up;
    }
    updateHover(local);
    emit mouseMoved(event);
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        const QPoint local = event->position().toPoint();
        const bool inside = insideForRelease(local);
        if (groupIndex_ == 0) {
            state_ = ButtonState::Up;
            mouseInControl_ = false;
            if (inside) update();
        } else if (inside) {
            setDown(!down_);
            if (down_) update();
        } else {
            // Hot when held down; a release outside never leaves the pressed state behind.
            state_ = down_ ? ButtonState::Hot : ButtonState::Up;
            update();
        }
        if (inside) {
            const QPointer<ImageButton> alive(this);
            click();
            if (!alive) return;  // the click handler may delete its button
        }
        refreshHoverAt(local);  // the cursor is where the button was released
    }
    emit mouseReleased(event);
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    if (down_) emit doubleClicked();
}

void ImageButton::leaveEvent(QEvent* event) {
    if (mouseInControl_ && isEnabled() && !dragging_) {
        mouseInControl_ = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void ImageButton::refreshHoverAt(QPoint local) {
    // The hover look comes back with the next mouse move, not before.
    if (!isEnabled()) return;
    const bool overThis = controlUnderCursorIsThis(local);
    mouseInControl_ = false;
    if (!overThis) update();
}

void ImageButton::click() { emit clicked(); }

void ImageButton::press() {
    if (!isEnabled()) return;
    if (groupIndex_ != 0) setDown(!down_);
    click();
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (!event->isAutoRepeat() && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        press();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- reactions -------------------------------------------------------------------------------

void ImageButton::updateAccelerator() {
    if (shortcutId_ != 0) releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (!key.isEmpty()) shortcutId_ = grabShortcut(key);
}

void ImageButton::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
        glyph_.frame(isEnabled() ? ButtonState::Up : ButtonState::Disabled);
        // Asking for the cursor waits on the display: only a shown key that opened needs it
        // (a hidden one has no hover look either way, a disabled one keeps its state).
        if (isEnabled() && isVisible()) refreshHoverAt(mapFromGlobal(QCursor::pos()));
        else if (isEnabled()) mouseInControl_ = false;
        update();
        break;
    case QEvent::FontChange:
        update();
        break;
    case QEvent::PaletteChange:
        glyph_.setPalette(palette());
        glyph_.frame(paintedState());
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

bool ImageButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->shortcutId() == shortcutId_ && shortcutId_ != 0) {
            if (!isEnabled()) return false;
            click();
            return true;
        }
    }
    return QWidget::event(event);
}

}  // namespace quillmar::skin
