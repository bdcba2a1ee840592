// TCbmFileListView: the directory of a Commodore disk image as a list view, one row per file
// with its name in C64 characters, type, start block, size and GEOS details.
//
// The listing, the block map grid, the icons, the sort order and the thumbnails come from
// the core (core/cbm, core/thumbnails); this widget only shows them. Texts stay raw C64
// bytes and are drawn in the C64 directory font. The view never reports an error: an
// unreadable image gives an empty listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QStringList>
#include <QWidget>

#include "core/cbm/bam.h"
#include "core/cbm/directory.h"
#include "core/cbm/disk_image.h"
#include "core/pictures/definitions.h"

class QItemSelection;
class QListView;
class QStackedLayout;
class QStandardItemModel;
class QTreeView;

namespace quillmar::ui {

enum TViewStyleCbm { vscThumb, vscIcon, vscSmallIcon, vscList, vscReport, vscBam };

class TCbmFileListView : public QWidget {
    Q_OBJECT
public:
    enum IconArrangement { iaTop, iaLeft };

    explicit TCbmFileListView(QWidget* parent = nullptr);
    ~TCbmFileListView() override;

    // Properties.
    std::string D64Name;
    std::string WorkFileName;  // kept for the host; the view never reads it
    bool Small = false;
    int ThumbWidth = 0;
    int ThumbHeight = 0;
    IconArrangement Arrangement = iaTop;
    const std::string& DiskName() const { return diskName_; }
    const std::string& DiskID() const { return diskId_; }
    const std::string& GeoDiskType() const { return geoDiskType_; }
    std::int32_t FreeSectors() const { return freeSectors_; }
    TViewStyleCbm ViewStyle() const { return viewStyle_; }
    void setViewStyle(TViewStyleCbm style);

    // Drops a D64Name that names no existing file (after stored properties were applied).
    void Loaded();
    // Reloads rows, icons and header fields from the image named by D64Name.
    void ListDirectory();
    // Replaces rows and columns by the block availability map of the image.
    void ShowBam();
    // The column-click handler: sorts by the column, flipping the direction on every click;
    // ignored while the map is shown.
    void SortByColumn(int column);

    // The listed files in display order (none while the map is shown).
    const std::vector<cbm::DirectoryRow>& rows() const { return rows_; }
    // What the view shows: row count, caption and sub-item texts (raw bytes), columns.
    int rowCount() const;
    std::string caption(int row) const;
    std::string subItem(int row, int index) const;
    QStringList columnCaptions() const { return columns_; }
    int imageIndex(int row) const;

    int SelCount() const;
    int selectedRow() const;  // -1 when none
    // The selected file, or nullptr (no selection, or the map is shown).
    const cbm::DirectoryRow* selectedFile() const;
    void selectRow(int row);

    int SortColumn() const { return sort_.column; }
    int SortDirection() const { return sort_.direction; }
    const std::vector<QImage>& LargeIcons() const { return largeIcons_; }
    // Empty while the map is shown: the map discards the small icons.
    const std::vector<QImage>& SmallIcons() const { return smallIcons_; }
    const std::vector<QImage>& ThumbIcons() const { return thumbIcons_; }

    QTreeView* reportView() const { return report_; }
    QListView* iconView() const { return icons_; }

signals:
    void Click();  // a click anywhere in the view
    void DblClick();
    void Enter();  // the view received the focus
    void SelectItem(int row, bool selected);
    void OnD64Error(const QString& message);  // for the host; the view never raises it

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ShownRow {
        std::string caption;
        std::vector<std::string> cells;
        int imageIndex = 0;
    };
    void setColumns(const QStringList& captions, int firstWidth, int otherWidth, bool centred);
    void showRows(std::vector<ShownRow> rows);
    void showListing();
    void applyStyleToViews();
    void updateRowIcon(int row);
    void resetIcons();
    void buildThumbnails();
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    cbm::DiskImage image_;
    std::vector<cbm::DirectoryRow> rows_;
    std::vector<ShownRow> shown_;
    std::vector<QImage> largeIcons_;
    std::vector<QImage> smallIcons_;
    std::vector<QImage> thumbIcons_;
    std::string diskName_, diskId_, geoDiskType_;
    std::int32_t freeSectors_ = 0;
    TViewStyleCbm viewStyle_ = vscReport;
    cbm::SortState sort_;
    bool gridLines_ = false;
    unsigned loadGeneration_ = 0;
    QStringList columns_;

    QStandardItemModel* model_;
    QStackedLayout* stack_;
    QTreeView* report_;
    QListView* icons_;
    // The picture format definitions of the data folder, read again when a file changes.
    pictures::DefinitionsFolder definitions_;
};

}  // namespace quillmar::ui
