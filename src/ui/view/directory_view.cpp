/*
 * Shows one disk image, or one of several in an archive, as a report, icon lists, thumbnails, a
 * C64 screen or a block map. listDirectory() and showBlockMap() are the two ways of loading: both
 * go through readSource(), fill a model and pass the listing on to showListingScreen() for the
 * header and free-blocks lines. The report switches between the directory model and the map model,
 * and showingMap() tells which it has. In directory mode the three views share one selection
 * model. Thumbnails arrive later from the loader, by listing place.
 */
#include "ui/view/directory_view.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/cbm/block_map.h"
#include "core/cbm/directory_columns.h"
#include "core/archive/archive_path.h"
#include "core/cbm/directory_listing.h"
#include "core/sources/open_source.h"
#include "core/thumbnails/thumbnail_pass.h"
#include "ui/skin/directory_font.h"
#include "ui/view/block_map_model.h"
#include "ui/view/c64_screen_view.h"
#include "ui/view/directory_model.h"
#include "ui/view/file_drops.h"
#include "ui/view/picture_images.h"
#include "ui/view/screen_image.h"
#include "ui/view/thumbnail_loader.h"

namespace quillmar::ui {
namespace {

constexpr int kFontPixels = 11;
// Name, type and blocks side by side fit the main window's view without scrolling sideways:
// sixteen 8-pixel characters and the icon, five characters, four digits.
constexpr int kNameWidth = 156;
// With the name and the blocks this makes 156 + 46 + 42 = 244 pixels.
constexpr int kTypeWidth = 46;
constexpr int kBlocksWidth = 42;
constexpr int kDefaultColumnWidth = 50;
constexpr int kBlocksPlace = 2;  // shown right after the name and the type
constexpr int kBlockMapFirstWidth = 35;
constexpr int kBlockMapCellWidth = 28;
constexpr QSize kLargeIconSize{24, 21};
constexpr QSize kSmallIconSize{16, 16};

bool fileExists(const std::string& name) {
    // With an error code the check does not throw on a file system error, and a path that cannot
    // be examined counts as missing.
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

// An archive's image exists while its archive does.
bool sourceExists(const std::string& path) {
    const auto inArchive = archive::parseArchivePath(path);
    return fileExists(inArchive ? inArchive->archive : path);
}

std::vector<QImage> defaultLargeIcons() { return {imageOf(thumbnails::defaultIcon())}; }
std::vector<QImage> defaultSmallIcons() { return {imageOf(thumbnails::defaultSmallIcon())}; }

// Report grid lines for the block map. Every cell is as tall as its row's first cell, which
// holds the icon: the view takes a row's height from the columns in view, and scrolled
// sideways those would be text alone.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(QObject* parent, const bool& on) : QStyledItemDelegate(parent), on_(on) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize hint = QStyledItemDelegate::sizeHint(option, index);
        if (index.column() != 0) {
            const QModelIndex first = index.siblingAtColumn(0);
            // The first cell is measured with the base class, since this sizeHint() would only do
            // the same for column 0.
            hint.setHeight(std::max(hint.height(), QStyledItemDelegate::sizeHint(option, first).height()));
        }
        return hint;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!on_) return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        // Only the right and bottom edges are drawn; the neighbours above and to the left supply
        // the other two, so no line is doubled.
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    // A reference to the flag in DirectoryView, so switching the grid there takes effect at the
    // next paint without telling the delegate.
    const bool& on_;
};

}  // namespace

DirectoryView::DirectoryView(QWidget* parent)
    : QWidget(parent),
      image_(std::make_shared<cbm::DiskImage>()),
      directory_(new DirectoryModel(this)),
      blockMap_(new BlockMapModel(this)),
      loader_(new ThumbnailLoader(this)),
      selector_(new QComboBox(this)),
      stack_(new QStackedLayout()),
      report_(new QTreeView(this)),
      icons_(new QListView(this)),
      c64Screen_(new C64ScreenView(this)),
      header_(new QLabel(this)),
      blocksFree_(new QLabel(this)),
      charsetSwitch_(new QToolButton(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(selector_);
    column->addWidget(header_);
    // The stack was made without a parent; adding it to the column layout gives it one.
    column->addLayout(stack_);
    auto* footer = new QWidget(this);
    footer->setObjectName("directoryFooter");
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->setSpacing(0);
    footerRow->addWidget(blocksFree_);
    footerRow->addStretch();
    footerRow->addWidget(charsetSwitch_);
    column->addWidget(footer);
    // The header and free-blocks lines in the report's own colours, a glyph pixel a pixel.
    for (QWidget* line : {static_cast<QWidget*>(header_), footer}) {
        line->setAutoFillBackground(true);
        line->setBackgroundRole(QPalette::Base);
    }
    for (QLabel* line : {header_, blocksFree_}) {
        line->setContentsMargins(2, 2, 2, 2);
        line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    header_->setObjectName("diskHeader");
    blocksFree_->setObjectName("blocksFree");
    charsetSwitch_->setObjectName("charsetSwitch");
    charsetSwitch_->setCheckable(true);
    charsetSwitch_->setFont(skin::directoryFont(kFontPixels));
    // A click on the switch leaves the keyboard focus in the list.
    charsetSwitch_->setFocusPolicy(Qt::NoFocus);
    charsetSwitch_->setAutoRaise(true);
    charsetSwitch_->setToolTip(tr("Character set: upper case and graphics, or lower and upper case "
                                  "(Shift+Ctrl, as Shift+C= on a C64)"));
    // clicked comes from the user only: the setChecked() in drawListingLines() does not emit it
    // and so cannot start another switch.
    connect(charsetSwitch_, &QToolButton::clicked, this, &DirectoryView::switchCharacterSet);
    selector_->setObjectName("diskSelector");
    selector_->setFont(skin::directoryFont(kFontPixels));
    selector_->setToolTip(tr("Disk image in the archive"));
    selector_->hide();
    // activated is likewise sent for a choice by the user, not for the setCurrentIndex() in
    // showSelector(), so filling the box loads nothing.
    connect(selector_, &QComboBox::activated, this, &DirectoryView::showArchiveImage);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(report_);
    stack_->addWidget(icons_);
    stack_->addWidget(c64Screen_);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_),
                                    static_cast<QAbstractItemView*>(c64Screen_)}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setFont(skin::directoryFont(kFontPixels));
        // The filter goes on both objects because focus and keys reach the view itself, while
        // mouse and drag events reach its viewport.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        // Rows go into the playlist by dragging them there; files come in from outside.
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->viewport()->setAcceptDrops(true);
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (index.isValid()) emit rowActivated(index.row());
        });
    }
    icons_->setModel(directory_);
    connect(icons_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DirectoryView::selectionChanged);
    c64Screen_->setModel(directory_);
    // setModel() gives a view a selection model of its own, so the shared one has to be set after
    // it. The single connection to selectionChanged above then serves each view that shares it.
    c64Screen_->setSelectionModel(icons_->selectionModel());
    report_->setItemDelegate(new GridDelegate(this, gridLines_));
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setAllColumnsShowFocus(true);
    report_->setIconSize(kSmallIconSize);
    // The loop above gave the report the C64 font, which its header would take over; the captions
    // keep the ordinary one.
    report_->header()->setFont(QApplication::font(report_));
    report_->header()->setSectionsClickable(true);
    // This stops the user from dragging sections; moveSection() in the code still works.
    report_->header()->setSectionsMovable(false);
    report_->header()->setStretchLastSection(false);
    setFocusProxy(report_);
    connect(report_->header(), &QHeaderView::sectionClicked, this, &DirectoryView::sortByColumn);
    connect(loader_, &ThumbnailLoader::tileReady, this, &DirectoryView::addThumbnail);
    connect(loader_, &ThumbnailLoader::stopped, this, &DirectoryView::thumbnailsStopped);
    // When the pass ends the icon view is laid out again, as its items now have their pictures.
    connect(loader_, &ThumbnailLoader::finished, this, [this] {
        icons_->doItemsLayout();
        emit thumbnailsFinished();
    });

    // Before the first load the report shows all twelve columns, "ENUM" included.
    directory_->setEntries({}, defaultLargeIcons(), defaultSmallIcons(), true);
    // Gives the report its first model. rowCount() and the selection methods use that model
    // unchecked, so this belongs in the constructor.
    showDirectoryColumns();
    applyStyleToViews();
    drawListingLines();
}

DirectoryView::~DirectoryView() = default;

void DirectoryView::setThumbnailSize(int width, int height) {
    // Only stored here: the icon size follows at the next setViewStyle(), the tiles at the next
    // listDirectory(). A size of 0 becomes the default when the thumbnail style is chosen.
    thumbnailWidth_ = width;
    thumbnailHeight_ = height;
}

void DirectoryView::forgetMissingImage() {
    if (!sourceExists(imagePath_)) imagePath_.clear();
}

// Asks the report and not viewStyle_, since the two can differ: with the style set to the block
// map but the image missing, showBlockMap() returns early and the report keeps the directory.
bool DirectoryView::showingMap() const { return report_->model() == blockMap_; }

void DirectoryView::showDirectoryColumns() {
    gridLines_ = false;
    // Runs only for the first model or when coming back from the map; setting the same model again
    // would cost the report the shared selection.
    if (showingMap() || !report_->model()) {
        // The directory's selection is the one the icon views share.
        report_->setModel(directory_);
        // Must follow setModel(), which has just given the report a new selection model.
        report_->setSelectionModel(icons_->selectionModel());
    }
    const auto column = [](cbm::Column c) { return static_cast<int>(c); };
    for (int c = 0; c < directory_->columnCount(); ++c) report_->setColumnWidth(c, kDefaultColumnWidth);
    report_->setColumnWidth(column(cbm::Column::Name), kNameWidth);
    report_->setColumnWidth(column(cbm::Column::Type), kTypeWidth);
    report_->setColumnWidth(column(cbm::Column::Blocks), kBlocksWidth);
    // Only the order on screen changes; the columns keep their numbers.
    QHeaderView* header = report_->header();
    // The section's logical number is the column, its visual index the position on screen, and
    // moveSection() takes positions. If blocks stood at 4, it would go to 2 and the sections at 2
    // and 3 would each move one to the right. Once in place, later calls leave it there.
    const int blocksAt = header->visualIndex(column(cbm::Column::Blocks));
    if (blocksAt != kBlocksPlace) header->moveSection(blocksAt, kBlocksPlace);
}

int DirectoryView::rowCount() const { return report_->model()->rowCount(); }

std::string DirectoryView::cellText(int row, int column) const {
    // Directory cells come straight from the model's raw text, which also answers for the slot
    // column while that is hidden; map cells have to go through the role.
    if (!showingMap()) return directory_->rawText(row, column).toStdString();
    const QModelIndex index = report_->model()->index(row, column);
    return index.isValid() ? index.data(DirectoryModel::RawTextRole).toByteArray().toStdString() : std::string();
}

QStringList DirectoryView::columnCaptions() const {
    QStringList captions;
    const QAbstractItemModel* model = report_->model();
    for (int c = 0; c < model->columnCount(); ++c) captions << model->headerData(c, Qt::Horizontal).toString();
    return captions;
}

int DirectoryView::iconIndex(int row) const { return showingMap() ? -1 : directory_->pictureIndex(row); }

const std::vector<QImage>& DirectoryView::largeIcons() const { return directory_->largeIcons(); }
const std::vector<QImage>& DirectoryView::smallIcons() const { return directory_->smallIcons(); }
const std::vector<QImage>& DirectoryView::thumbnails() const { return directory_->thumbnails(); }

// In directory mode this counts the selection of the icon and screen views too, because they share
// the model.
int DirectoryView::selectedCount() const { return static_cast<int>(report_->selectionModel()->selectedRows().size()); }

int DirectoryView::selectedRow() const {
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? -1 : rows.front();
}

std::vector<int> DirectoryView::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : report_->selectionModel()->selectedRows()) rows.push_back(index.row());
    // Qt returns the rows in no promised order. Sorted, they make selectedRow() the topmost one.
    std::sort(rows.begin(), rows.end());
    return rows;
}

const cbm::DirectoryEntry* DirectoryView::selectedEntry() const {
    // With nothing selected the row is -1, for which entry() gives nullptr.
    return showingMap() ? nullptr : directory_->entry(selectedRow());
}

const cbm::DirectoryEntry* DirectoryView::entryAt(int row) const {
    return showingMap() ? nullptr : directory_->entry(row);
}

void DirectoryView::selectRow(int row) {
    QItemSelectionModel* selection = report_->selectionModel();
    if (row < 0 || row >= rowCount()) {
        selection->clearSelection();
        return;
    }
    // The Rows flag selects every column, without which selectedRows() would not count the row.
    selection->setCurrentIndex(report_->model()->index(row, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DirectoryView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // Rows let go are reported before rows taken, so a listener that remembers one row ends up
    // with the new one.
    for (const QItemSelectionRange& range : deselected) {
        for (int r = range.top(); r <= range.bottom(); ++r) emit rowSelectionChanged(r, false);
    }
    for (const QItemSelectionRange& range : selected) {
        for (int r = range.top(); r <= range.bottom(); ++r) emit rowSelectionChanged(r, true);
    }
}

bool DirectoryView::eventFilter(QObject* watched, QEvent* event) {
    const bool view = watched == report_ || watched == icons_ || watched == c64Screen_;
    const bool viewport =
        watched == report_->viewport() || watched == icons_->viewport() || watched == c64Screen_->viewport();
    if (view && event->type() == QEvent::FocusIn) emit focusEntered();
    if (viewport && event->type() == QEvent::MouseButtonRelease) emit clicked();
    if (viewport && event->type() == QEvent::MouseButtonDblClick) emit doubleClicked();
    // Entering and moving have to be accepted as well, or Qt would not deliver the drop.
    if (viewport && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
                     event->type() == QEvent::Drop)) {
        // Only files: the view's own rows are never dropped back on it.
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = droppedLocalFiles(drop->mimeData());
        if (files.isEmpty()) {
            drop->ignore();
            // Returning true keeps the event from the view, whose own drag handling could decide
            // otherwise.
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop) emit filesDropped(files);
        return true;
    }
    if (view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (selectedRow() >= 0) emit rowActivated(selectedRow());
            // The key is used up even with no row selected, so the view does not act on it as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DirectoryView::setViewStyle(ViewStyle style) {
    if (style == ViewStyle::Thumbnails) {
        // Settled before applyStyleToViews(), which takes the icon size from these two, and before
        // a listing hands them to the loader.
        if (thumbnailWidth_ == 0) thumbnailWidth_ = thumbnails::kDefaultThumbnailSize;
        if (thumbnailHeight_ == 0) thumbnailHeight_ = thumbnails::kDefaultThumbnailSize;
    }
    viewStyle_ = style;
    applyStyleToViews();
    // Only the map is loaded here. Leaving it, or choosing thumbnails, changes the look alone; the
    // entries and the tiles come with the next listDirectory().
    if (style == ViewStyle::BlockMap) showBlockMap();
}

void DirectoryView::applyStyleToViews() {
    // Report, list and small icons show the small images; large icons and thumbnails their own.
    directory_->setPictures(viewStyle_ == ViewStyle::Thumbnails ? DirectoryModel::Pictures::Thumbnails
                            : viewStyle_ == ViewStyle::Icons    ? DirectoryModel::Pictures::LargeIcons
                                                                : DirectoryModel::Pictures::SmallIcons);
    showListingLines();
    if (viewStyle_ == ViewStyle::C64Screen) {
        stack_->setCurrentWidget(c64Screen_);
        // Focus given to this widget has to land on the view in front, or the keys would go to a
        // hidden one.
        setFocusProxy(c64Screen_);
        return;
    }
    setFocusProxy(report_);
    if (viewStyle_ == ViewStyle::Report || viewStyle_ == ViewStyle::BlockMap) {
        stack_->setCurrentWidget(report_);
        return;
    }
    const bool list = viewStyle_ == ViewStyle::List;
    icons_->setViewMode(list ? QListView::ListMode : QListView::IconMode);
    icons_->setIconSize(viewStyle_ == ViewStyle::Thumbnails
                            ? QSize(thumbnails::effectiveThumbnailSize(thumbnailWidth_),
                                    thumbnails::effectiveThumbnailSize(thumbnailHeight_))
                        : viewStyle_ == ViewStyle::Icons ? kLargeIconSize
                                                         : kSmallIconSize);
    icons_->setMovement(QListView::Static);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setWrapping(true);
    icons_->setSpacing(list ? 0 : 4);
    // Flowing downwards with wrapping fills one column after another; flowing to the right fills
    // rows.
    const bool downwards = list || arrangement_ == Arrangement::Left;
    icons_->setFlow(downwards ? QListView::TopToBottom : QListView::LeftToRight);
    stack_->setCurrentWidget(icons_);
    // Lays the items out at once with the mode, icon size and flow set above.
    icons_->doItemsLayout();
}

void DirectoryView::sortByColumn(int column) {
    // The map has no order to sort by, and its columns are sectors rather than fields. The second
    // test covers the style being chosen while the report still holds the directory.
    if (showingMap() || viewStyle_ == ViewStyle::BlockMap || column < 0) return;
    sort_.sortByColumn(column);
    // The model moves the selection with its entries.
    directory_->sortEntries(sort_);
}

bool DirectoryView::readSource(sources::Source& source) {
    // An unreadable file lists nothing; the window says why.
    Result<sources::Source> opened = sources::openSource(imagePath_);
    const bool read = opened.ok();
    listingFailure_.reset();
    // On failure source stays as the caller made it, so the archive fields copied from it below
    // are those of a source that was never filled.
    if (read) source = std::move(opened).value();
    else listingFailure_ = opened.failure();
    sourceKind_ = read ? source.kind : sources::SourceKind::none;
    archivePath_ = source.archivePath;
    archiveImages_ = source.archiveImages;
    archiveImageIndex_ = static_cast<int>(source.imageIndex);
    // A new image each load: a thumbnail pass still running keeps the one it was given.
    image_ = std::make_shared<cbm::DiskImage>();
    // The image is moved out of source, so callers must use image_ for it afterwards. For a source
    // that is no disk image_ stays freshly made.
    if (read && sources::yieldsDiskImage(source.kind)) *image_ = std::move(source.image);
    showSelector();
    return read;
}

void DirectoryView::showSelector() {
    const QSignalBlocker quiet(selector_);
    selector_->clear();
    const int count = static_cast<int>(archiveImages_.size());
    for (int k = 0; k < count; ++k) {
        const auto name = archive::memberFileName(archiveImages_[static_cast<std::size_t>(k)]);
        // Numbers count from 1: the second of three images reads "DISK 2/3" and its file name in
        // capitals. The name is put in last, so a percent sign and digit inside it are not taken
        // for a placeholder.
        selector_->addItem(tr("DISK %1/%2 %3").arg(k + 1).arg(count).arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper()));
    }
    selector_->setCurrentIndex(archiveImageIndex_);
    // A plain file or an archive with one image offers no choice, so the box stays hidden.
    selector_->setVisible(count > 1);
}

void DirectoryView::showArchiveImage(int index) {
    if (index < 0 || index >= static_cast<int>(archiveImages_.size())) return;
    // The path now names the member inside its archive. The load that follows reads it through
    // readSource(), which fills the selector again with the images and index of the opened source.
    imagePath_ = archive::joinArchivePath(archivePath_, archiveImages_[static_cast<std::size_t>(index)]);
    if (viewStyle_ == ViewStyle::BlockMap) showBlockMap();
    else listDirectory();
}

void DirectoryView::listDirectory() {
    if (viewStyle_ == ViewStyle::BlockMap) {
        showBlockMap();
        return;
    }
    // With the source gone the listing on show stays as it is.
    if (!sourceExists(imagePath_)) return;
    // Comes before the entries change: tiles carry listing places, which would name other files in
    // a new listing.
    loader_->cancel();
    // Selection signals stay blocked until the method returns, early returns included, so
    // replacing the entries does not report row after row.
    const QSignalBlocker quiet(icons_->selectionModel());
    // The views are emptied before the image is read, so a file that fails to open or has an
    // unknown format leaves an empty listing instead of the previous one.
    directory_->setEntries({}, defaultLargeIcons(), defaultSmallIcons(), false);
    showDirectoryColumns();
    showListingScreen({});
    c64Screen_->clearScreen();

    sources::Source source;
    if (!readSource(source)) return;
    const bool disk = sources::yieldsDiskImage(source.kind);
    // Applies to disk images only; a source that holds programs has no image kind and is listed
    // through programsAsDirectory().
    if (disk && image_->kind() == cbm::DiskKind::Unknown) return;
    cbm::DirectoryListing listing =
        disk ? cbm::listDirectory(*image_, {smallNames_}) : sources::programsAsDirectory(source, {smallNames_});
    diskName_ = listing.diskName;
    diskId_ = listing.diskId;
    geosDiskType_ = listing.geoDiskType;
    freeSectors_ = listing.blockMap.freeSectors;
    // Index 0 stays the default icon; the listing's own icons follow.
    std::vector<QImage> large = defaultLargeIcons(), small = defaultSmallIcons();
    // Starts at 1 because index 0 of the listing's icons is replaced by the default already in the
    // list. The others keep their index, so each entry's iconIndex still fits.
    for (std::size_t i = 1; i < listing.largeIcons.size(); ++i) large.push_back(imageOf(listing.largeIcons[i]));
    for (std::size_t i = 1; i < listing.smallIcons.size(); ++i) small.push_back(imageOf(listing.smallIcons[i]));
    // Has to run before the entries are moved into the model, since it copies them from the
    // listing.
    showListingScreen(listing);
    std::vector<cbm::DirectoryEntry> forPass;
    // The loader needs entries of its own, taken while the listing still has them, and only when a
    // pass will run.
    if (viewStyle_ == ViewStyle::Thumbnails && disk) forPass = listing.entries;
    directory_->setEntries(std::move(listing.entries), std::move(large), std::move(small), false);
    showDirectoryColumns();
    // Follows setEntries() so that the places on the screen and the listing places in the model
    // belong to the same listing.
    c64Screen_->setScreen(screen_, directory_);
    if (viewStyle_ == ViewStyle::Thumbnails && disk) {
        icons_->doItemsLayout();
        // The pass is given the shared image, so a later load that puts a new one in image_ leaves
        // this one alive for as long as the pass holds it.
        loader_->start(image_, std::move(forPass), thumbnailWidth_, thumbnailHeight_);
    }
}

void DirectoryView::addThumbnail(int listIndex, const QImage& tile) {
    // The model is updated first, so a listener to thumbnailReady() can already read the picture.
    directory_->addThumbnail(listIndex, tile);
    emit thumbnailReady(listIndex);
}

void DirectoryView::showBlockMap() {
    if (!sourceExists(imagePath_)) return;
    // A running pass belongs to the entries that are dropped below.
    loader_->cancel();
    sources::Source source;
    readSource(source);  // a tape or a file that cannot be read shows an empty map
    // The map discards the listing and the small icons until the next directory load.
    directory_->setEntries({}, directory_->largeIcons(), {}, false);
    gridLines_ = true;
    const bool known = image_->kind() != cbm::DiskKind::Unknown;
    // An unknown image gives an empty map, which replaces the last disk's map before the method
    // returns further down.
    const cbm::BlockMap map = known ? cbm::readBlockMap(*image_) : cbm::BlockMap{};
    blockMap_->setMap(map, image_->kind());
    if (!showingMap()) {
        report_->setModel(blockMap_);
        // Each setModel() makes a new selection model, so the connection is made again with it.
        // While the map is already shown neither happens, so a row is not reported twice.
        connect(report_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &DirectoryView::selectionChanged);
    }
    // The header keeps the directory's order of sections across models: the map's sectors
    // stand in their own order.
    QHeaderView* header = report_->header();
    for (int c = 0; c < header->count(); ++c) {
        // Going from left to right, the positions before c are settled, so the section wanted at c
        // stands at c or further right and moving it disturbs nothing already placed.
        if (header->visualIndex(c) != c) header->moveSection(header->visualIndex(c), c);
    }
    for (int c = 0; c < blockMap_->columnCount(); ++c)
        report_->setColumnWidth(c, c == 0 ? kBlockMapFirstWidth : kBlockMapCellWidth);
    report_->viewport()->update();
    // The listing is gone, so the C64 screen would have lines with no entries behind them.
    c64Screen_->clearScreen();
    if (!known) return;
    // Only the names kept for callers are emptied; the header line is drawn from the listing read
    // below.
    diskName_.clear();
    diskId_.clear();
    freeSectors_ = map.freeSectors;
    // The map keeps the disk's header and free count in sight.
    cbm::DirectoryListing disk = cbm::listDirectory(*image_);
    // Without its entries the listing gives a screen of header and footer only.
    disk.entries.clear();
    showListingScreen(disk);
}

void DirectoryView::showListingScreen(const cbm::DirectoryListing& listing) {
    // Keeps the fields the screen is made from and leaves the icons out, so setCharacterSet() can
    // build the screen again without reading the disk.
    shownListing_.kind = listing.kind;
    shownListing_.diskName = listing.diskName;
    shownListing_.diskId = listing.diskId;
    shownListing_.entries = listing.entries;
    shownListing_.blockMap = listing.blockMap;
    screen_ = cbm::directoryScreen(shownListing_, characterSet_);
    drawListingLines();
}

void DirectoryView::showListingLines() {
    // The screen style has the header and "BLOCKS FREE." on its screen; with nothing listed
    // there is no header to show.
    const bool shown = viewStyle_ != ViewStyle::C64Screen && listingShown();
    header_->setVisible(shown);
    blocksFree_->setVisible(shown);
}

bool DirectoryView::listingShown() const {
    // Either one is enough: a listing of unknown kind still counts if it has a name.
    return shownListing_.kind != cbm::DiskKind::Unknown || !shownListing_.diskName.empty();
}

void DirectoryView::drawListingLines() {
    const charset::ScreenEditor& screen = screen_.screen;
    const bool listed = listingShown();
    const QColor ink = palette().color(QPalette::Text), paper = palette().color(QPalette::Base);
    // Draws the rows from first up to but not including last: 0 and 2 give rows 0 and 1. The
    // picture is cut to the columns used, so the label is no wider than its text. With nothing
    // listed, or no rows in the range, the pixmap is null and the label empty.
    const auto lineOf = [&](int first, int last) {
        const ScreenRows rows{first, std::max(0, last - first), charset::kScreenColumns};
        ScreenRows used = rows;
        used.columns = usedColumns(screen, rows);
        return listed && used.count > 0 ? QPixmap::fromImage(screenImage(screen, used, ink, paper)) : QPixmap();
    };
    header_->setPixmap(lineOf(0, screen_.headerEnd));
    blocksFree_->setPixmap(lineOf(screen_.footerStart, screen.rowCount()));
    showListingLines();
    // The switch shows the set in use, not the one a click would bring: pressed with "Abc" for
    // lower and upper case, released with capitals in the C64 font otherwise.
    const bool lower = characterSet_ == charset::CharacterSet::lowerUpper;
    charsetSwitch_->setChecked(lower);
    charsetSwitch_->setText(lower ? skin::asciiToQString("Abc") : skin::c64NameToQString(QByteArray("ABC")));
}

void DirectoryView::setCharacterSet(charset::CharacterSet set) {
    if (set == characterSet_) {
        drawListingLines();  // the switch keeps to the set even when a click tried to toggle it
        return;
    }
    characterSet_ = set;
    directory_->setCharacterSet(set);
    // The screen is built from the kept listing, so neither the disk nor the order and selection
    // of the rows is touched.
    screen_ = cbm::directoryScreen(shownListing_, set);
    drawListingLines();
    // While the map is shown the C64 screen was cleared on purpose and stays so; the next listing
    // fills it in the new set.
    if (!showingMap() && listingShown()) c64Screen_->setScreen(screen_, directory_);
    emit characterSetChanged(set);
}

void DirectoryView::switchCharacterSet() {
    setCharacterSet(characterSet_ == charset::CharacterSet::upperGraphics ? charset::CharacterSet::lowerUpper
                                                                          : charset::CharacterSet::upperGraphics);
}

}  // namespace quillmar::ui
