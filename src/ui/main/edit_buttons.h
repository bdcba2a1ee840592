// Which of the playlist's Add, Remove and Edit buttons the main window's focus, selection and
// click events switch. Each event switches some of them on or off and leaves the others as
// they are; Run, Load and Save follow the runner only.
#pragma once

namespace quillmar::ui {

enum class EditButtonEvent {
    TreeEnter,             // the explorer tree receives the focus
    ViewEnter,             // the directory view receives the focus
    PlaylistEnter,         // the playlist receives the focus
    ViewSelectItem,        // a directory row becomes selected or unselected
    PlaylistSelectItem,    // a playlist row becomes selected or unselected
    ViewClickNoSelection,  // a click in the directory view finds no selected row
    PlaylistClickNoSelection,
};

struct EditButtons {
    bool add = false;
    bool remove = false;
    bool edit = false;
    friend bool operator==(const EditButtons&, const EditButtons&) = default;
};

EditButtons applyButtonEvent(EditButtons buttons, EditButtonEvent event);

}  // namespace quillmar::ui
