/*
 * Shows a playlist as a table of six columns and turns what is dragged onto it into signals. The
 * model owns the entries and brackets each change of its rows with Qt's begin and end calls, so
 * the view learns of it in step. Pictures are kept apart from the entries, under D64 and program
 * name, so they stay with an entry that moves to another row. The view's drop handler changes no
 * entry: it sorts the drop by kind and emits a signal with the point, and whoever receives it
 * edits the list through the model.
 */
#include "ui/main/playlist_view.h"

#include <algorithm>
#include <array>

#include <QBuffer>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QColor>
#include <QMimeData>

#include "core/playlist/playlist_editing.h"
#include "ui/skin/directory_font.h"
#include "ui/view/directory_model.h"
#include "ui/view/file_drops.h"

namespace quillmar::ui {
namespace {

constexpr int kNameFontPixels = 11;
// A cell shows at most this much of its field: laying out and eliding a field of megabytes
// would hold the window for minutes, and no real path or name comes near it.
constexpr std::size_t kMaxCellCharacters = 1024;
constexpr char16_t kEllipsis = u'\u2026';
constexpr const char* kRowMimeType = "application/x-quillmar-playlist-row";
constexpr std::array<const char*, 6> kColumns{"D64", "Program-Name", "Program-ID", "Key", "Key-Interval", "Playtime"};
constexpr std::array<int, 5> kColumnWidths{300, 150, 80, 90, 80};  // "Playtime" takes the rest

// The reference points into the entry, so it holds just until that entry is changed or moved.
// Column 5 and any number not listed give the playtime.
const std::string& field(const playlist::PlaylistEntry& e, int column) {
    switch (column) {
        case 0: return e.d64;
        case 1: return e.programName;
        case 2: return e.programId;
        case 3: return e.key;
        case 4: return e.keyInterval;
        default: return e.playtime;
    }
}

// source() is the widget that began the drag and null when that was another application, so a row
// dragged in from a second window of the program is not taken for our own.
bool isOurDrag(const QDropEvent* event, const QObject* view) {
    return event->source() == view && event->mimeData()->hasFormat(kRowMimeType);
}

bool isDirectoryDrag(const QDropEvent* event) { return event->mimeData()->hasFormat(kDirectoryRowsMimeType); }

bool isFileDrag(const QDropEvent* event) { return !droppedLocalFiles(event->mimeData()).isEmpty(); }

// The playing row stands out as the banner does.
constexpr QRgb kPlayingBackground = 0xFF8C80DC;
constexpr QRgb kPlayingText = 0xFF1F1812;

// The NUL keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise share one
// key.
QByteArray pictureKey(const std::string& d64, const std::string& programName) {
    return QByteArray::fromStdString(d64) + '\0' + QByteArray::fromStdString(programName);
}

// The picture inline, so the tip reads no file when it shows.
QString pictureTip(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\">")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(picture.width())
        .arg(picture.height());
}

}  // namespace

// A null picture is ignored and leaves an earlier one in place; any other replaces it. The small
// copy is made once here, not at each paint, and gives up the aspect ratio to fill the icon:
// 320x200 becomes 20x14, 16 times smaller across but about 14 times down.
void PlaylistModel::setPicture(const std::string& d64, const std::string& programName, const QImage& picture) {
    if (picture.isNull()) return;
    pictures_.insert(pictureKey(d64, programName),
                     {QPixmap::fromImage(picture.scaled(kEntryPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                      pictureTip(picture)});
    // Several rows may hold the same program, so the search goes on after a match. Column 0 alone
    // is announced, as no other cell shows the picture.
    for (int row = 0; row < rowCount(); ++row) {
        const playlist::PlaylistEntry& e = entries_[static_cast<std::size_t>(row)];
        if (e.d64 == d64 && e.programName == programName) emit dataChanged(index(row, 0), index(row, 0));
    }
}

// The pointer leads into the hash and must not be kept past the next setPicture. The test for an
// empty hash comes first because data() asks at each paint, and building a key copies two strings.
const PlaylistModel::Picture* PlaylistModel::pictureOf(int row) const {
    if (pictures_.isEmpty() || row < 0 || row >= rowCount()) return nullptr;
    const playlist::PlaylistEntry& e = entries_[static_cast<std::size_t>(row)];
    const auto found = pictures_.constFind(pictureKey(e.d64, e.programName));
    return found == pictures_.constEnd() ? nullptr : &*found;
}

bool PlaylistModel::hasPicture(int row) const { return pictureOf(row) != nullptr; }

// A reset makes the view forget its selection and current row. The playing row is a plain row
// number and is not adjusted here, nor by the methods that insert or remove rows; the caller sets
// it anew when the playing entry has moved.
void PlaylistModel::setEntries(playlist::Playlist entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void PlaylistModel::append(playlist::PlaylistEntry entry) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    entries_.push_back(std::move(entry));
    endInsertRows();
}

// The range given to Qt includes its last row: three entries put at row 2 are announced as 2 to 4.
// With no entries the last row would lie before the first, which Qt does not allow, hence the
// early return.
void PlaylistModel::insertEntries(int row, const playlist::Playlist& entries) {
    if (entries.empty()) return;
    if (row < 0 || row > rowCount()) row = rowCount();
    beginInsertRows({}, row, row + static_cast<int>(entries.size()) - 1);
    entries_.insert(entries_.begin() + row, entries.begin(), entries.end());
    endInsertRows();
}

// Both the row that loses the colours and the one that gains them are repainted. The range test
// passes over -1 and an old row that is gone since the list became shorter.
void PlaylistModel::setPlayingRow(int row) {
    if (row == playingRow_) return;
    const int before = playingRow_;
    // Set before the signals, since the view answers them by asking data(), which compares with
    // this value.
    playingRow_ = row;
    for (const int r : {before, row}) {
        if (r >= 0 && r < rowCount()) emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
}

void PlaylistModel::replace(int row, playlist::PlaylistEntry entry) {
    if (row < 0 || row >= rowCount()) return;
    entries_[static_cast<std::size_t>(row)] = std::move(entry);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void PlaylistModel::removeEntry(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    entries_.erase(entries_.begin() + row);
    endRemoveRows();
}

// The move is tried on a copy, so a refused one leaves list, view and selection as they were.
// Negative rows are turned away first because the cast would make huge positive numbers of them.
bool PlaylistModel::dropEntry(int source, int target) {
    if (source < 0 || target < 0) return false;
    playlist::Playlist moved = entries_;
    if (!playlist::dropEntry(moved, static_cast<std::size_t>(source), static_cast<std::size_t>(target))) return false;
    setEntries(std::move(moved));
    return true;
}

// The table is flat, but a tree view asks for the children of each row as well; 0 under a valid
// parent tells it there are none.
int PlaylistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int PlaylistModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::string& whole = field(entries_[static_cast<std::size_t>(index.row())], index.column());
    if (role == Qt::DisplayRole) {
        // The limit counts bytes of the stored field, before decoding: of 5000 bytes the first
        // 1024 are decoded and the ellipsis is added.
        const bool cut = whole.size() > kMaxCellCharacters;
        // Wraps the bytes without copying them, which is fine while the entry stays unchanged for
        // the length of this call.
        const QByteArray text = QByteArray::fromRawData(whole.data(), static_cast<qsizetype>(std::min(whole.size(), kMaxCellCharacters)));
        // Each column has its own encoding: a path is decoded as the system encodes file names, a
        // program name goes to the C64 characters that the directory font below draws, and the
        // rest is local text.
        QString shown = index.column() == 0   ? QFile::decodeName(text)
                        : index.column() == 1 ? skin::c64NameToQString(text)
                                              : QString::fromLocal8Bit(text);
        if (cut) shown.append(QChar(kEllipsis));
        return shown;
    }
    if (role == Qt::FontRole && index.column() == 1) return skin::directoryFont(kNameFontPixels);
    if (index.column() == 0 && (role == Qt::DecorationRole || role == Qt::ToolTipRole)) {
        if (const Picture* picture = pictureOf(index.row())) {
            if (role == Qt::DecorationRole) return picture->small;
            return picture->tip;
        }
    }
    if (index.row() == playingRow_ && role == Qt::BackgroundRole) return QColor::fromRgb(kPlayingBackground);
    if (index.row() == playingRow_ && role == Qt::ForegroundRole) return QColor::fromRgb(kPlayingText);
    return {};
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(kColumns.size())) {
        return {};
    }
    return QString::fromLatin1(kColumns[static_cast<std::size_t>(section)]);
}

// The invalid index stands for the empty area below the rows; with drops enabled there, something
// can be dropped past the last entry or on an empty list.
Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// The model is a child of the view and is deleted with it. It has to be set before the column
// widths, as the header has no sections to size until then.
PlaylistView::PlaylistView(QWidget* parent) : QTreeView(parent), model_(new PlaylistModel(this)) {
    setObjectName("playlist");
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    setIconSize(kEntryPictureSize);
    for (std::size_t i = 0; i < kColumnWidths.size(); ++i) setColumnWidth(static_cast<int>(i), kColumnWidths[i]);
}

// selectedRows() counts a row when all its columns are selected, which the SelectRows behaviour
// set in the constructor brings about.
int PlaylistView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PlaylistView::startDrag(Qt::DropActions) {
    // Our own drag: the row is moved by the drop handler, never removed by the view.
    if (selectedRow() < 0) return;
    // The drag takes over the mime data, and Qt disposes of the drag itself once it is finished.
    // exec() returns after the drop, so dropEvent has run by then if the row landed here.
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kRowMimeType, QByteArray::number(selectedRow()));
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

// Rows from a directory and files are taken as a copy whatever the source proposes, so a file
// manager does not treat them as moved away. A row of our own keeps its proposed move.
void PlaylistView::dragEnterEvent(QDragEnterEvent* event) {
    if (isDirectoryDrag(event) || isFileDrag(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else if (isOurDrag(event, this)) event->acceptProposedAction();
    else event->ignore();
}

// Must decide as dragEnterEvent does: the answer here replaces the earlier one as the pointer
// moves, and the base class would judge by the model's mime types instead.
void PlaylistView::dragMoveEvent(QDragMoveEvent* event) {
    if (isDirectoryDrag(event) || isFileDrag(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else if (isOurDrag(event, this)) event->acceptProposedAction();
    else event->ignore();
}

// The base class is not called, so the model's own drop handling stays out of it. Each accepted
// kind sets its action before its signal goes out.
void PlaylistView::dropEvent(QDropEvent* event) {
    if (isDirectoryDrag(event)) {
        QList<int> fileSlots;
        // The slots come as decimal numbers with commas: "3,7" gives 3 and 7. A piece that is no
        // number is skipped, so empty data still emits the signal, with an empty list.
        for (const QByteArray& slot : event->mimeData()->data(kDirectoryRowsMimeType).split(',')) {
            bool ok = false;
            const int n = slot.toInt(&ok);
            if (ok) fileSlots << n;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit programsDropped(fileSlots, event->position().toPoint());
        return;
    }
    if (const QStringList files = droppedLocalFiles(event->mimeData()); !files.isEmpty() && !isOurDrag(event, this)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit filesDropped(files, event->position().toPoint());
        return;
    }
    if (!isOurDrag(event, this)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();  // startDrag is ours, so nothing is removed by the view
    emit rowDropped(event->position().toPoint());
}

// The base class goes first, so the selection is settled when a receiver of viewClicked reads
// selectedRow().
void PlaylistView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    emit viewClicked();
}

}  // namespace quillmar::ui
