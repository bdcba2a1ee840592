#include "ui/main/edit_buttons.h"

namespace quillmar::ui {

EditButtons applyButtonEvent(EditButtons b, EditButtonEvent event) {
    switch (event) {
        case EditButtonEvent::TreeEnter:
        case EditButtonEvent::ViewEnter: return {false, false, false};
        case EditButtonEvent::PlaylistEnter: return {false, true, true};
        // A select event enables whether the row became selected or unselected; the click
        // that follows an unselect switches the buttons off again.
        case EditButtonEvent::ViewSelectItem: b.add = true; return b;
        case EditButtonEvent::PlaylistSelectItem: b.remove = b.edit = true; return b;
        case EditButtonEvent::ViewClickNoSelection: b.add = false; return b;
        case EditButtonEvent::PlaylistClickNoSelection: b.remove = b.edit = false; return b;
    }
    return b;
}

}  // namespace quillmar::ui
