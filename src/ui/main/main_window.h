// The main window: explorer tree, directory view, settings, playlist buttons and playlist on
// one borderless skin, 924 x 768 at first and as small as it gets; larger (or maximised) the
// tree, the directory and the playlist grow and the keys keep their places by their panels.
//
// What is logic (the file format, Add's rule, the landing rule) lives in core/playlist, the
// runner's steering in RunnerHost, the edit buttons' table in edit_buttons.h; the slots here
// only move texts between the widgets and those functions.
// The widgets are the window's own; tests reach them by object name and drive them with
// input events, as a user would.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "core/playlist/playlist_editing.h"
#include "core/playlist/playlist_entry.h"
#include "ui/main/edit_buttons.h"
#include "ui/main/gui_mailbox.h"
#include "ui/main/status_line.h"
#include "ui/skin/stretch_plan.h"
#include "ui/view/view_style.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QPushButton;
class QTimer;

namespace quillmar::skin {
class ImageButton;
class SkinnedWindow;
}  // namespace quillmar::skin

namespace quillmar::ui {

class EntryEditor;
class ExplorerTree;
class PathField;
class PictureViewer;
class PlacesBar;
class FilenameEdit;
class PlaylistView;
class RunnerHost;
class DirectoryView;
class StatusLine;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 924;
    static constexpr int kHeight = 768;
    static constexpr const char* kCaption = "Quillmar (JX 09/03)";

    // `arguments` as the program got them: the first after the program name may name a
    // playlist to load at start-up.
    explicit MainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~MainWindow() override;

    const playlist::Playlist& playlist() const;
    // 1-based number of the entry playing or started last; 0 when idle (the runner's).
    int currentEntry() const;
    // The folder the explorer opens at next time.
    QString currentFolder() const { return currentFolder_; }
    QString emulatorPath() const;
    // What the status line says.
    QString statusText() const;
    // The directory's view style and choosing one, as the keys F1, F2, F3, F5, F7 and the
    // directory's right-click menu do; the choice is kept per user.
    ViewStyle viewStyle() const { return viewStyle_; }
    void setViewStyle(ViewStyle style);

    // Playlist file steps without a dialog; errors go to the error box. Load replaces the
    // list only when the file was read; save says whether the file was written.
    void loadPlaylist(const QString& file);
    bool savePlaylist(const QString& file);
    // Whether the list differs from what was last loaded or saved (at first: empty).
    bool playlistChanged() const;
    // The data folder's Demos: Add stores an image that lies there as "Demos/NAME" there.
    static QString demosFolder();
    // A disk image named on the command line: the tree at it and its directory listed, as a
    // click on it in the tree gives.
    void openDiskImage(const QString& path);
    // What Enter in the path field does: a folder is shown in the tree, a file the window
    // lists is listed; anything else is said on the status line.
    void openTypedPath(const QString& path);
    // The viewer of the directory's files; made on first use.
    PictureViewer* pictureViewer();
    // The file dialogs of Load, Save and Extract, each made when first opened and kept for
    // the next time: building one costs more than the rest of the window.
    QFileDialog* loadDialog();
    QFileDialog* saveDialog();
    QFileDialog* extractDialog();
    // The entry editor, made when first opened and kept: it keeps the key chosen last.
    EntryEditor* entryEditor();
    // Saves the selected files of the directory's disk into `folder` as `extract` names them;
    // the status line says how many, or why not. Runs on a worker; `done` follows.
    void extractSelectedFiles(const QString& folder);

signals:
    // extractSelectedFiles has finished: how many files were written.
    void extractionFinished(int written);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // The playlist runner with its timers, the emulator and the key presser.
    RunnerHost& runnerHost() { return *runner_; }

private slots:
    void openExplorerSelection();
    void explorerFocused();
    void directoryFocused();
    void directoryClicked();
    void directorySelectionChanged();
    void playlistFocused();
    void playlistClicked();
    void playlistSelectionChanged();
    void exitProgram();
    void addSelectedProgram();
    void removeSelectedEntry();
    void editSelectedEntry();
    void moveDroppedEntry(QPoint point);
    bool savePlaylistAs();
    void loadPlaylistFromFile();
    void run();
    void playFrom(const QModelIndex& entry);
    void showViewStyleMenu(QPoint at);

private:
    void readStartupState(const QStringList& arguments);
    void restoreOnFirstShow();
    void storeOnClose();
    void storeWindowPlace();
    void buildControls();
    void hookUpLibrarySearch();
    void hookUpCharacterSet();
    void switchButtons(EditButtonEvent event);
    void buildPlayerControls();
    // The player's switches as they stand now, for the next start.
    void takePlayOrder();
    void listDisk();
    // What a click on `path` in the tree does: its folder becomes the current one, and a disk
    // image is listed.
    void openPath(const QString& path);
    // What the runner reports, on the buttons, the banner, the playlist and the status line.
    void showRunner();
    // The pictures earlier shows kept for the list's entries, into their rows.
    void showKeptPictures();
    // Runs a modal dialog; no popup of it outlives it.
    int runDialog(QDialog* dialog);
    // Save, Discard or Cancel for a changed playlist, asked without a nested event loop
    // (the runner's timers may be armed); Save or Discard leave the program.
    void askToSaveBeforeLeaving();
    // The same question under `name`; Save (once saved) or Discard go on with `then`.
    void askToSave(const char* name, const QString& question, std::function<void()> then);

    // The path field, the places, the panel captions, PREVIOUS, the shortcuts and the Tab
    // order; then every control's anchors for other sizes.
    void buildBrowseControls();
    void installShortcuts();
    void chainTabOrder();
    void anchorControls();
    void refreshPlaces();
    // A folder a disk was opened in joins the places.
    void rememberFolder(const QString& folder);
    // The directory rows' programs as new entries with the window's key settings; false
    // (with the reason shown) when none qualifies or the image cannot be played.
    bool programEntries(const std::vector<int>& rows, playlist::Playlist& entries);
    // The key settings a new entry takes; nothing (the bad field marked, the reason shown)
    // when a field holds no number the runner takes.
    std::optional<playlist::EntrySettings> entrySettings();
    // A double-click or Enter on a directory row: a picture or any file that is no program
    // opens in the viewer, a program plays at once.
    void activateDirectoryRow(int row);
    void viewDirectoryRow(int row);
    void playDirectoryRow(int row);
    void dropPrograms(const QList<int>& fileSlots, QPoint point);
    // Files dropped from a file manager, taken one after the other: a playlist file is
    // loaded (after the question about a changed list), any other file is opened as the
    // path field opens it or, dropped on the playlist, adds its first program before `row`
    // (-1: at the end).
    void takeDroppedFiles(QStringList files, bool onPlaylist, int row);
    // Adds a dropped file's first program before `row`; where the next one goes.
    int addDroppedFile(const QString& file, int row);
    void chooseExtractFolder();

    skin::SkinnedWindow* skin_;
    ExplorerTree* explorer_;
    DirectoryView* directory_;
    FilenameEdit* emulatorPath_;
    QLineEdit* emulatorOptions_;  // extra emulator arguments, split like shell words
    QComboBox* keyBox_;
    QLineEdit* keyInterval_;
    QLineEdit* playTime_;
    skin::ImageButton* addButton_;
    skin::ImageButton* removeButton_;
    skin::ImageButton* editButton_;
    skin::ImageButton* loadButton_;
    skin::ImageButton* runButton_;
    skin::ImageButton* saveButton_;
    skin::ImageButton* previousButton_;
    skin::ImageButton* nextButton_;
    skin::ImageButton* stopButton_;
    skin::ImageButton* shuffleButton_;  // held down: on
    skin::ImageButton* repeatButton_;
    PlaylistView* playlist_;
    QWidget* bannerTrack_;
    QPushButton* banner_;
    QFileDialog* loadDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    EntryEditor* entryEditor_ = nullptr;
    StatusLine* statusLine_;
    PathField* pathField_ = nullptr;
    PlacesBar* places_ = nullptr;
    PictureViewer* viewer_ = nullptr;
    QFileDialog* extractDialog_ = nullptr;
    QTimer* treeCursorTimer_ = nullptr;  // lists the image under the tree's cursor once it rests
    QStringList recentFolders_;
    struct Anchored {
        QWidget* control;
        QRect place;  // at 924 x 768
        skin::Anchors anchors;
    };
    std::vector<Anchored> anchored_;

    QString currentFolder_;
    ViewStyle viewStyle_;
    QString startupPlaylist_;
    playlist::Playlist savedEntries_;  // as last loaded or saved
    std::unique_ptr<RunnerHost> runner_;
    QCheckBox* perEntryBox_;
    std::unique_ptr<GuiMailbox> mailbox_;  // answers of workers, dropped once the window goes
    QWidget* leaveQuestion_ = nullptr;  // while it is open
    bool leaving_ = false;              // the user chose to leave a changed list
    bool shown_ = false;
    bool stored_ = false;
};

}  // namespace quillmar::ui
