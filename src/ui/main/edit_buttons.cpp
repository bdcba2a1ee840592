#include "core/playlist/button_enabling.h"

namespace quillmar::playlist {

EditButtons applyButtonEvent(EditButtons b, ButtonEvent event) {
    switch (event) {
        case ButtonEvent::TreeEnter:
        case ButtonEvent::ViewEnter: return {false, false, false};
        case ButtonEvent::PlaylistEnter: return {false, true, true};
        // A select event enables whether the row became selected or unselected; the click
        // that follows an unselect switches the buttons off again.
        case ButtonEvent::ViewSelectItem: b.add = true; return b;
        case ButtonEvent::PlaylistSelectItem: b.remove = b.edit = true; return b;
        case ButtonEvent::ViewClickNoSelection: b.add = false; return b;
        case ButtonEvent::PlaylistClickNoSelection: b.remove = b.edit = false; return b;
    }
    return b;
}

}  // namespace quillmar::playlist
