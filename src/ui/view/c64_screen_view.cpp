/*
 * Draws a C64 text screen as an item view. setScreen() renders the whole screen twice at one pixel
 * per glyph pixel, plain and reversed; paintEvent() enlarges the first and lays slices of the
 * second over the selected files. A file has two numbers here: its place, the index into
 * entryRows_ in listing order, and its model row, which changes with sorting. placeOf() and
 * indexOfPlace() convert between them through the directory model. Geometry rests on zoom_ and
 * columns_, so fitZoom() runs before updateGeometries().
 */
#include "ui/view/c64_screen_view.h"

#include <algorithm>

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include "ui/view/directory_model.h"
#include "ui/view/screen_image.h"

namespace quillmar::ui {

namespace {
constexpr int kBorder = charset::kScreenBorderPixels;
constexpr int kFullWidth = charset::kScreenColumns * charset::kGlyphSize + 2 * kBorder;
}  // namespace

C64ScreenView::C64ScreenView(QWidget* parent) : QAbstractItemView(parent) {
    setObjectName("c64Screen");
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionBehavior(SelectRows);
    viewport()->setAutoFillBackground(false);
}

void C64ScreenView::setScreen(const cbm::DirectoryScreen& screen, const DirectoryModel* model) {
    directory_ = model;
    entryRows_ = screen.entryRows;
    // At least a C64's 25 rows, so a short listing stands on a whole screen.
    rows_ = std::max(screen.screen.rowCount(), charset::kScreenRows);
    columns_ = charset::kScreenColumns;
    // Both pictures cover all columns at zoom 1, so resizing only changes how they are cut and
    // scaled in paintEvent(), with no new rendering.
    picture_ = screenImage(screen.screen, {0, rows_, columns_});
    reversed_ = screenImage(screen.screen, {0, rows_, columns_}, true);
    usedColumns_ = usedColumns(screen.screen, {0, rows_, columns_});
    fitZoom();
    updateGeometries();
    viewport()->update();
}

void C64ScreenView::clearScreen() {
    entryRows_.clear();
    rows_ = 0;
    // A null picture makes paintEvent() stop after the border colour, and with entryRows_ empty no
    // place has a rectangle.
    picture_ = reversed_ = QImage();
    updateGeometries();
    viewport()->update();
}

void C64ScreenView::fitZoom() {
    // The whole 40 columns at the largest whole zoom; where even one is too wide, as many as
    // fit, but never fewer than the listing uses.
    const int width = viewport()->width();
    zoom_ = std::max(1, width / kFullWidth);
    // Measured at zoom 1, for a larger zoom means the full width fits and the clamp gives all
    // columns. With 300 pixels between the borders 37 cells fit: a listing using 30 columns shows
    // 37, one using 39 shows 39 and scrolls sideways.
    const int fitting = (width - 2 * kBorder) / charset::kGlyphSize;
    columns_ = std::clamp(std::max(fitting, usedColumns_), 1, charset::kScreenColumns);
}

QPoint C64ScreenView::origin() const {
    const int border = kBorder * zoom_;
    const int width = columns_ * cellPixels();
    // Centres the screen; one wider than the viewport starts at its border instead, and the scroll
    // offset then moves it left.
    const int x = std::max(border, (viewport()->width() - width) / 2);
    return {x - horizontalOffset(), border - verticalOffset()};
}

void C64ScreenView::updateGeometries() {
    const int border = kBorder * zoom_;
    const int width = columns_ * cellPixels() + 2 * border;
    const int height = rows_ * cellPixels() + 2 * border;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(cellPixels());
    QAbstractItemView::updateGeometries();
}

void C64ScreenView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    fitZoom();
    updateGeometries();
}

int C64ScreenView::horizontalOffset() const { return horizontalScrollBar()->value(); }
int C64ScreenView::verticalOffset() const { return verticalScrollBar()->value(); }
bool C64ScreenView::isIndexHidden(const QModelIndex&) const { return false; }

int C64ScreenView::placeAtRow(int screenRow) const {
    // Counts down with an unsigned index: the test comes before the decrement, so the loop ends at
    // 0 without running on a wrapped value.
    for (std::size_t i = entryRows_.size(); i-- > 0;) {
        if (entryRows_[i].first <= screenRow && screenRow <= entryRows_[i].last) return static_cast<int>(i);
    }
    return -1;
}

QRect C64ScreenView::placeRect(int place) const {
    if (place < 0 || static_cast<std::size_t>(place) >= entryRows_.size()) return {};
    const auto& rows = entryRows_[static_cast<std::size_t>(place)];
    const QPoint at = origin();
    // first and last are both inclusive: rows 5 to 5 give a height of one cell.
    return {at.x(), at.y() + rows.first * cellPixels(), columns_ * cellPixels(),
            (rows.last - rows.first + 1) * cellPixels()};
}

QModelIndex C64ScreenView::indexOfPlace(int place) const {
    if (!directory_ || !model()) return {};
    const int row = directory_->rowOfListIndex(place);
    return row < 0 ? QModelIndex() : model()->index(row, 0, rootIndex());
}

int C64ScreenView::placeOf(const QModelIndex& index) const {
    return directory_ && index.isValid() ? directory_->listIndex(index.row()) : -1;
}

QRect C64ScreenView::visualRect(const QModelIndex& index) const { return placeRect(placeOf(index)); }

void C64ScreenView::scrollTo(const QModelIndex& index, ScrollHint) {
    const QRect rect = placeRect(placeOf(index));
    if (rect.isEmpty()) return;
    QScrollBar* bar = verticalScrollBar();
    // rect is in viewport coordinates, so a negative top is the distance to scroll back. Below, a
    // bottom of 215 in a viewport 200 high scrolls by 16 and puts the last pixel at 199.
    if (rect.top() < 0) bar->setValue(bar->value() + rect.top());
    else if (rect.bottom() >= viewport()->height()) bar->setValue(bar->value() + rect.bottom() - viewport()->height() + 1);
}

QModelIndex C64ScreenView::indexAt(const QPoint& point) const {
    const QPoint at = origin();
    // Points left of or above the screen are dropped before the division, which rounds towards
    // zero and would turn a few pixels above into row 0.
    if (point.x() < at.x() || point.x() >= at.x() + columns_ * cellPixels() || point.y() < at.y()) return {};
    return indexOfPlace(placeAtRow((point.y() - at.y()) / cellPixels()));
}

QModelIndex C64ScreenView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int count = static_cast<int>(entryRows_.size());
    if (count == 0) return {};
    const int current = placeOf(currentIndex());
    // One row less than fits, so a page step keeps a line in common: 400 pixels of 16-pixel cells
    // hold 25 rows and move 24.
    const int page = std::max(1, viewport()->height() / cellPixels() - 1);
    int next = current < 0 ? 0 : current;
    switch (action) {
        case MoveUp:
        case MovePrevious: next = current - 1; break;
        case MoveDown:
        case MoveNext: next = current + 1; break;
        case MovePageUp: next = current - page; break;
        case MovePageDown: next = current + page; break;
        case MoveHome: next = 0; break;
        case MoveEnd: next = count - 1; break;
        default: break;
    }
    // Clamping also covers the case of no current item: current is -1 there, so up gives -2 and
    // down gives 0, both ending at the first file.
    return indexOfPlace(std::clamp(next, 0, count - 1));
}

void C64ScreenView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!model() || !selectionModel()) return;
    const QRect area = rect.normalized();
    QItemSelection selection;
    const int lastColumn = model()->columnCount(rootIndex()) - 1;
    for (int place = 0; place < static_cast<int>(entryRows_.size()); ++place) {
        if (!placeRect(place).intersects(area.adjusted(0, 0, 1, 1))) continue;
        const QModelIndex first = indexOfPlace(place);
        // The range spans the whole row because selectedRows(), which paintEvent() reads, leaves
        // out rows with unselected columns.
        if (first.isValid()) selection.select(first, first.siblingAtColumn(lastColumn));
    }
    selectionModel()->select(selection, command);
}

QRegion C64ScreenView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QModelIndex& index : selection.indexes()) {
        if (index.column() == 0) region += visualRect(index);
    }
    return region;
}

void C64ScreenView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), c64Colour(charset::kBorderColour));
    if (picture_.isNull()) return;
    const QPoint at = origin();
    const int cell = cellPixels();
    const QRect source(0, 0, columns_ * charset::kGlyphSize, rows_ * charset::kGlyphSize);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(at, source.size() * zoom_), picture_, source);
    if (!selectionModel()) return;
    // Cuts the same cells out of the reversed picture and draws them over the plain ones at the
    // same place and zoom.
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        const int place = placeOf(index);
        if (place < 0 || static_cast<std::size_t>(place) >= entryRows_.size()) continue;
        const auto& rows = entryRows_[static_cast<std::size_t>(place)];
        const QRect slice(0, rows.first * charset::kGlyphSize, source.width(),
                          (rows.last - rows.first + 1) * charset::kGlyphSize);
        p.drawImage(QRect(at.x(), at.y() + rows.first * cell, slice.width() * zoom_, slice.height() * zoom_), reversed_,
                    slice);
    }
}

}  // namespace quillmar::ui
