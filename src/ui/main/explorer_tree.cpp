/*
 * Shows the file system as a tree: a QFileSystemModel supplies the nodes, a proxy sorts and
 * filters them, and a delegate sets the row size. The view's indexes belong to the proxy, so they
 * are mapped before the file model is asked about them. browseTo opens and selects a path and
 * remembers it in pendingScroll_; each folder that finishes loading then centres that node again,
 * until a click, Return or a cursor move by key clears the path.
 */
#include "ui/main/explorer_tree.h"

#include <QCollator>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>

#include "core/sources/source_kind.h"
#include "ui/main/name_icon_provider.h"

namespace quillmar::ui {
namespace {

constexpr int kNodeHeight = 17;
constexpr qsizetype kMaxKeptWidths = 20000;  // names seen in a long session

// Rows of the panel's height. The column is sized to its widest row again whenever a folder
// loads or opens, so each name's width is measured once and kept: every row of the tree has
// the same font and icon size, so the name alone decides it.
class NodeHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString name = index.data(Qt::DisplayRole).toString();
        auto width = widths_.constFind(name);
        if (width == widths_.cend()) {
            // A full cache is emptied as a whole and fills again from the rows asked for next.
            // clear() invalidates the iterator, but the insert below sets it anew.
            if (widths_.size() >= kMaxKeptWidths) widths_.clear();
            width = widths_.insert(name, QStyledItemDelegate::sizeHint(option, index).width());
        }
        return {*width, kNodeHeight};
    }
    // After a change of the font or the style.
    void forgetWidths() { widths_.clear(); }

private:
    mutable QHash<QString, int> widths_;
};

}  // namespace

// Puts folders first, then files by suffix regardless of case, then by name. Both overrides cast
// the source model to QFileSystemModel without a check, so it must be given no other kind.
class TypeOrder : public QSortFilterProxyModel {
public:
    // Numeric mode compares runs of digits as numbers, so "disk2" comes before "disk10".
    explicit TypeOrder(QObject* parent) : QSortFilterProxyModel(parent) { collator_.setNumericMode(true); }

    bool diskImagesOnly() const { return diskImagesOnly_; }
    void setDiskImagesOnly(bool on) {
        if (on == diskImagesOnly_) return;
        diskImagesOnly_ = on;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!diskImagesOnly_) return true;
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex node = files->index(row, 0, parent);
        // Folders pass whatever they contain, since hiding one would also hide the images below
        // it. Files are judged by name alone, without being opened.
        return files->isDir(node) || sources::sourceKindOfName(QFile::encodeName(files->fileName(node)).toStdString()) !=
                                         sources::SourceKind::none;
    }

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const bool leftDir = files->isDir(left), rightDir = files->isDir(right);
        if (leftDir != rightDir) return leftDir;
        if (!leftDir) {
            // The suffix outranks the name: "b.D64" sorts before "a.tap" because d64 precedes tap.
            // Folders skip this step, so a dot in a folder's name does not affect its place.
            const int bySuffix = QString::compare(QFileInfo(files->fileName(left)).suffix(),
                                                  QFileInfo(files->fileName(right)).suffix(), Qt::CaseInsensitive);
            if (bySuffix != 0) return bySuffix < 0;
        }
        return collator_.compare(files->fileName(left), files->fileName(right)) < 0;
    }

private:
    QCollator collator_;
    bool diskImagesOnly_ = false;
};

ExplorerTree::ExplorerTree(QWidget* parent)
    : QTreeView(parent), files_(new QFileSystemModel(this)), sorted_(new TypeOrder(this)) {
    setObjectName("explorer");
    files_->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    files_->setReadOnly(true);
    files_->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    files_->setIconProvider(NameIconProvider::shared());
    files_->setRootPath("/");
    sorted_->setSourceModel(files_);
    // Folders load in the background, so rows arriving after sort(0) have to be put in their place
    // as they come.
    sorted_->setDynamicSortFilter(true);
    sorted_->sort(0);
    setModel(sorted_);
    setItemDelegate(new NodeHeight(this));
    // Holds because NodeHeight gives each row the same height; the view may then measure one row
    // and use it for the rest.
    setUniformRowHeights(true);
    setHeaderHidden(true);
    // Has to follow setModel, since the header has no columns to hide before that.
    for (int column = 1; column < files_->columnCount(); ++column) hideColumn(column);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The column takes its widest row's width instead of the panel's, so long names are reached
    // with the horizontal scroll bar.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);

    // Folders load in the background: keep the browsed node in view once they arrive.
    connect(files_, &QFileSystemModel::directoryLoaded, this, [this](const QString&) {
        // The path is not cleared after scrolling: several folders may still be loading, and each
        // can push the node out of view again.
        if (pendingScroll_.isEmpty()) return;
        const QModelIndex node = indexOfPath(pendingScroll_);
        if (node.isValid()) scrollTo(node, QAbstractItemView::PositionAtCenter);
    });
}

void ExplorerTree::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The cast gives null while the view still has its default delegate. The widths are
        // dropped before the base class handles the event, so a new layout measures with the new
        // font or style.
        if (auto* rows = dynamic_cast<NodeHeight*>(itemDelegate())) rows->forgetWidths();
    }
    QTreeView::changeEvent(event);
}

QString ExplorerTree::selectedPath() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    return files_->filePath(sorted_->mapToSource(selected.first()));
}

QModelIndex ExplorerTree::indexOfPath(const QString& path) const {
    // Gives an invalid index for a path the model does not know, and for a file the filter hides.
    return sorted_->mapFromSource(files_->index(path));
}

void ExplorerTree::browseTo(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    const QModelIndex node = indexOfPath(QFileInfo(path).absoluteFilePath());
    // An existing file can still have no node here, when only disk images are shown.
    if (!node.isValid()) return;
    // Each ancestor has to be open, or the node would be selected but out of sight.
    for (QModelIndex up = node.parent(); up.isValid(); up = up.parent()) expand(up);
    setCurrentIndex(node);
    selectionModel()->select(node, QItemSelectionModel::ClearAndSelect);
    scrollTo(node, QAbstractItemView::PositionAtCenter);
    // Stored only once the node was found, as an absolute path to look up again when folders load.
    pendingScroll_ = QFileInfo(path).absoluteFilePath();
}

bool ExplorerTree::diskImagesOnly() const { return sorted_->diskImagesOnly(); }

void ExplorerTree::setDiskImagesOnly(bool on) { sorted_->setDiskImagesOnly(on); }

void ExplorerTree::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* filter = menu.addAction(tr("Disk images only"));
    filter->setCheckable(true);
    // Set before the connection is made, so showing the current state does not count as a switch
    // by the user. setDiskImagesOnly itself emits nothing.
    filter->setChecked(diskImagesOnly());
    connect(filter, &QAction::toggled, this, [this](bool on) {
        setDiskImagesOnly(on);
        emit diskImagesOnlyChanged(on);
    });
    menu.exec(event->globalPos());
}

void ExplorerTree::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first, so whoever receives viewClicked finds the view's own handling of
    // the click done.
    QTreeView::mouseReleaseEvent(event);
    pendingScroll_.clear();  // the user has taken over
    emit viewClicked();
}

}  // namespace quillmar::ui

namespace quillmar::ui {

// Return picks the selected node as a click does, so the tree works from the keyboard too.
void ExplorerTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pendingScroll_.clear();
        emit viewClicked();
        return;
    }
    // The cursor is compared before and after, so a key that only opens or closes a folder emits
    // nothing and leaves pendingScroll_ in force.
    const QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    if (currentIndex() != before) {
        pendingScroll_.clear();
        emit cursorMoved();
    }
}

}  // namespace quillmar::ui
