// The block availability map as a table model: a row per track, a corner column with the
// track's caption, then a column per sector with 'O' (free), 'X' (used) or '-' (no such
// sector), all centred. The texts are made in data() from the map.
#pragma once

#include <QAbstractTableModel>

#include "core/cbm/block_map.h"
#include "core/cbm/disk_image.h"

namespace quillmar::ui {

class BlockMapModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BlockMapModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The map of an image of the given kind (an unknown kind: one sector column, no rows).
    void setMap(const cbm::BlockMap& map, cbm::DiskKind kind);

private:
    QString cellText(int row, int column) const;

    cbm::BlockMap map_;
    cbm::DiskKind kind_ = cbm::DiskKind::Unknown;
    cbm::BlockMapShape shape_;
};

}  // namespace quillmar::ui
