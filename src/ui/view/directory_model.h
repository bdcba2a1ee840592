// The listed files of a disk as a table model: one row per typed directory entry, one
// column per field. The texts are made here, in data(), from the entries (see
// core/cbm/directory_columns.h) and drawn in the C64 directory font, in the character set
// chosen (GEOS names and classes as their ASCII, locked files as "PRG<"); nothing is stored
// as text. Column 0 carries the row's picture: its small or large icon, or its thumbnail
// once one has arrived.
#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QImage>

#include "core/cbm/directory_entry.h"
#include "core/cbm/sort_state.h"
#include "core/charset/charset.h"

namespace quillmar::ui {

// Rows dragged out of the directory: the slot numbers (ENUM) of the files, comma-separated.
inline constexpr const char* kDirectoryRowsMimeType = "application/x-quillmar-directory-rows";

class DirectoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The raw C64 bytes of a cell, as a QByteArray.
    static constexpr int RawTextRole = Qt::UserRole + 1;
    enum class Pictures { SmallIcons, LargeIcons, Thumbnails };

    explicit DirectoryModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Rows may be dragged out (into the playlist), never dropped in.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // New entries and icons (index 0 of each icon list the default icon); thumbnails are
    // dropped. showSlotColumn: whether "ENUM" is a column of its own.
    void setEntries(std::vector<cbm::DirectoryEntry> entries, std::vector<QImage> largeIcons,
                    std::vector<QImage> smallIcons, bool showSlotColumn);
    void setPictures(Pictures pictures);
    void setCharacterSet(charset::CharacterSet set);
    charset::CharacterSet characterSet() const { return set_; }
    // Sorts the rows; persistent indexes (the selection) follow their entries.
    void sortEntries(const cbm::SortState& sort);
    // The thumbnail of the entry that was listed at listIndex; it keeps to its entry when
    // the rows are sorted.
    void addThumbnail(int listIndex, const QImage& tile);

    const cbm::DirectoryEntry* entry(int row) const;
    // The row's place in the listing (directory order), and the row listed at a place; -1
    // for none.
    int listIndex(int row) const;
    int rowOfListIndex(int listIndex) const;
    // The raw C64 bytes of any of the twelve columns, "ENUM" also while it is no column.
    QByteArray rawText(int row, int column) const;
    // Index into the current picture list, -1 for a row without one yet.
    int pictureIndex(int row) const;
    const std::vector<QImage>& largeIcons() const { return largeIcons_; }
    const std::vector<QImage>& smallIcons() const { return smallIcons_; }
    const std::vector<QImage>& thumbnails() const { return thumbnails_; }
    void releaseSmallIcons() { smallIcons_.clear(); }

private:
    struct Row {
        cbm::DirectoryEntry entry;
        int listIndex = 0;
        int thumbnail = -1;
    };
    std::vector<Row> rows_;
    std::vector<QImage> largeIcons_, smallIcons_, thumbnails_;
    Pictures pictures_ = Pictures::SmallIcons;
    bool slotColumn_ = true;
    charset::CharacterSet set_ = charset::CharacterSet::upperGraphics;
};

}  // namespace quillmar::ui
