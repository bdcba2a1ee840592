/*
 * Keeps a picture widget fitted to its parent window and the window's mask in step with what is
 * drawn. An event filter on the parent reports resizes to followParent, which takes the new
 * geometry and calls restretch; that picks either the plain picture with the stored region or a
 * drawing made by the plan with its own outline. The picture has to be set before the region is
 * read, because setPicture drops the held region once there is a parent. Mouse handlers turn
 * presses on the skin into moves and resizes of the window.
 */
#include "ui/skin/skinned_window.h"

#include <utility>

#include <QBitmap>
#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>

#include "core/skin/window_mask.h"

namespace quillmar::skin {
namespace {

// Right and bottom are exclusive, so plain differences give the size: 10, 5, 14, 6 becomes a 4 by
// 1 rectangle at 10, 5.
QRegion toQRegion(const std::vector<MaskRect>& rects) {
    QRegion region;
    for (const MaskRect& r : rects) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return region;
}

// QRect::right() is left + width - 1, so the exclusive edges are computed from the width and
// height instead.
std::vector<MaskRect> fromQRegion(const QRegion& region) {
    std::vector<MaskRect> rects;
    // QRegion keeps its rectangles in bands, top to bottom and left to right.
    for (const QRect& r : region) rects.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return rects;
}

// How far from the window's edges a press resizes instead of moving; a corner takes longer
// stretches of the edges, as the skin's outline is rounded there.
constexpr int kGripBand = 6;
constexpr int kCornerReach = 48;

}  // namespace

// The base starts without a parent so that placeOn does all the parent work, checks included. The
// opaque attribute stops Qt from erasing first, which obliges paintEvent to cover the whole
// rectangle.
SkinnedWindow::SkinnedWindow(QWidget* parent) : QWidget(nullptr), mask_(this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent) placeOn(parent);
}

SkinnedWindow::~SkinnedWindow() = default;

void SkinnedWindow::placeOn(QWidget* parent) {
    // This must run before setParent, after which parentWidget() is already the new parent and the
    // old one would keep the filter.
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    setParent(parent);
    if (parent) {
        if (!parent->isWindow()) throw SkinPlacementError(kNotOnAWindowMessage);
        // Changing the flags of a window hides it, so a parent that was already visible has to be
        // shown again by the caller.
        parent->setWindowFlags(parent->windowFlags() | Qt::FramelessWindowHint);
        parent->installEventFilter(this);
        lower();
        // setParent hides the widget, hence the explicit show.
        show();
    }
    move(0, 0);
    followParent();
}

void SkinnedWindow::followParent() {
    if (parentWidget()) setGeometry(parentWidget()->rect());
    restretch();
}

// Only the pointer is kept: the plan must outlive the skin or be replaced with null first.
void SkinnedWindow::setStretchPlan(const StretchPlan* plan) {
    plan_ = plan;
    restretch();
}

void SkinnedWindow::setResizable(bool on) {
    resizable_ = on;
    // Without tracking, moves arrive only while a button is held and the resize cursors would
    // never appear on hover.
    setMouseTracking(on);
    if (!on) unsetCursor();
}

void SkinnedWindow::restretch() {
    QWidget* p = parentWidget();
    const QSize own = picture_.deviceIndependentSize().toSize();
    if (!plan_ || picture_.isNull() || !p || size() == own) {
        // A drawing left from another size means the window may still wear that drawing's outline,
        // so the stored region is put back before the drawing is dropped.
        if (!stretched_.isNull() && p && mask_.hasRegion()) p->setMask(*mask_.region());
        stretched_ = QPixmap();
        update();
        return;
    }
    // The plan never draws smaller than the picture, so a smaller window shows a cropped drawing.
    // The mask is taken before the image is moved from below.
    QImage drawn = composeStretched(picture_, *plan_, size());
    // The outline follows the drawn picture; the stored region belongs to its own size.
    if (mask_.hasRegion()) p->setMask(QRegion(QBitmap::fromImage(drawn.createAlphaMask())));
    stretched_ = QPixmap::fromImage(std::move(drawn));  // takes the pixels over, no copy
    update();
}

// Near a corner either edge's band gives both edges: in a 924 × 768 skin, 30, 3 yields left and
// top, while 100, 3 yields top alone.
Qt::Edges SkinnedWindow::edgesAt(QPoint at) const {
    Qt::Edges edges;
    if (!resizable_) return edges;
    const bool nearLeft = at.x() < kGripBand, nearRight = at.x() >= width() - kGripBand;
    const bool nearTop = at.y() < kGripBand, nearBottom = at.y() >= height() - kGripBand;
    const bool leftReach = at.x() < kCornerReach, rightReach = at.x() >= width() - kCornerReach;
    const bool topReach = at.y() < kCornerReach, bottomReach = at.y() >= height() - kCornerReach;
    if (nearLeft || ((nearTop || nearBottom) && leftReach)) edges |= Qt::LeftEdge;
    if (nearRight || ((nearTop || nearBottom) && rightReach)) edges |= Qt::RightEdge;
    if (nearTop || ((nearLeft || nearRight) && topReach)) edges |= Qt::TopEdge;
    if (nearBottom || ((nearLeft || nearRight) && bottomReach)) edges |= Qt::BottomEdge;
    return edges;
}

void SkinnedWindow::setPicture(const QImage& picture) {
    picture_ = picture;
    // A new picture brings its own region with the next "Mask2"; the window keeps its shape.
    if (parentWidget()) mask_.setRegion(std::nullopt);
    applyAutoSize();
    restretch();
}

void SkinnedWindow::setAutoSize(bool on) {
    autoSize_ = on;
    applyAutoSize();
}

void SkinnedWindow::setCenter(bool on) {
    center_ = on;
    update();
}

void SkinnedWindow::applyAutoSize() {
    if (!autoSize_ || picture_.isNull()) return;
    // The window sizes itself to the skin, and the skin fills the window.
    if (QWidget* p = parentWidget()) {
        p->resize(picture_.deviceIndependentSize().toSize());
        // A hidden window gets its resize event only when shown, so the skin is fitted here
        // without waiting for the filter.
        followParent();
    } else
        resize(picture_.deviceIndependentSize().toSize());
}

bool SkinnedWindow::readMask2(QByteArrayView block, QString* error) {
    const Result<MaskBlock> read =
        readMaskBlock(std::span(reinterpret_cast<const std::uint8_t*>(block.data()), static_cast<std::size_t>(block.size())));
    // An empty block returns false with an empty error, which tells it apart from a malformed one.
    if (error) *error = read ? QString() : QString::fromStdString(read.failure().detail);
    if (!read || !read->hasOutline) {
        mask_.setRegion(std::nullopt);
        return false;
    }
    // Skips the length prefix and anything after the block: 52 bytes consumed keep 48. A refused
    // block leaves the earlier data in place.
    maskData_ = QByteArray(block.data() + 4, static_cast<qsizetype>(read->consumed - 4));
    const QRegion region = toQRegion(read->rects);
    mask_.setRegion(region);
    if (QWidget* p = parentWidget()) {
        p->setMask(region);
        p->update();
    }
    // The region just applied fits the picture's own size; a stretched skin needs the drawn
    // outline instead.
    if (!stretched_.isNull()) restretch();
    return true;
}

bool SkinnedWindow::readMask2File(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Mask2: cannot open %1").arg(path);
        mask_.setRegion(std::nullopt);
        return false;
    }
    return readMask2(f.readAll(), error);
}

// restretch changes only the parent's mask, so this writes the held region even while the window
// is stretched.
QByteArray SkinnedWindow::writeMask2() const {
    const std::vector<std::uint8_t> block =
        mask_.hasRegion() ? writeMaskBlock(fromQRegion(*mask_.region())) : emptyMaskBlock();
    return QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
}

void SkinnedWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!stretched_.isNull()) {
        p.drawPixmap(0, 0, stretched_);
        return;
    }
    if (picture_.isNull()) return;
    const QSize size = picture_.deviceIndependentSize().toSize();
    // Centring applies only to the unstretched picture: a width of 1000 puts a 924 picture at x =
    // 38, and a larger picture gets a negative offset, cropping both sides.
    const QPoint at = center_ ? QPoint((width() - size.width()) / 2, (height() - size.height()) / 2) : QPoint(0, 0);
    p.drawImage(at, picture_);
}

bool SkinnedWindow::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip || !parentWidget()) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    // Siblings' geometry is in the parent's coordinates, so the point is mapped there first. The
    // first matching direct child wins.
    const QPoint at = mapTo(parentWidget(), help->pos());
    for (const QObject* child : parentWidget()->children()) {
        const auto* control = qobject_cast<const QWidget*>(child);
        if (!control || control == this || !control->isVisible() || control->toolTip().isEmpty() ||
            !control->testAttribute(Qt::WA_TransparentForMouseEvents) || !control->geometry().contains(at))
            continue;
        QToolTip::showText(help->globalPos(), control->toolTip(), this);
        return true;
    }
    return QWidget::event(event);
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !draggable_) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWidget* win = window();
    QWindow* handle = win->windowHandle();
    if (const Qt::Edges edges = edgesAt(event->position().toPoint()); edges && !win->isMaximized()) {
        if (handle) handle->startSystemResize(edges);
        return;
    }
    if (handle && handle->startSystemMove()) return;  // the window manager drags the window
    // Reached only without a system move. Pressing at 500, 300 in a window at 400, 250 stores 100,
    // 50; a move to 520, 310 then puts the window at 420, 260.
    dragOffset_ = event->globalPosition().toPoint() - win->frameGeometry().topLeft();
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event) {
    if (resizable_ && event->buttons() == Qt::NoButton) {
        const Qt::Edges edges = window()->isMaximized() ? Qt::Edges() : edgesAt(event->position().toPoint());
        const bool diagonal = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
        // Top left and bottom right share the falling diagonal cursor; the other two corners take
        // the rising one.
        const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        if (!edges) unsetCursor();
        else if (diagonal) setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        else setCursor(edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
    if (dragOffset_ && (event->buttons() & Qt::LeftButton)) {
        window()->move(event->globalPosition().toPoint() - *dragOffset_);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void SkinnedWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragOffset_.reset();
    QWidget::mouseReleaseEvent(event);
}

void SkinnedWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!resizable_ || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    QWidget* win = window();
    // The size change comes back through eventFilter, which refits the skin.
    if (win->isMaximized()) win->showNormal();
    else win->showMaximized();
}

bool SkinnedWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) followParent();
    // The base filter lets the event through, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillmar::skin
