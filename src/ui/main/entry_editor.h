// The entry editor: key, key interval and play time of one playlist entry, and its further
// disks with the time after which the next one goes in. Created hidden at
// start-up and reused, so its controls keep their last values between uses. A fixed dialog:
// no resizing, no minimise or maximise, so its short caption stays readable. The numbers
// are checked as they are typed: a field the runner would not take is marked, and OK says
// why in one line instead of closing.
#pragma once

#include <cstdint>
#include <memory>

#include <QDialog>

#include "core/playlist/playlist_editing.h"
#include "core/playlist/playlist_entry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace quillmar::ui {

class GuiMailbox;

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
    ~EntryEditor() override;

    // Shows the entry's key (when it is one of the list's names; otherwise the list keeps
    // its last choice), key interval and play time, and its further disks ticked; the other
    // disks of its set (diskSetCandidates, looked for on a worker) join the list unticked.
    void showEntry(const playlist::PlaylistEntry& entry);
    // The entry with the edited key (empty when no item is chosen), interval and play time,
    // the ticked disks in list order and the next-disk time.
    playlist::PlaylistEntry editedEntry(playlist::PlaylistEntry entry) const;
    // Whether the worker's answer for the entry shown has come.
    bool disksLooked() const { return disksLooked_; }

    // OK with a number the runner would not take keeps the dialog open and says why.
    void accept() override;

private:
    QComboBox* keyBox_;
    QLineEdit* keyInterval_;
    QLineEdit* playTime_;
    QListWidget* disks_;
    QLineEdit* nextDiskAfter_;
    QLabel* problem_;
    std::uint64_t shown_ = 0;  // counts showEntry calls, so a late answer is known
    bool disksLooked_ = false;
    std::unique_ptr<GuiMailbox> mailbox_;  // the disk set's answer; closed when the editor goes
};

}  // namespace quillmar::ui
