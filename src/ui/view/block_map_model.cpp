/*
 * Serves a disk's block map to table views from a stored map, kind and shape, making each cell's
 * text only when a view asks for it. setMap replaces all three inside one model reset, so the row
 * and column counts, which come from the shape, stay in step with the cells.
 */
#include "ui/view/block_map_model.h"

#include "ui/view/directory_model.h"

namespace quillmar::ui {

BlockMapModel::BlockMapModel(QObject* parent) : QAbstractTableModel(parent) {}

int BlockMapModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shape_.trackRows; }

int BlockMapModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + shape_.sectorColumns;
}

QString BlockMapModel::cellText(int row, int column) const {
    // Tracks count from 1, and column 0 is taken by the caption: row 17, column 1 is track 18,
    // sector 0.
    const int track = row + 1;
    if (column == 0) return QString::fromStdString(cbm::trackCaption(track));
    return QString(QChar(cbm::blockMapCell(map_, cbm::familyOf(kind_), track, column - 1)));
}

QVariant BlockMapModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    switch (role) {
        case Qt::DisplayRole: return cellText(index.row(), index.column());
        case DirectoryModel::RawTextRole: return cellText(index.row(), index.column()).toLatin1();
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        default: return {};
    }
}

QVariant BlockMapModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers get nothing, because the track captions are already in column 0.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? QString::fromLatin1(cbm::kBlockMapCornerCaption)
                            : QString::fromStdString(cbm::sectorCaption(section - 1));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

void BlockMapModel::setMap(const cbm::BlockMap& map, cbm::DiskKind kind) {
    beginResetModel();
    map_ = map;
    kind_ = kind;
    // The shape must be set before the reset ends, as views then ask for the new counts.
    shape_ = cbm::blockMapShape(kind);
    endResetModel();
}

}  // namespace quillmar::ui
