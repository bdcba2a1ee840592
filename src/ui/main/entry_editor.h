// The entry editor: key, key interval and play time of one playlist entry. Created hidden at
// start-up and reused, so its controls keep their last values between uses. A fixed dialog:
// no resizing, no minimise or maximise, so its short caption stays readable. The numbers
// are checked as they are typed: a field the runner would not take is marked, and OK says
// why in one line instead of closing.
#pragma once

#include <QDialog>

#include "core/playlist/playlist_editing.h"
#include "core/playlist/playlist_entry.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace quillmar::ui {

// Fills a key list with the six key names, in list order.
void addKeyNames(QComboBox* list);

// The key, key interval and play time fields of the main window and the editor, checked as
// the runner takes them: each field that holds no number of seconds it needs is marked (its
// "invalid" property, a tinted background and a tip).
playlist::SettingsCheck markSettingsFields(QComboBox* key, QLineEdit* keyInterval, QLineEdit* playTime);
// Checks the fields again whenever one of them changes.
void checkSettingsFieldsAsTyped(QComboBox* key, QLineEdit* keyInterval, QLineEdit* playTime);

class EntryEditor : public QDialog {
    Q_OBJECT
public:
    explicit EntryEditor(QWidget* parent = nullptr);

    // Shows the entry's key (when it is one of the list's names; otherwise the list keeps
    // its last choice), key interval and play time.
    void showEntry(const playlist::PlaylistEntry& entry);
    // The entry with the edited key (empty when no item is chosen), interval and play time.
    playlist::PlaylistEntry editedEntry(playlist::PlaylistEntry entry) const;

    // OK with a number the runner would not take keeps the dialog open and says why.
    void accept() override;

private:
    QComboBox* keyBox_;
    QLineEdit* keyInterval_;
    QLineEdit* playTime_;
    QLabel* problem_;
};

}  // namespace quillmar::ui
