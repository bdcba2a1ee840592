// The main window for a large collection: its size, the path field and places, the keyboard,
// playing and viewing a directory row, dragging rows into the playlist and extracting files.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPointer>
#include <QResizeEvent>
#include <QShortcut>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include "core/archive/archive_path.h"
#include "core/cbm/directory_columns.h"
#include "core/cbm/extract.h"
#include "core/cbm/petscii_text.h"
#include "core/common/file_io.h"
#include "core/playlist/dropped_file.h"
#include "core/playlist/playlist_editing.h"
#include "core/sources/source_kind.h"
#include "ui/main/explorer_tree.h"
#include "ui/main/filename_edit.h"
#include "settings/settings.h"
#include "ui/main/main_window.h"
#include "ui/main/messages.h"
#include "ui/main/name_icon_provider.h"
#include "ui/main/path_bar.h"
#include "ui/main/picture_viewer.h"
#include "ui/main/playlist_view.h"
#include "ui/main/runner_host.h"
#include "ui/skin/image_button.h"
#include "ui/skin/skin_caption.h"
#include "ui/skin/skinned_window.h"
#include "ui/view/directory_view.h"

#include <QComboBox>
#include <QLineEdit>

namespace quillmar::ui {
using namespace quillmar::settings;
namespace {

namespace pl = quillmar::playlist;
using skin::Anchors;

// Shares of the window's growth, used as anchors below. The folder tree's right edge and the
// directory's left edge both move by kTree, and the upper panels' bottom and the playlist's top
// both move by kUpper, so neighbours keep their distance at every size.
constexpr double kTree = skin::kTreeWidthShare;
constexpr double kUpper = skin::kUpperHeightShare;
// Holding an arrow key down over a folder of disks lists only the one the cursor stops at.
constexpr int kTreeCursorRestMs = 150;

// The panel captions, drawn on the monitor's border in the user's language.
struct CaptionPlace {
    const char* name;
    const char* text;
    QPoint at;
};
// QT_TRANSLATE_NOOP only marks the texts for the catalog; buildBrowseControls translates them with
// tr(). The context given here has to be the one tr() uses for this class, or the look-up finds
// nothing and the English text stays.
constexpr CaptionPlace kCaptions[] = {
    {"foldersCaption", QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "FOLDERS"), {76, 160}},
    {"directoryCaption", QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "DIRECTORY"), {372, 160}},
    {"emulatorCaption", QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "EMULATOR"), {692, 160}},
    {"playlistCaption", QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "PLAYLIST"), {74, 576}},
};

// How each control follows the window's size, by its panel; the others are in the settings
// panel, which keeps to the right edge.
struct NamedAnchors {
    const char* name;
    Anchors anchors;
};
// Each row reads left, right, top, bottom: the share of the added width or height by which that
// edge moves. With 200 pixels more width, exitArea at {1, 1, ...} moves 200 to the right and keeps
// its width, while statusLine at {0, 1, ...} becomes 200 wider. The names must equal the controls'
// object names.
constexpr NamedAnchors kAnchors[] = {
    {"foldersCaption", {0, 0, 0, 0}},
    {"pathField", {0, kTree, 0, 0}},
    {"places", {0, kTree, 0, 0}},
    {"explorer", {0, kTree, 0, kUpper}},
    {"directoryCaption", {kTree, kTree, 0, 0}},
    {"LibrarySearchField", {kTree, 1, 0, 0}},
    {"directory", {kTree, 1, 0, kUpper}},
    {"LibrarySearchResults", {kTree, 1, 0, kUpper}},
    {"playlist", {0, 1, kUpper, 1}},
    {"playlistCaption", {0, 0, 1, 1}},
    {"statusLine", {0, 1, 1, 1}},
    {"reportKey", {0, 0, 1, 1}},
    {"thumbnailKey", {0, 0, 1, 1}},
    {"bannerTrack", {0, 1, 1, 1}},
    {"exitArea", {1, 1, 1, 1}},
    {"titleArea", {0.5, 0.5, 0, 0}},
};
// The default for a control that kAnchors does not name: both side edges move by the whole added
// width and the top and bottom stay, so a new control outside this panel needs a row of its own
// above.
constexpr Anchors kSettingsPanel{1, 1, 0, 0};

// Goes through Qt's file name encoding, so the standard library gets the same bytes that QFile
// would use for the name.
std::filesystem::path pathOf(const QString& file) { return std::filesystem::path(QFile::encodeName(file).toStdString()); }

}  // namespace

// Runs after the explorer, the buttons and the other controls are made, since it connects to them
// and takes their pointers. The order inside matters too: the recent folders are read before
// refreshPlaces shows them, and anchorControls comes last because it records the geometry of the
// children that exist by then.
void MainWindow::buildBrowseControls() {
    for (const CaptionPlace& c : kCaptions) {
        auto* caption = new skin::SkinCaption(tr(c.text), this);
        caption->setObjectName(c.name);
        caption->move(c.at);
    }
    // The field on the folders' caption strip, as the library's is on the directory's.
    pathField_ = new PathField(this);
    pathField_->setGeometry(136, 157, 227, 15);
    pathField_->setPlaceholderText(tr("Folder or disk image (Ctrl+L)"));
    pathField_->setToolTip(tr("Type or paste a folder or a disk image and press Enter (Ctrl+L)"));
    connect(pathField_, &PathField::pathEntered, this, &MainWindow::openTypedPath);
    places_ = new PlacesBar(this);
    places_->setGeometry(74, 174, 289, 18);
    connect(places_, &PlacesBar::placeChosen, this, &MainWindow::openTypedPath);
    recentFolders_ = readRecentFolders();

    treeCursorTimer_ = new QTimer(this);
    treeCursorTimer_->setSingleShot(true);
    treeCursorTimer_->setInterval(kTreeCursorRestMs);
    // Starting a running timer begins its interval again, so the selection opens once the cursor
    // has rested. Moves at 0, 100 and 200 ms open one entry, at about 350 ms.
    connect(explorer_, &ExplorerTree::cursorMoved, treeCursorTimer_, qOverload<>(&QTimer::start));
    connect(treeCursorTimer_, &QTimer::timeout, this, &MainWindow::openExplorerSelection);

    installShortcuts();
    refreshPlaces();
    anchorControls();
}

void MainWindow::installShortcuts() {
    // Makes one shortcut per key, owned by the window, each with its own copy of the action. With
    // the default shortcut context they work wherever the focus is inside this window.
    const auto onKeys = [this](std::initializer_list<QKeySequence> keys, std::function<void()> action) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, this, action);
        }
    };
    // Captures the button's pointer when the shortcut is installed, so the button must exist by
    // then and live as long as the window. Going through click() gives the key the same effect as
    // the mouse, and the button's enabled state decides for both.
    const auto press = [](skin::ImageButton* button) {
        return [button] {
            if (button->isEnabled()) button->click();
        };
    };
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_L)}, [this] {
        pathField_->setFocus(Qt::ShortcutFocusReason);
        pathField_->selectAll();
    });
    onKeys({QKeySequence(Qt::Key_Insert)}, press(addButton_));
    onKeys({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_R)}, press(runButton_));
    onKeys({QKeySequence(Qt::Key_Escape)}, press(stopButton_));  // STOP is open only while playing
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_O)}, press(loadButton_));
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_S)}, press(saveButton_));
}

// Built anew after the places change or the window is resized, because the place buttons are
// replaced by setPlaces and hidden or shown by fitPlaces.
void MainWindow::chainTabOrder() {
    // Top to bottom, left to right, panel by panel.
    std::vector<QWidget*> chain{pathField_};
    // isHidden tells only whether the button itself was hidden. isVisible would be false for all
    // of them until the window is shown, and the first chain would then miss the places.
    for (QToolButton* place : places_->findChildren<QToolButton*>()) {
        if (!place->isHidden()) chain.push_back(place);
    }
    chain.push_back(explorer_);
    // Looked up by name and left out when absent; the chain then leads from the tree straight to
    // the directory.
    if (auto* search = findChild<QLineEdit*>("LibrarySearchField")) chain.push_back(search);
    chain.push_back(directory_);
    for (QWidget* part : emulatorPath_->findChildren<QWidget*>()) chain.push_back(part);
    for (QWidget* control : std::initializer_list<QWidget*>{
             emulatorOptions_, keyBox_, keyInterval_, playTime_, addButton_, removeButton_, editButton_, loadButton_,
             runButton_, saveButton_, previousButton_, nextButton_, stopButton_, shuffleButton_, repeatButton_,
             playlist_}) {
        chain.push_back(control);
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
}

// Records where each direct child stands as its place in the unstretched window. resizeEvent
// measures growth from kWidth by kHeight, so this must run while the controls are still at their
// design positions; recorded later, growth already applied would be counted twice.
void MainWindow::anchorControls() {
    anchored_.clear();
    for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The skin is not anchored here, and a child that is a window of its own, such as a
        // dialog, has a position on the screen and not in this window.
        if (control == skin_ || control->isWindow()) continue;
        Anchors anchors = kSettingsPanel;
        for (const NamedAnchors& named : kAnchors) {
            if (control->objectName() == QLatin1String(named.name)) anchors = named.anchors;
        }
        anchored_.push_back({control, control->geometry(), anchors});
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Growth is counted from the design size and applied to the recorded places, not to the
    // current ones, so repeated resizing adds up no rounding errors and shrinking leads back to
    // the start. A window below the design size counts as no growth.
    const QSize grown = (size() - QSize(kWidth, kHeight)).expandedTo(QSize(0, 0));
    for (const Anchored& a : anchored_) a.control->setGeometry(skin::anchoredRect(a.place, a.anchors, grown));
    // A resize can arrive before buildBrowseControls has made the places. Afterwards a new width
    // may change which recent folders fit, and the tab order has to follow.
    if (places_) chainTabOrder();
}

void MainWindow::refreshPlaces() {
    places_->setPlaces(homePath(), demosFolder(), recentFolders_);
    chainTabOrder();
}

void MainWindow::rememberFolder(const QString& folder) {
    const QStringList recent = withRecentFolder(recentFolders_, folder, PlacesBar::kRecentKept);
    // Using the latest folder again leaves the list as it is, which saves writing the settings and
    // rebuilding the buttons.
    if (recent == recentFolders_) return;
    recentFolders_ = recent;
    writeRecentFolders(recentFolders_);
    refreshPlaces();
}

// Serves the path field, the place buttons and dropped files. The field has already passed its
// text through typedPath, the other two have not, so it is applied here for all. A folder is shown
// in the tree; a file is also opened, once it is known to exist and to be of a listed kind.
void MainWindow::openTypedPath(const QString& typed) {
    const QString path = typedPath(typed);
    if (path.isEmpty()) return;
    // An archive's member is listed from its archive, which the tree shows.
    const auto inArchive = archive::parseArchivePath(QFile::encodeName(path).toStdString());
    // For ARCHIVE//MEMBER the checks on disk and the tree use the archive, since the member is no
    // file of its own. The kind is still judged by the name in the full path, and openPath gets
    // the full path too.
    const QString onDisk = inArchive ? QFile::decodeName(QByteArray::fromStdString(inArchive->archive)) : path;
    const QFileInfo info(onDisk);
    if (info.isDir()) {
        const QString folder = info.absoluteFilePath();
        explorer_->browseTo(folder);
        explorer_->expand(explorer_->indexOfPath(folder));
        currentFolder_ = QDir(folder).path() + (folder.endsWith('/') ? "" : "/");
        pathField_->setText(folder);
        return;
    }
    if (!info.isFile()) {
        statusLine_->showMessage(tr("NO SUCH FILE OR FOLDER"));
        return;
    }
    if (sources::sourceKindOfName(pl::fileNamePart(QFile::encodeName(path).toStdString())) == sources::SourceKind::none) {
        statusLine_->showMessage(tr("NOT A DISK IMAGE"));
        return;
    }
    explorer_->browseTo(info.absoluteFilePath());
    openPath(inArchive ? path : info.absoluteFilePath());
}

PictureViewer* MainWindow::pictureViewer() {
    // Made at the first use and kept. Closing the viewer does not delete it, so the pointer stays
    // good until the window destroys its child.
    if (!viewer_) viewer_ = new PictureViewer(this);
    return viewer_;
}

// With thumbnails shown, a row is viewed whatever it holds. In the other styles a row that can go
// into the playlist is played, and the rest are viewed.
void MainWindow::activateDirectoryRow(int row) {
    const cbm::DirectoryEntry* entry = directory_->entryAt(row);
    if (!entry) return;
    if (viewStyle_ == ViewStyle::Thumbnails || !pl::qualifiesForPlaylist(*entry)) viewDirectoryRow(row);
    else playDirectoryRow(row);
}

void MainWindow::viewDirectoryRow(int row) {
    if (!sources::yieldsDiskImage(directory_->sourceKind()) || !directory_->entryAt(row)) {
        statusLine_->showMessage(tr("ONLY FILES ON DISKS CAN BE VIEWED"));
        return;
    }
    std::vector<cbm::DirectoryEntry> entries;
    // Copies all rows in their shown order, so an entry's index in the vector equals its row and
    // the viewer can step to the neighbours without asking the directory again.
    for (int r = 0; r < directory_->rowCount(); ++r) entries.push_back(*directory_->entryAt(r));
    pictureViewer()->open(directory_->image(), std::move(entries), row);
}

// Builds a playlist of one entry as a drop would, so the program is checked the same way. front()
// relies on programEntries returning true only when it has added an entry.
void MainWindow::playDirectoryRow(int row) {
    pl::Playlist one;
    if (!programEntries({row}, one)) return;
    if (emulatorPath_->text().isEmpty()) {
        statusLine_->showReason(StatusReason::NoEmulator);
        return;
    }
    runner_->playOne(one.front(), emulatorPath_->text(), emulatorOptions_->text());
}

// A drag carries directory slots, not rows, so they are looked up among the rows now shown. The
// rows are walked from the top, so the programs enter the playlist in the directory's order
// whatever the order of fileSlots, and a slot no longer listed is passed over.
void MainWindow::dropPrograms(const QList<int>& fileSlots, QPoint point) {
    std::vector<int> rows;
    for (int r = 0; r < directory_->rowCount(); ++r) {
        const cbm::DirectoryEntry* entry = directory_->entryAt(r);
        if (entry && fileSlots.contains(entry->slot)) rows.push_back(r);
    }
    pl::Playlist entries;
    if (!programEntries(rows, entries)) return;
    const QModelIndex target = playlist_->indexAt(point);
    // A drop below the last entry hits no index and gives -1, which adds at the end.
    playlist_->playlist()->insertEntries(target.isValid() ? target.row() : -1, entries);
}

QFileDialog* MainWindow::extractDialog() {
    if (extractDialog_) return extractDialog_;
    extractDialog_ = new QFileDialog(this, tr("Extract to Folder"));
    extractDialog_->setObjectName("extractDialog");
    extractDialog_->setFileMode(QFileDialog::Directory);
    extractDialog_->setOption(QFileDialog::ShowDirsOnly);
    useNameOnlyIcons(extractDialog_);
    return extractDialog_;
}

void MainWindow::takeDroppedFiles(QStringList files, bool onPlaylist, int row) {
    while (!files.isEmpty()) {
        const QString file = files.takeFirst();
        if (!file.endsWith(QLatin1String(".ply"), Qt::CaseInsensitive)) {
            if (onPlaylist) row = addDroppedFile(file, row);
            else openTypedPath(file);
            continue;
        }
        // As LOAD: not while a list plays.
        if (!loadButton_->isEnabled()) continue;
        if (playlistChanged()) {
            // The question is answered later, so the remaining files travel in the callback, which
            // carries on from there. The loop has to end here, or the same files would be taken
            // twice.
            askToSave("loadQuestion", tr("Save the changed playlist before loading another?"),
                      [this, file, files, onPlaylist] {
                          loadPlaylist(file);
                          takeDroppedFiles(files, onPlaylist, -1);
                      });
            return;
        }
        loadPlaylist(file);
        row = -1;  // what follows goes after the loaded list
    }
}

// Returns the row for the next file. A file that adds nothing leaves it as it was, and -1 stays
// -1. With three files dropped at row 2 and the second unreadable, the first goes to 2, the third
// to 3, and 4 is returned.
int MainWindow::addDroppedFile(const QString& file, int row) {
    const std::string path = QFile::encodeName(file).toStdString();
    if (sources::sourceKindOfName(pl::fileNamePart(path)) == sources::SourceKind::none) {
        statusLine_->showMessage(tr("NOT A DISK IMAGE"));
        return row;
    }
    const std::optional<pl::EntrySettings> settings = entrySettings();
    if (!settings) return row;
    const pl::DroppedFile dropped = pl::firstProgramEntry(pathOf(demosFolder()), path, *settings);
    if (dropped.outcome == pl::DropOutcome::unreadable) {
        statusLine_->showReason(StatusReason::UnreadableImage, failureMessage(*dropped.failure));
        return row;
    }
    if (dropped.outcome == pl::DropOutcome::noProgram) {
        statusLine_->showReason(StatusReason::NotAProgram);
        return row;
    }
    playlist_->playlist()->insertEntries(row, {dropped.entry});
    return row < 0 ? row : row + 1;
}

void MainWindow::chooseExtractFolder() {
    QFileDialog* dialog = extractDialog();
    if (!currentFolder_.isEmpty()) dialog->setDirectory(currentFolder_);
    if (runDialog(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    extractSelectedFiles(dialog->selectedFiles().first());
}

// Collects the selection on the GUI thread and writes on a pool thread. The signal
// extractionFinished follows with the number of files written, at once with 0 when there is
// nothing to extract.
void MainWindow::extractSelectedFiles(const QString& folder) {
    std::vector<cbm::DirectoryEntry> files;
    for (const int row : directory_->selectedRows()) {
        if (const cbm::DirectoryEntry* entry = directory_->entryAt(row)) files.push_back(*entry);
    }
    if (!sources::yieldsDiskImage(directory_->sourceKind()) || files.empty()) {
        statusLine_->showMessage(tr("SELECT FILES ON A DISK FIRST"));
        emit extractionFinished(0);
        return;
    }
    // Written as `extract --all` writes them: each through a new file renamed over its name,
    // so a link planted under a name is replaced, never written through.
    QPointer<MainWindow> self(this);
    // The worker holds its own copies of the entries and shares the image, so another disk may be
    // opened meanwhile. It carries self along but does not look at it, since the window may be
    // destroyed at any moment on the GUI thread.
    QThreadPool::globalInstance()->start([self, image = directory_->image(), files, dir = pathOf(folder)] {
        int written = 0;
        std::string error;
        std::error_code ec;
        // The form with an error code does not throw; a folder that is missing or cannot be
        // examined gives false, and the loop below then does not start.
        if (!std::filesystem::is_directory(dir, ec)) error = dir.string() + ": not a folder";
        // Files that share blocks stop where `extract --all` stops.
        const std::uint64_t cap = cbm::extractionCap(*image);
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < files.size() && error.empty(); ++i) {
            const cbm::DirectoryEntry& file = files[i];
            const std::vector<std::uint8_t> bytes = cbm::extractFile(*image, file);
            // Checked before writing, so the file that would pass the cap is not written. With a
            // cap of 1000 and 900 bytes done, a file of 200 stops the run, and the earlier files
            // stay on disk.
            if (total + bytes.size() > cap) {
                error = cbm::extractionCapReached(cbm::hostFileName(file), i, files.size(), cap);
                break;
            }
            total += bytes.size();
            const std::filesystem::path target = dir / cbm::hostFileName(file);
            const Result<Done> saved = writeFileAtomically(target, bytes, {.sync = false});
            if (saved) ++written;
            else error = failureText(saved.failure());
        }
        // Runs on the GUI thread, where widgets may be touched and self can be tested reliably.
        // After an error the message gives the reason, while the signal still carries the files
        // saved before it.
        QMetaObject::invokeMethod(qApp, [self, written, error] {
            if (!self) return;
            if (error.empty()) self->statusLine_->showMessage(tr("FILES SAVED: %1").arg(written));
            else self->statusLine_->showMessage(tr("NOT SAVED: %1").arg(QString::fromLocal8Bit(error)));
            emit self->extractionFinished(written);
        });
    });
}

}  // namespace quillmar::ui
