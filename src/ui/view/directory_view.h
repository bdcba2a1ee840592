// DirectoryView: the directory of a Commodore disk image as a list view, one row per file
// with its name in C64 characters, type, start block, size and GEOS details; the disk's
// block availability map as a grid; or the listing as a C64 screen shows it. Above the rows
// stands the disk's header line, below them "BLOCKS FREE." and the switch between the C64's
// two character sets. An archive shows one of its images (a selector above the rows picks
// another); a tape or a program file shows its programs as rows.
//
// The listing, the block map, the icons, the sort order and the thumbnails come from the
// core (core/cbm, core/thumbnails); the models (DirectoryModel, BlockMapModel) make the
// texts, this widget only shows them. Thumbnails are built on worker threads and arrive
// one by one (ThumbnailLoader). The view shows no error itself: an unreadable image gives
// an empty listing and listingFailure() says why; a pass a decoder ends says why with
// thumbnailsStopped. Rows are dragged out of the view; only files from outside are dropped
// on it, and handed on by filesDropped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QStringList>
#include <QWidget>

#include "core/cbm/directory_entry.h"
#include "core/cbm/directory_screen.h"
#include "core/cbm/disk_image.h"
#include "core/cbm/sort_state.h"
#include "core/charset/charset.h"
#include "core/common/failure.h"
#include "core/sources/source_kind.h"
#include "ui/view/view_style.h"

class QComboBox;
class QItemSelection;
class QLabel;
class QListView;
class QStackedLayout;
class QToolButton;
class QTreeView;

namespace quillmar::sources {
struct Source;
}

namespace quillmar::ui {

class BlockMapModel;
class C64ScreenView;
class DirectoryModel;
class ThumbnailLoader;

class DirectoryView : public QWidget {
    Q_OBJECT
public:
    // Where the icon styles start their icons: in rows from the top, or in columns from the left.
    enum class Arrangement { Top, Left };

    explicit DirectoryView(QWidget* parent = nullptr);
    ~DirectoryView() override;

    // The file listed: a disk image, "ARCHIVE//MEMBER" for an archive's image, a tape or a
    // program file. Another archive image chosen in the selector becomes the path.
    const std::string& imagePath() const { return imagePath_; }
    void setImagePath(const std::string& path) { imagePath_ = path; }
    // What the last listing read; none when it could not be read.
    sources::SourceKind sourceKind() const { return sourceKind_; }
    // Why the last listing could not be read; none when it was.
    const std::optional<Failure>& listingFailure() const { return listingFailure_; }
    // An archive's disk images (empty for other files) and the one listed.
    const std::vector<std::string>& archiveImages() const { return archiveImages_; }
    int archiveImageIndex() const { return archiveImageIndex_; }
    // Lists an archive's image `index`, as the selector does.
    void showArchiveImage(int index);
    // Forgets an image path that names no existing file (after stored settings were applied).
    void forgetMissingImage();
    bool smallNames() const { return smallNames_; }
    void setSmallNames(bool small) { smallNames_ = small; }
    int thumbnailWidth() const { return thumbnailWidth_; }
    int thumbnailHeight() const { return thumbnailHeight_; }
    void setThumbnailSize(int width, int height);
    void setArrangement(Arrangement arrangement) { arrangement_ = arrangement; }

    // The disk image listed last (empty for tapes and program files), for extraction.
    std::shared_ptr<const cbm::DiskImage> image() const { return image_; }

    const std::string& diskName() const { return diskName_; }
    const std::string& diskId() const { return diskId_; }
    const std::string& geosDiskType() const { return geosDiskType_; }
    std::int32_t freeSectors() const { return freeSectors_; }
    ViewStyle viewStyle() const { return viewStyle_; }
    void setViewStyle(ViewStyle style);
    // The C64 character set names are shown in, in every style, as Shift+Commodore switches
    // it on a C64. GEOS names keep their ASCII in either.
    charset::CharacterSet characterSet() const { return characterSet_; }
    void setCharacterSet(charset::CharacterSet set);
    void switchCharacterSet();
    // The listing on a C64's screen, as the C64 screen style shows it and the header and
    // "BLOCKS FREE." lines come from.
    const cbm::DirectoryScreen& listingScreen() const { return screen_; }

    // Reloads rows, icons and header fields from the image at imagePath() (in the
    // BlockMap style: the map). Thumbnails, in that style, follow by thumbnailReady.
    void listDirectory();
    // Replaces rows and columns by the block availability map of the image.
    void showBlockMap();
    // A column click: sorts by the column, flipping the direction on every click; ignored
    // while the map is shown.
    void sortByColumn(int column);

    // What the view shows: rows, the raw C64 bytes of a cell (column 0 the name), columns.
    int rowCount() const;
    std::string cellText(int row, int column) const;
    QStringList columnCaptions() const;
    // The row's picture in the current style's list, -1 for none.
    int iconIndex(int row) const;

    int selectedCount() const;
    int selectedRow() const;  // -1 when none, else the first
    // Every selected row, in the order shown.
    std::vector<int> selectedRows() const;
    // The selected file, or nullptr (no selection, or the map is shown).
    const cbm::DirectoryEntry* selectedEntry() const;
    // The file shown in row, or nullptr (no such row, or the map is shown).
    const cbm::DirectoryEntry* entryAt(int row) const;
    void selectRow(int row);

    int sortColumn() const { return sort_.column; }
    int sortDirection() const { return sort_.direction; }
    const std::vector<QImage>& largeIcons() const;
    // Empty while the map is shown: the map discards the small icons.
    const std::vector<QImage>& smallIcons() const;
    const std::vector<QImage>& thumbnails() const;

signals:
    void clicked();  // a click anywhere in the view
    void doubleClicked();
    // A double-click on a row, or Return or Enter with a row selected.
    void rowActivated(int row);
    void focusEntered();
    void rowSelectionChanged(int row, bool selected);
    void thumbnailReady(int row);
    void thumbnailsFinished();
    // The thumbnail of `row` failed, which ended the pass: the rows after it have none.
    void thumbnailsStopped(int row, const quillmar::Failure& why);
    void characterSetChanged(charset::CharacterSet set);
    // Local files dragged in from a file manager and dropped on the listing, in their order.
    void filesDropped(const QStringList& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showingMap() const;
    void showDirectoryColumns();
    void applyStyleToViews();
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void addThumbnail(int listIndex, const QImage& tile);
    // Reads imagePath_: the image (an empty one for tapes and programs), the archive's images.
    bool readSource(sources::Source& source);
    void showSelector();
    // The header and "BLOCKS FREE." lines and the screen style from a listing.
    void showListingScreen(const cbm::DirectoryListing& listing);
    void drawListingLines();
    void showListingLines();
    // Whether a disk, tape or program file was listed (its header shows).
    bool listingShown() const;

    std::string imagePath_;
    bool smallNames_ = false;
    int thumbnailWidth_ = 0, thumbnailHeight_ = 0;
    Arrangement arrangement_ = Arrangement::Top;
    std::shared_ptr<cbm::DiskImage> image_;
    sources::SourceKind sourceKind_ = sources::SourceKind::none;
    std::optional<Failure> listingFailure_;
    std::string archivePath_;
    std::vector<std::string> archiveImages_;
    int archiveImageIndex_ = 0;
    std::string diskName_, diskId_, geosDiskType_;
    std::int32_t freeSectors_ = 0;
    ViewStyle viewStyle_ = ViewStyle::Report;
    charset::CharacterSet characterSet_ = charset::CharacterSet::upperGraphics;
    cbm::DirectoryListing shownListing_;  // header, entries and map the screen was made of
    cbm::DirectoryScreen screen_;
    cbm::SortState sort_;
    bool gridLines_ = false;

    DirectoryModel* directory_;
    BlockMapModel* blockMap_;
    ThumbnailLoader* loader_;
    QComboBox* selector_;
    QStackedLayout* stack_;
    QTreeView* report_;
    QListView* icons_;
    C64ScreenView* c64Screen_;
    QLabel* header_;
    QLabel* blocksFree_;
    QToolButton* charsetSwitch_;
};

}  // namespace quillmar::ui
