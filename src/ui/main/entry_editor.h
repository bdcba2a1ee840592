// The entry editor: key, key interval and play time of one playlist entry. Created hidden at
// start-up and reused, so its controls keep their last values between uses. A fixed dialog:
// no resizing, no minimise or maximise, so its short caption stays readable.
#pragma once

#include <QDialog>

#include "core/playlist/playlist_entry.h"

class QComboBox;
class QLineEdit;

namespace quillmar::ui {

// Fills a key list with the six key names, in list order.
void addKeyNames(QComboBox* list);

class EntryEditor : public QDialog {
    Q_OBJECT
public:
    explicit EntryEditor(QWidget* parent = nullptr);

    // Shows the entry's key (when it is one of the list's names; otherwise the list keeps
    // its last choice), key interval and play time.
    void showEntry(const playlist::PlaylistEntry& entry);
    // The entry with the edited key (empty when no item is chosen), interval and play time.
    playlist::PlaylistEntry editedEntry(playlist::PlaylistEntry entry) const;

private:
    QComboBox* keyBox_;
    QLineEdit* keyInterval_;
    QLineEdit* playTime_;
};

}  // namespace quillmar::ui
