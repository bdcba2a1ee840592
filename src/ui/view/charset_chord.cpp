/*
 * Emits pressed() when Shift and Ctrl have been held together in the window and one is let go with
 * no other key pressed in between.
 */
#include "ui/view/charset_chord.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quillmar::ui {

CharsetChord::CharsetChord(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

bool CharsetChord::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) return false;
    const bool shift = key->key() == Qt::Key_Shift, control = key->key() == Qt::Key_Control;
    if (type == QEvent::KeyPress) {
        // Whichever of the two comes second arms the chord; a press of another key, as in
        // Shift+Ctrl+S, sets this back to false.
        armed_ = (shift && (key->modifiers() & Qt::ControlModifier)) || (control && (key->modifiers() & Qt::ShiftModifier));
    } else if ((shift || control) && armed_) {
        armed_ = false;
        emit pressed();
    }
    return false;
}

}  // namespace quillmar::ui
