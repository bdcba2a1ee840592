/*
 * Turns mouse, keyboard and shortcut events into a stored state, a hover flag and a check mark,
 * from which paintedState() picks the frame to draw. A press starts a drag, moves adjust the
 * state, and the release settles the check before clicked() goes out. Buttons of one parent keep
 * their group in step by calling each other directly through announceToGroup() and groupChanged().
 * Layout is computed afresh for each paint or rectangle query, so the setters only store a value
 * and ask for a repaint.
 */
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
    frames_.setFrameCount(4);
    frames_.setPalette(palette());
    // Set last, so the set-up calls above cannot trigger a repaint through it.
    frames_.onChange = [this] { update(); };
}

// frames_ is destroyed after this body, so the callback is cleared first; it must not call
// update() on a widget that is being torn down.
ImageButton::~ImageButton() { frames_.onChange = nullptr; }

// ---- properties ------------------------------------------------------------------------------

void ImageButton::setAllowNoneChecked(bool on) {
    if (on == allowNoneChecked_) return;
    allowNoneChecked_ = on;
    // The other members copy this value in groupChanged().
    announceToGroup();
}

void ImageButton::setToggleGroup(int group) {
    if (group == toggleGroup_) return;
    toggleGroup_ = group;
    // Cleared directly because setChecked(false) refuses to uncheck while allowNoneChecked_ is
    // false.
    if (group == 0) checked_ = false;  // only a toggle button can be checked
    announceToGroup();
}

void ImageButton::setChecked(bool on) {
    if (toggleGroup_ == 0) on = false;
    if (on == checked_) return;
    // The checked button of a group cannot be unchecked from here unless none checked is allowed.
    // groupChanged() writes checked_ itself and so bypasses this rule when another button takes
    // over.
    if (checked_ && !allowNoneChecked_) return;
    checked_ = on;
    if (on) {
        state_ = ButtonState::Hot;
        update();
        // checked_ must already be set here, because the others read it back through isChecked()
        // to decide whether to give up their own check.
        announceToGroup();
    } else {
        state_ = ButtonState::Up;
        update();
    }
}

void ImageButton::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateAccelerator();
    update();
}

void ImageButton::setStrip(const QImage& strip) {
    frames_.setStrip(strip);
    // The height test also prevents a division by zero for a null image. An 84 × 28 strip gives 3
    // frames; 280 × 28 gives 10, more than the states, and so counts as 1.
    if (strip.height() > 0 && strip.width() % strip.height() == 0) {
        const int n = strip.width() / strip.height();
        frames_.setFrameCount(n <= kButtonStateCount ? n : 1);
    }
    update();
}

void ImageButton::setFrameCount(int n) { frames_.setFrameCount(n); }

void ImageButton::setPictureSide(PictureSide side) {
    if (side == side_) return;
    side_ = side;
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
    // The search returns this button too; groupChanged() filters it out by comparing the sender.
    for (ImageButton* other : parent->findChildren<ImageButton*>(Qt::FindDirectChildrenOnly))
        other->groupChanged(toggleGroup_, this);
}

void ImageButton::groupChanged(int group, ImageButton* sender) {
    if (sender == this || group == 0 || group != toggleGroup_) return;
    if (sender->isChecked() && checked_) {
        checked_ = false;
        state_ = ButtonState::Up;
        update();
    }
    // Copied without announcing it again, which keeps the members from calling each other without
    // end.
    allowNoneChecked_ = sender->allowNoneChecked();
}

// ---- state and painting ----------------------------------------------------------------------

ButtonState ImageButton::paintedState() const {
    if (!isEnabled()) return ButtonState::Disabled;
    // A checked button keeps its checked look while the mouse is elsewhere.
    if (checked_ && state_ != ButtonState::Pressed) return ButtonState::Hot;
    // A pressed button shows as up while the mouse is off its picture, although state_ may still
    // be Pressed.
    if (!hovered_) return ButtonState::Up;
    return state_ == ButtonState::Pressed ? ButtonState::Pressed : ButtonState::Hot;
}

void ImageButton::layoutParts(QRect* pictureRect, QRect* textRect) const {
    const QSize client = size();
    const QSize picture = frames_.frameSize();
    const QSize text = text_.isEmpty()
                           ? QSize(0, 0)
                           : fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, text_);
    const bool horizontal = side_ == PictureSide::Left || side_ == PictureSide::Right;
    // Across the layout axis the picture stays at 0 and only the text is centred: 13 px text in a
    // 28 px high button starts at y = 8.
    QPoint picturePos(0, 0);
    QPoint textPos;
    if (horizontal)
        textPos.setY((client.height() - text.height() + 1) / 2);
    else
        textPos.setX((client.width() - text.width() + 1) / 2);

    // Along the layout axis.
    const int clientLen = horizontal ? client.width() : client.height();
    const int pictureLen = horizontal ? picture.width() : picture.height();
    const int textLen = horizontal ? text.width() : text.height();
    int margin = margin_;
    int spacing = spacing_;
    // With only one part to place, a gap would push it off centre.
    if (text.isEmpty() || picture.isEmpty()) spacing = 0;
    // A margin of -1 means centred. With 100 px of length, a 20 px picture, 30 px text and spacing
    // 4, the margin is (100 - 54 + 1) / 2 = 23, so the picture starts at 23 and the text at 47.
    if (margin == -1) {
        if (spacing == -1) {
            // With both at -1 the free length is split in three: the same sizes give 50 / 3 = 16
            // for margin and spacing alike.
            margin = (clientLen - (pictureLen + textLen)) / 3;
            spacing = margin;
        } else {
            margin = (clientLen - (pictureLen + spacing + textLen) + 1) / 2;
        }
    } else if (spacing == -1) {
        // With a fixed margin, the gap takes half of what remains: a margin of 10 leaves 40, so
        // the spacing is 20.
        spacing = (clientLen - (margin + pictureLen) - textLen) / 2;
    }

    int pictureAt = 0;
    int textAt = 0;
    switch (side_) {
    case PictureSide::Left:
    case PictureSide::Top:
        pictureAt = margin;
        textAt = pictureAt + pictureLen + spacing;
        break;
    case PictureSide::Right:
    case PictureSide::Bottom:
        // Measured from the far end, so the order is mirrored: with margin 23 and spacing 4 the
        // picture starts at 57 and the text at 23.
        pictureAt = clientLen - margin - pictureLen;
        textAt = pictureAt - spacing - textLen;
        break;
    }
    if (horizontal) {
        picturePos.setX(pictureAt);
        textPos.setX(textAt);
    } else {
        picturePos.setY(pictureAt);
        textPos.setY(textAt);
    }
    *pictureRect = QRect(picturePos, picture);
    *textRect = QRect(textPos, text);
}

QRect ImageButton::pictureRect() const {
    QRect g, t;
    layoutParts(&g, &t);
    return g;
}

QRect ImageButton::textRect() const {
    QRect g, t;
    layoutParts(&g, &t);
    return t;
}

void ImageButton::paintEvent(QPaintEvent*) {
    QRect pictureArea, textArea;
    layoutParts(&pictureArea, &textArea);
    QPainter p(this);
    // Without a frame nothing is drawn here, but the focus frame and text still follow.
    if (const QPixmap* frame = frames_.frame(paintedState())) p.drawPixmap(pictureArea.topLeft(), *frame);
    if (hasFocus()) {
        // Reached by Tab: a dotted frame inside the key's face.
        p.setPen(QPen(QColor(236, 234, 255), 1, Qt::DotLine));
        // On a 70 × 28 button this runs from x 3 to 66 and y 3 to 22, leaving 3 px free at the
        // left, right and top and 5 px at the bottom.
        p.drawRect(rect().adjusted(3, 3, -4, -6));
    }
    if (text_.isEmpty()) return;
    p.setFont(font());
    if (!isEnabled()) {
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
        p.setPen(palette().color(QPalette::Light));
        // The light copy, one pixel down and right, goes first so that the dark text lies over it
        // and looks engraved.
        p.drawText(textArea.translated(1, 1), flags, text_);
        p.setPen(palette().color(QPalette::Dark));
        p.drawText(textArea, flags, text_);
    } else {
        p.setPen(palette().color(foregroundRole()));
        p.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text_);
    }
}

// ---- mouse -----------------------------------------------------------------------------------

bool ImageButton::controlUnderCursorIsThis(QPoint local) const {
    if (!rect().contains(local)) return false;
    // childAt() never returns the widget it is called on, so a button that is itself a window has
    // to be answered here.
    if (isWindow()) return true;
    QWidget* top = window();
    // Asking the whole window also finds a widget that covers the button at this point.
    return top->childAt(mapTo(top, local)) == this;
}

bool ImageButton::pixelIsDrawn(QPoint local) const {
    const QImage& strip = frames_.strip();
    if (local.x() < 0 || local.y() < 0 || local.x() >= strip.width() || local.y() >= strip.height()) return false;
    // The bottom left pixel of the strip defines the transparent colour. With no strip loaded, the
    // range test above has already returned false.
    return strip.pixel(local) != strip.pixel(0, strip.height() - 1);
}

void ImageButton::updateHover(QPoint local) {
    // The pixel test comes first, so the window is searched only for points on the picture.
    const bool over = pixelIsDrawn(local) && controlUnderCursorIsThis(local);
    if (over == hovered_) return;
    hovered_ = over;
    update();
}

bool ImageButton::insideForRelease(QPoint local) const {
    // The bottom row counts as inside (y up to and including the height).
    return local.x() >= 0 && local.x() < width() && local.y() >= 0 && local.y() <= height();
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        // A checked button keeps its state during the press; only the drag is recorded.
        if (!checked_) {
            state_ = ButtonState::Pressed;
            update();
        }
        dragging_ = true;
    }
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint local = event->position().toPoint();
    if (dragging_) {
        // Stored without repainting: the hover change below repaints.
        if (insideForRelease(local))
            state_ = checked_ ? ButtonState::Hot : ButtonState::Pressed;
        else
            state_ = checked_ ? ButtonState::Hot : ButtonState::Up;
    }
    updateHover(local);
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        // Ended before click(), so a handler already finds the press finished.
        dragging_ = false;
        const QPoint local = event->position().toPoint();
        const bool inside = insideForRelease(local);
        if (toggleGroup_ == 0) {
            state_ = ButtonState::Up;
            hovered_ = false;
            if (inside) update();
        } else if (inside) {
            // May be refused when this is the checked button and the group must keep one; the
            // button then stays checked and still reports a click.
            setChecked(!checked_);
            if (checked_) update();
        } else {
            // Hot when checked; a release outside never leaves the pressed state behind.
            state_ = checked_ ? ButtonState::Hot : ButtonState::Up;
            update();
        }
        if (inside) {
            const QPointer<ImageButton> alive(this);
            click();
            if (!alive) return;  // the click handler may delete its button
        }
        refreshHoverAt(local);  // the cursor is where the button was released
    }
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this event in place of the second press, so it is passed on to start a drag;
    // otherwise the second release would be ignored.
    mousePressEvent(event);
    // The check changes only on release, so this tests the result of the first click. If that
    // click unchecked the button, no double click is reported.
    if (checked_) emit doubleClicked();
}

void ImageButton::leaveEvent(QEvent* event) {
    // During a drag the moves still arrive, and updateHover() keeps the flag current.
    if (hovered_ && isEnabled() && !dragging_) {
        hovered_ = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void ImageButton::refreshHoverAt(QPoint local) {
    // The hover look comes back with the next mouse move, not before.
    if (!isEnabled()) return;
    const bool overThis = controlUnderCursorIsThis(local);
    hovered_ = false;
    // Over the button no repaint is requested here; the next move over the picture sets the hover
    // flag again and repaints.
    if (!overThis) update();
}

void ImageButton::click() { emit clicked(); }

void ImageButton::press() {
    if (!isEnabled()) return;
    // Toggled before the signal, as on a mouse release, so handlers see the new check.
    if (toggleGroup_ != 0) setChecked(!checked_);
    click();
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // A held key clicks once; its repeats go on to QWidget with the other keys.
    if (!event->isAutoRepeat() && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        press();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- reactions -------------------------------------------------------------------------------

void ImageButton::updateAccelerator() {
    // The old shortcut is released first, so a changed text never leaves its former key active. An
    // id of 0 means none is held, as when the text has no mnemonic.
    if (shortcutId_ != 0) releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    const QKeySequence key = QKeySequence::mnemonic(text_);
    if (!key.isEmpty()) shortcutId_ = grabShortcut(key);
}

void ImageButton::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
        frames_.frame(isEnabled() ? ButtonState::Up : ButtonState::Disabled);
        // Asking for the cursor waits on the display: only a shown key that opened needs it
        // (a hidden one has no hover look either way, a disabled one keeps its state).
        if (isEnabled() && isVisible()) refreshHoverAt(mapFromGlobal(QCursor::pos()));
        else if (isEnabled()) hovered_ = false;
        update();
        break;
    case QEvent::FontChange:
        update();
        break;
    case QEvent::PaletteChange:
        // frames_ was given the palette in the constructor and needs the new one before a frame is
        // requested.
        frames_.setPalette(palette());
        frames_.frame(paintedState());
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
        // Other ids fall through to QWidget.
        if (shortcut->shortcutId() == shortcutId_ && shortcutId_ != 0) {
            if (!isEnabled()) return false;
            click();
            return true;
        }
    }
    return QWidget::event(event);
}

}  // namespace quillmar::skin
