/*
 * Reads a disk image into rows and shows them through one item model shared by a tree view and an
 * icon view, stacked so that the view style decides which is visible. ListDirectory fills rows_
 * and the icon lists, showListing turns them into display rows and showRows writes those to the
 * model; ShowBam feeds showRows from the block map and leaves rows_ empty. Both loads raise
 * loadGeneration_, which tells a thumbnail pass, during which events run, that its rows are gone.
 * setViewStyle reads the image only for the map; the other styles restyle what is already loaded.
 */
#include "ui/view/cbm_file_list_view.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "core/cbm/extract.h"
#include "core/common/data_folder.h"
#include "core/thumbnails/thumbnail_pass.h"
#include "ui/skin/directory_font.h"

namespace quillmar::ui {
namespace {

constexpr int kFontPixels = 11;
constexpr int kNameWidth = 180;
constexpr int kDefaultColumnWidth = 50;
constexpr int kBamFirstWidth = 35;
constexpr int kBamCellWidth = 28;
constexpr QSize kLargeIconSize{24, 21};
constexpr QSize kSmallIconSize{16, 16};
constexpr int kListedColumns = cbm::kSubItemCount;  // "ENUM" travels as a sub-item only
constexpr std::size_t kThumbClassLength = 16;

QString c64Text(const std::string& raw) { return skin::c64NameToQString(QByteArray::fromStdString(raw)); }

// The error_code overload makes a path that can't be queried count as missing instead of throwing.
// A directory counts as missing too.
bool fileExists(const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

QStringList captionsOf(std::span<const std::string_view> captions) {
    QStringList list;
    for (std::string_view c : captions) list << QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size()));
    return list;
}

template <int W, int H>
QImage imageOf(const cbm::OneBitIcon<W, H>& icon) {
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) image.setPixel(x, y, icon.black(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
    }
    return image;
}

QImage imageOf(const pictures::Picture& picture) {
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        // Format_RGB32 keeps one QRgb per pixel, so a line can be written as an array. The top
        // byte is set to 0xFF as the format expects: 0x102030 becomes 0xFF102030.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) line[x] = 0xFF000000u | picture.pixel(x, y);
    }
    return image;
}

// Report grid lines for the block map.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(QObject* parent, const bool& on) : QStyledItemDelegate(parent), on_(on) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!on_) return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        // Only the right and bottom edges are drawn; the neighbours' edges close the cell, so no
        // line is doubled.
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    // A reference, so that a change of the view's flag takes effect at the next paint without
    // telling the delegate. The flag has to outlive every paint; a temporary passed here would
    // dangle.
    const bool& on_;
};

}  // namespace

TCbmFileListView::TCbmFileListView(QWidget* parent)
    : QWidget(parent),
      model_(new QStandardItemModel(this)),
      stack_(new QStackedLayout(this)),
      report_(new QTreeView(this)),
      icons_(new QListView(this)),
      definitions_(dataFolder()) {
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(report_);
    stack_->addWidget(icons_);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
        view->setModel(model_);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setFont(skin::directoryFont(kFontPixels));
        // Both the view and its viewport are watched, because focus events reach the view while
        // mouse events reach the viewport.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    // With one selection model for both views, the selected row survives a change of style, and
    // the selection methods need to ask only report_. This has to follow setModel, which gives
    // each view a fresh selection model.
    icons_->setSelectionModel(report_->selectionModel());
    report_->setItemDelegate(new GridDelegate(this, gridLines_));
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setAllColumnsShowFocus(true);
    report_->setIconSize(kSmallIconSize);
    // The header is a child of the view and would inherit the directory font set above; its
    // captions are plain Latin text, so it gets the application's font back.
    report_->header()->setFont(QApplication::font(report_));
    report_->header()->setSectionsClickable(true);
    report_->header()->setSectionsMovable(false);
    report_->header()->setStretchLastSection(false);
    setFocusProxy(report_);
    connect(report_->header(), &QHeaderView::sectionClicked, this, &TCbmFileListView::SortByColumn);
    connect(report_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TCbmFileListView::selectionChanged);

    resetIcons();
    setColumns(captionsOf(cbm::kColumnCaptions), kNameWidth, kDefaultColumnWidth, false);
    applyStyleToViews();
}

TCbmFileListView::~TCbmFileListView() {
    ++loadGeneration_;  // a thumbnail pass still running stops at its next row
}

// Leaves exactly one image, the default, in each list. ListDirectory relies on this when it
// appends the listing's icons from index 1: with any other length the rows' image indexes would
// point at the wrong picture.
void TCbmFileListView::resetIcons() {
    largeIcons_ = {imageOf(thumbnails::defaultIcon())};
    smallIcons_ = {imageOf(thumbnails::defaultSmallIcon())};
}

void TCbmFileListView::setColumns(const QStringList& captions, int firstWidth, int otherWidth, bool centred) {
    columns_ = captions;
    // The count comes first, since the header ignores a width for a section it does not have. It
    // also cuts off columns left from a wider table, such as the block map.
    model_->setColumnCount(static_cast<int>(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        auto* header = new QStandardItem(captions[c]);
        header->setTextAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        model_->setHorizontalHeaderItem(c, header);
        report_->setColumnWidth(c, c == 0 ? firstWidth : otherWidth);
    }
}

void TCbmFileListView::Loaded() {
    if (!fileExists(D64Name)) D64Name.clear();
}

int TCbmFileListView::rowCount() const { return static_cast<int>(shown_.size()); }

std::string TCbmFileListView::caption(int row) const {
    return row >= 0 && row < rowCount() ? shown_[static_cast<std::size_t>(row)].caption : std::string();
}

// Index 0 is the text of column 1, as the caption fills column 0. shown_ also keeps cells that
// have no column, so this can return a text the views do not show.
std::string TCbmFileListView::subItem(int row, int index) const {
    if (row < 0 || row >= rowCount()) return {};
    const auto& cells = shown_[static_cast<std::size_t>(row)].cells;
    return index >= 0 && static_cast<std::size_t>(index) < cells.size() ? cells[static_cast<std::size_t>(index)]
                                                                        : std::string();
}

int TCbmFileListView::imageIndex(int row) const {
    return row >= 0 && row < rowCount() ? shown_[static_cast<std::size_t>(row)].imageIndex : -1;
}

int TCbmFileListView::SelCount() const { return static_cast<int>(report_->selectionModel()->selectedRows().size()); }

int TCbmFileListView::selectedRow() const {
    const QModelIndexList rows = report_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// showListing keeps model rows and rows_ in the same order, so the row number serves for both.
// While the map is shown rows_ is empty and the range check gives null. Don't keep the pointer
// over a sort or a load: the slot it points to may then hold another file or be gone.
const cbm::DirectoryRow* TCbmFileListView::selectedFile() const {
    const int row = selectedRow();
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? &rows_[static_cast<std::size_t>(row)] : nullptr;
}

void TCbmFileListView::selectRow(int row) {
    QItemSelectionModel* selection = report_->selectionModel();
    // A row out of range, such as the -1 that selectedRow returns for none, clears the selection.
    if (row < 0 || row >= model_->rowCount()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    // Making the row current, not merely selected, lets keyboard movement continue from it.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Reports row by row, the deselected ones first: moving from row 2 to row 5 emits (2, false) and
// then (5, true).
void TCbmFileListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    for (const QItemSelectionRange& range : deselected) {
        for (int r = range.top(); r <= range.bottom(); ++r) emit SelectItem(r, false);
    }
    for (const QItemSelectionRange& range : selected) {
        for (int r = range.top(); r <= range.bottom(); ++r) emit SelectItem(r, true);
    }
}

// Only listens: the event is passed on, so the views still handle it. Clicks are reported on
// release, so a double click, which Qt delivers as press, release, double click and release, emits
// Click, DblClick, Click.
bool TCbmFileListView::eventFilter(QObject* watched, QEvent* event) {
    const bool view = watched == report_ || watched == icons_;
    const bool viewport = watched == report_->viewport() || watched == icons_->viewport();
    if (view && event->type() == QEvent::FocusIn) emit Enter();
    if (viewport && event->type() == QEvent::MouseButtonRelease) emit Click();
    if (viewport && event->type() == QEvent::MouseButtonDblClick) emit DblClick();
    return QWidget::eventFilter(watched, event);
}

void TCbmFileListView::setViewStyle(TViewStyleCbm style) {
    if (style == vscThumb) {
        // Only a size of 0 is replaced, so a size set by the host is kept.
        if (ThumbWidth == 0) ThumbWidth = thumbnails::kDefaultThumbnailSize;
        if (ThumbHeight == 0) ThumbHeight = thumbnails::kDefaultThumbnailSize;
    }
    viewStyle_ = style;
    applyStyleToViews();
    if (style == vscBam) ShowBam();
}

void TCbmFileListView::applyStyleToViews() {
    if (viewStyle_ == vscReport || viewStyle_ == vscBam) {
        stack_->setCurrentWidget(report_);
    } else {
        const bool list = viewStyle_ == vscList;
        // A view mode brings its own defaults for movement, wrapping, spacing and flow, so these
        // are all set explicitly below.
        icons_->setViewMode(list ? QListView::ListMode : QListView::IconMode);
        icons_->setIconSize(viewStyle_ == vscThumb  ? QSize(thumbnails::effectiveThumbnailSize(ThumbWidth),
                                                            thumbnails::effectiveThumbnailSize(ThumbHeight))
                            : viewStyle_ == vscIcon ? kLargeIconSize
                                                    : kSmallIconSize);
        icons_->setMovement(QListView::Static);
        icons_->setResizeMode(QListView::Adjust);
        icons_->setWrapping(true);
        icons_->setSpacing(list ? 0 : 4);
        // Icons stand in rows from the top, or in columns from the left; a list runs down.
        const bool downwards = list || Arrangement == iaLeft;
        icons_->setFlow(downwards ? QListView::TopToBottom : QListView::LeftToRight);
        stack_->setCurrentWidget(icons_);
    }
    // The style decides which image list a row's index refers to, so every row's picture is
    // fetched again before the icons are laid out at their new size.
    for (int row = 0; row < rowCount(); ++row) updateRowIcon(row);
    if (stack_->currentWidget() == icons_) icons_->doItemsLayout();
}

// Expects a row that exists in shown_; that vector is read without a range check.
void TCbmFileListView::updateRowIcon(int row) {
    QStandardItem* item = model_->item(row, 0);
    if (!item) return;
    // Report, list and small icons show the small images; large icons and thumbnails their own.
    const std::vector<QImage>& images = viewStyle_ == vscThumb  ? thumbIcons_
                                        : viewStyle_ == vscIcon ? largeIcons_
                                                                : smallIcons_;
    // An index of -1, meaning no picture, turns into a huge unsigned number here, fails the size
    // test below and clears the decoration.
    const auto index = static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)].imageIndex);
    item->setData(index < images.size() ? QVariant(QPixmap::fromImage(images[index])) : QVariant(),
                  Qt::DecorationRole);
}

void TCbmFileListView::showRows(std::vector<ShownRow> rows) {
    // With the selection model silenced, removing the selected row emits no SelectItem. The views
    // miss its signals as well, which is why both viewports are updated at the end.
    const QSignalBlocker quiet(report_->selectionModel());
    // Removing the rows keeps the header items that setColumns made; clear() would drop them too.
    model_->removeRows(0, model_->rowCount());
    shown_ = std::move(rows);
    const int columns = static_cast<int>(columns_.size());
    // gridLines_ also marks the block map, whose cells are centred. Callers therefore set it
    // before showing rows.
    const Qt::Alignment align = gridLines_ ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
    for (const ShownRow& row : shown_) {
        QList<QStandardItem*> items;
        items.reserve(columns);
        auto* first = new QStandardItem(c64Text(row.caption));
        first->setTextAlignment(align);
        items.push_back(first);
        // Stops at whichever ends first, columns or cells. With 3 columns and 5 cells, cells 0 and
        // 1 get items and the other three stay in shown_ only.
        for (int c = 1; c < columns && static_cast<std::size_t>(c - 1) < row.cells.size(); ++c) {
            auto* cell = new QStandardItem(c64Text(row.cells[static_cast<std::size_t>(c - 1)]));
            cell->setTextAlignment(align);
            items.push_back(cell);
        }
        model_->appendRow(items);
    }
    for (int row = 0; row < rowCount(); ++row) updateRowIcon(row);
    report_->viewport()->update();
    icons_->viewport()->update();
}

void TCbmFileListView::showListing() {
    std::vector<ShownRow> rows;
    rows.reserve(rows_.size());
    for (const cbm::DirectoryRow& r : rows_) rows.push_back({r.caption, {r.subItems.begin(), r.subItems.end()}, r.imageIndex});
    showRows(std::move(rows));
}

void TCbmFileListView::SortByColumn(int column) {
    // The map has no entries in rows_ to sort, and its columns are not those of the listing.
    if (viewStyle_ == vscBam || column < 0) return;
    sort_.SortByColumn(column);
    const cbm::DirectoryRow* selected = selectedFile();
    // The slot number is taken now because the pointer stays at its position in rows_, where the
    // sort may put another file.
    const int selectedSlot = selected ? selected->slotNumber : -1;
    // A stable sort leaves equal rows in their present order, so an earlier sort by another column
    // still orders the ties.
    std::stable_sort(rows_.begin(), rows_.end(), cbm::RowLess{sort_});
    showListing();
    // The selected file stays selected where it moved to.
    const QSignalBlocker quiet(report_->selectionModel());
    // Rebuilding the rows dropped the selection, so the file is found again by its slot number.
    // Signals are blocked here as in showRows, so listeners hear neither of the loss nor of the
    // return.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].slotNumber == selectedSlot) selectRow(static_cast<int>(i));
    }
}

void TCbmFileListView::ListDirectory() {
    if (viewStyle_ == vscBam) {
        ShowBam();
        return;
    }
    // Without a file the method ends before anything is cleared, and the previous contents stay on
    // show.
    if (!fileExists(D64Name)) return;
    ++loadGeneration_;
    gridLines_ = false;
    QStringList captions = captionsOf(cbm::kColumnCaptions);
    // The last caption gets no column; its text is still there for subItem.
    captions.removeLast();
    setColumns(captions, kNameWidth, kDefaultColumnWidth, false);
    rows_.clear();
    thumbIcons_.clear();
    resetIcons();
    // The old rows go before the image is read, so that each early return below leaves an empty
    // list.
    showRows({});

    cbm::DirectoryListing listing;
    try {
        image_.loadFile(D64Name);  // a file that cannot be read is of unknown kind
        if (image_.kind() == cbm::TDiskKind::dkUnknown) return;
        listing = cbm::ListDirectory(image_, {Small});
    } catch (...) {
        return;  // the view never reports; it stays empty
    }
    diskName_ = listing.diskName;
    diskId_ = listing.diskId;
    geoDiskType_ = listing.geoDiskType;
    freeSectors_ = listing.bam.freeSectors;
    // Index 0 stays the default icon; the listing's own icons follow.
    for (std::size_t i = 1; i < listing.largeIcons.size(); ++i) largeIcons_.push_back(imageOf(listing.largeIcons[i]));
    for (std::size_t i = 1; i < listing.smallIcons.size(); ++i) smallIcons_.push_back(imageOf(listing.smallIcons[i]));
    rows_ = std::move(listing.rows);
    showListing();
    // This has to stay the last step: events run during the pass and may destroy the view, after
    // which no member may be touched.
    if (viewStyle_ == vscThumb) buildThumbnails();
}

void TCbmFileListView::buildThumbnails() {
    // The rows start without a picture; each one gets its tile as the pass reaches it.
    for (ShownRow& row : shown_) row.imageIndex = -1;
    for (int row = 0; row < rowCount(); ++row) updateRowIcon(row);
    icons_->doItemsLayout();
    // Lets the rows appear without pictures before the slow work begins.
    QCoreApplication::processEvents();

    // Events run between the tiles: the pass works on its own copies and stops when the
    // view is reloaded or destroyed meanwhile.
    const unsigned generation = loadGeneration_;
    const cbm::DiskImage image = image_;
    const std::vector<cbm::DirectoryRow> files = rows_;
    std::vector<thumbnails::ThumbnailRow> passRows;
    passRows.reserve(files.size());
    for (const cbm::DirectoryRow& r : files) {
        passRows.push_back({r.caption, r.subItems[cbm::kSubDClass].substr(0, kThumbClassLength)});
    }
    QPointer<TCbmFileListView> self(this);
    if (definitions_.folder() != dataFolder()) definitions_.setFolder(dataFolder());
    // The shared pointer keeps these definitions alive for the whole pass, even if events lead to
    // a reload or destroy the view.
    const std::shared_ptr<const pictures::Definitions> definitions = definitions_.current();
    thumbnails::buildThumbnails(
        passRows, [&](std::size_t i) { return cbm::ExtractFile(image, files[i]); }, ThumbWidth, ThumbHeight,
        [&](std::size_t i, const pictures::Picture& tile) {
            // self is tested first, because reading loadGeneration_ in a destroyed view would be
            // invalid.
            if (!self || loadGeneration_ != generation) return false;
            thumbIcons_.push_back(imageOf(tile));
            // The tile's index is its position in thumbIcons_: the first one gets 0, as this list
            // has no default icon in front.
            shown_[i].imageIndex = static_cast<int>(thumbIcons_.size()) - 1;
            updateRowIcon(static_cast<int>(i));
            icons_->update(model_->index(static_cast<int>(i), 0));
            QCoreApplication::processEvents();
            // Tested again because the events just handled may have reloaded or destroyed the
            // view; false ends the pass.
            return self && loadGeneration_ == generation;
        },
        *definitions);
    if (self && loadGeneration_ == generation) icons_->doItemsLayout();
}

void TCbmFileListView::ShowBam() {
    if (!fileExists(D64Name)) return;
    // Ends a thumbnail pass that is still running, whose row numbers would no longer fit.
    ++loadGeneration_;
    rows_.clear();
    smallIcons_.clear();  // released until the next directory load
    cbm::BamGrid grid;
    try {
        image_.loadFile(D64Name);
        grid = cbm::ShowBam(image_);
    } catch (...) {
        return;  // the view never reports
    }
    // Set only once the grid has been read, and before showRows, which takes the alignment from
    // it.
    gridLines_ = true;
    QStringList captions{QString::fromLatin1(cbm::kBamFirstColumnCaption)};
    for (const std::string& c : grid.columnCaptions) captions << QString::fromStdString(c);
    setColumns(captions, kBamFirstWidth, kBamCellWidth, true);
    std::vector<ShownRow> rows;
    rows.reserve(grid.rows.size());
    // The -1 leaves map rows without a picture.
    for (const cbm::BamGrid::Row& r : grid.rows) rows.push_back({r.caption, r.cells, -1});
    showRows(std::move(rows));
    // For an unknown kind the name, id and free count keep their values. For a known one the map
    // supplies only the count, so the name and id are emptied.
    if (image_.kind() == cbm::TDiskKind::dkUnknown) return;
    diskName_.clear();
    diskId_.clear();
    freeSectors_ = grid.freeSectors;
}

}  // namespace quillmar::ui
