/*
 * Serves directory entries to the views as a table, making texts and pictures on request from the
 * typed entries. Each row carries its listing place and the index of its thumbnail, so both stay
 * with the entry when sortEntries() reorders the rows. setEntries() replaces everything through a
 * model reset, while sorting is a layout change that carries the selection along. Thumbnails come
 * later, one by one, and are matched to their row by listing place.
 */
#include "ui/view/directory_model.h"

#include <QMimeData>

#include <algorithm>
#include <numeric>

#include <QPixmap>

#include "core/cbm/directory_columns.h"
#include "ui/skin/directory_font.h"

namespace quillmar::ui {

namespace {
QByteArray bytesOf(const std::string& raw) { return QByteArray(raw.data(), static_cast<qsizetype>(raw.size())); }
}  // namespace

DirectoryModel::DirectoryModel(QObject* parent) : QAbstractTableModel(parent) {}

int DirectoryModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows; the same goes for the
    // columns.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DirectoryModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // The slot column is the last one, so leaving it out takes one off the count and the other
    // columns keep their numbers.
    return slotColumn_ ? cbm::kColumnCount : cbm::kColumnCount - 1;
}

QVariant DirectoryModel::data(const QModelIndex& index, int role) const {
    const cbm::DirectoryEntry* e = entry(index.row());
    // entry() gives nullptr for a row out of range, which also covers the row -1 of an invalid
    // index.
    if (!e || index.column() < 0 || index.column() >= columnCount()) return {};
    const auto column = static_cast<cbm::Column>(index.column());
    switch (role) {
        case Qt::DisplayRole: {
            const cbm::ShownText shown = cbm::shownColumnText(*e, column);
            return shown.ascii ? skin::asciiToQString(bytesOf(shown.text)) : skin::c64NameToQString(bytesOf(shown.text), set_);
        }
        case RawTextRole: return rawText(index.row(), index.column());
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        case Qt::DecorationRole: {
            if (index.column() != 0) return {};
            const std::vector<QImage>& images = pictures_ == Pictures::Thumbnails   ? thumbnails_
                                                : pictures_ == Pictures::LargeIcons ? largeIcons_
                                                                                    : smallIcons_;
            const int i = pictureIndex(index.row());
            // A row whose thumbnail has not arrived has index -1 and shows no picture.
            if (i < 0 || static_cast<std::size_t>(i) >= images.size()) return {};
            return QPixmap::fromImage(images[static_cast<std::size_t>(i)]);
        }
        default: return {};
    }
}

QVariant DirectoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) {
        const std::string_view caption = cbm::kColumnCaptions[static_cast<std::size_t>(section)];
        return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

void DirectoryModel::setEntries(std::vector<cbm::DirectoryEntry> entries, std::vector<QImage> largeIcons,
                                std::vector<QImage> smallIcons, bool showSlotColumn) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(entries.size());
    // The listing place is fixed here from the order given; -1 marks a row without a thumbnail.
    for (std::size_t i = 0; i < entries.size(); ++i) rows_.push_back({std::move(entries[i]), static_cast<int>(i), -1});
    largeIcons_ = std::move(largeIcons);
    smallIcons_ = std::move(smallIcons);
    thumbnails_.clear();
    slotColumn_ = showSlotColumn;
    endResetModel();
}

void DirectoryModel::setPictures(Pictures pictures) {
    if (pictures == pictures_) return;
    pictures_ = pictures;
    // With no rows there is no valid index to name as the changed range, so nothing is sent.
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void DirectoryModel::setCharacterSet(charset::CharacterSet set) {
    if (set == set_) return;
    set_ = set;
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int DirectoryModel::listIndex(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[static_cast<std::size_t>(row)].listIndex : -1;
}

int DirectoryModel::rowOfListIndex(int place) const {
    // A search, because sorting leaves no relation between a row's number and its listing place.
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].listIndex == place) return static_cast<int>(r);
    }
    return -1;
}

void DirectoryModel::sortEntries(const cbm::SortState& sort) {
    // Has to come before the rows move, so that views and selections can store what they need as
    // persistent indexes; layoutChanged() ends the change.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts row numbers instead of rows, which gives the map from old to new. Stable, so entries
    // that compare equal keep the order they have now. Names C, A, B give order 1, 2, 0 and newRow
    // 2, 0, 1: C moves from row 0 to row 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return cbm::compareEntries(rows_[a].entry, rows_[b].entry, sort) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRow(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        newRow[order[i]] = static_cast<int>(i);
        // The entries may be moved out only now, since the comparison above reads them in rows_.
        sorted.push_back(std::move(rows_[order[i]]));
    }
    rows_ = std::move(sorted);
    // These indexes still hold the old row numbers, which is what newRow is looked up with.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.push_back(index(newRow[static_cast<std::size_t>(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DirectoryModel::addThumbnail(int listIndex, const QImage& tile) {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].listIndex != listIndex) continue;
        // Thumbnails are stored in order of arrival, so the row keeps the index of its own. A
        // place that no row has is ignored.
        thumbnails_.push_back(tile);
        rows_[r].thumbnail = static_cast<int>(thumbnails_.size()) - 1;
        const QModelIndex i = index(static_cast<int>(r), 0);
        emit dataChanged(i, i, {Qt::DecorationRole});
        return;
    }
}

const cbm::DirectoryEntry* DirectoryModel::entry(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? &rows_[static_cast<std::size_t>(row)].entry
                                                                    : nullptr;
}

QByteArray DirectoryModel::rawText(int row, int column) const {
    const cbm::DirectoryEntry* e = entry(row);
    if (!e || column < 0 || column >= cbm::kColumnCount) return {};
    return bytesOf(cbm::columnText(*e, static_cast<cbm::Column>(column)));
}

int DirectoryModel::pictureIndex(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return -1;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    // Thumbnails have their own index; the small and the large icon lists share the entry's
    // iconIndex.
    return pictures_ == Pictures::Thumbnails ? r.thumbnail : r.entry.iconIndex;
}

Qt::ItemFlags DirectoryModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base;
}

QStringList DirectoryModel::mimeTypes() const { return {QString::fromLatin1(kDirectoryRowsMimeType)}; }

QMimeData* DirectoryModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rowsSeen;
    QByteArray fileSlots;
    for (const QModelIndex& index : indexes) {
        const cbm::DirectoryEntry* e = entry(index.row());
        // The indexes come one per cell, so a row selected across all its columns turns up many
        // times but is written once: files in slots 3 and 7 give "3,7".
        if (!e || rowsSeen.contains(index.row())) continue;
        rowsSeen << index.row();
        if (!fileSlots.isEmpty()) fileSlots += ',';
        fileSlots += QByteArray::number(e->slot);
    }
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDirectoryRowsMimeType), fileSlots);
    return mime;
}

}  // namespace quillmar::ui
