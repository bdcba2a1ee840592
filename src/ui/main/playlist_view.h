// The playlist list view: a table model over the core's Playlist (the only copy of the
// list) and a report view that lets the user reorder rows by dragging them, and takes
// directory rows and files from a file manager dropped on it.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTreeView>

#include "core/playlist/playlist_entry.h"

namespace quillmar::ui {

class PlaylistModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const playlist::Playlist& entries() const { return entries_; }
    void setEntries(playlist::Playlist entries);
    void append(playlist::PlaylistEntry entry);
    // Puts entries before row `row` (at the end when it is no row).
    void insertEntries(int row, const playlist::Playlist& entries);
    void replace(int row, playlist::PlaylistEntry entry);
    void removeEntry(int row);
    // Moves row `source` to land before row `target`; false when either is no row.
    bool dropEntry(int source, int target);
    // The row shown as playing; -1: none.
    int playingRow() const { return playingRow_; }
    void setPlayingRow(int row);

    // The last screen of the entries of this D64 and Program-Name: a small picture in their
    // D64 cell, full size in its tip.
    void setPicture(const std::string& d64, const std::string& programName, const QImage& picture);
    bool hasPicture(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Picture {
        QPixmap small;
        QString tip;  // rich text holding the whole picture
    };
    const Picture* pictureOf(int row) const;

    playlist::Playlist entries_;
    int playingRow_ = -1;
    QHash<QByteArray, Picture> pictures_;
};

// The size of an entry's picture in its row.
inline constexpr QSize kEntryPictureSize{20, 14};

class PlaylistView : public QTreeView {
    Q_OBJECT
public:
    explicit PlaylistView(QWidget* parent = nullptr);

    PlaylistModel* playlist() const { return model_; }
    int selectedRow() const;  // -1 when none

signals:
    // Emitted for a click anywhere in the view, on a row or on the empty area.
    void viewClicked();
    // A row of this view was dropped at `point` (viewport coordinates).
    void rowDropped(QPoint point);
    // Directory rows (their slot numbers) were dropped at `point`.
    void programsDropped(const QList<int>& fileSlots, QPoint point);
    // Local files from a file manager were dropped at `point`, in their order.
    void filesDropped(const QStringList& files, QPoint point);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PlaylistModel* model_;
};

}  // namespace quillmar::ui
