// The "C64 screen" style: the directory as LOAD"$",8 and LIST show it on a C64 (see
// core/cbm/directory_screen.h), 8 × 8 cells at the largest whole zoom that fits, rows
// touching, in the C64's colours inside its border. It is an item view over the directory
// model, so it shares the other styles' selection: a click on a file's line selects that
// file, whose line then shows in reverse; the arrow keys go through the files in directory
// order.
#pragma once

#include <vector>

#include <QAbstractItemView>
#include <QImage>

#include "core/cbm/directory_screen.h"

namespace quillmar::ui {

class DirectoryModel;

class C64ScreenView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit C64ScreenView(QWidget* parent = nullptr);

    // The screen to show and its model (whose rows are the screen's files in any order).
    void setScreen(const cbm::DirectoryScreen& screen, const DirectoryModel* model);
    void clearScreen();
    int zoom() const { return zoom_; }
    // The columns shown: all 40 where they fit, else the ones the listing uses.
    int columns() const { return columns_; }
    // The whole screen at zoom 1, 8 × 8 pixels a cell.
    const QImage& picture() const { return picture_; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    // The file shown on a screen row (its place in the listing), -1 for none.
    int placeAtRow(int screenRow) const;
    // A listing place's rectangle in viewport coordinates.
    QRect placeRect(int place) const;
    QModelIndex indexOfPlace(int place) const;
    int placeOf(const QModelIndex& index) const;
    int cellPixels() const { return 8 * zoom_; }
    QPoint origin() const;  // viewport position of the screen's top-left cell
    void fitZoom();

    const DirectoryModel* directory_ = nullptr;
    std::vector<cbm::DirectoryScreen::Rows> entryRows_;
    QImage picture_, reversed_;  // the whole screen, and the same with every cell reversed
    int rows_ = 0, columns_ = 0;
    int usedColumns_ = charset::kScreenColumns;
    int zoom_ = 1;
};

}  // namespace quillmar::ui
