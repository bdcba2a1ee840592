// SkinnedWindow: the skin of a borderless window. Placed on a top-level window it fills the
// window's client area with its picture, removes the window frame, shapes the window to a
// stored region ("Mask2") and moves the window while the left button is held on the skin.
//
// Use: create it with the window as parent (a parent that is not a window is refused with
// "Drop the CoolForm on a FORM!"), set the picture, then read the region:
//
//     auto* skin = new SkinnedWindow(this);
//     skin->setAutoSize(true);                 // the window takes the picture's size
//     skin->setPicture(QImage(kSkinPicturePath));
//     skin->readMask2File(kSkinMask2Path);    // see skin_resources.h
//
// It stays the bottom-most child, so every other control is drawn on top of the skin.
//
// With a stretch plan the window may be resized: at another size the skin is the picture
// drawn by the plan and the window takes that picture's outline; at the picture's own size it
// is the picture and the stored region, as before. Resizable, the skin's edges resize the
// window and a double-click on it maximises or restores it, as a title bar does.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <optional>
#include <stdexcept>

#include "ui/skin/skin_resources.h"
#include "ui/skin/stretch_plan.h"
#include "ui/skin/window_region.h"

namespace quillmar::skin {

// Raised when a SkinnedWindow is placed on a parent that is not a window.
class SkinPlacementError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kNotOnAWindowMessage = "Drop the CoolForm on a FORM!";

class SkinnedWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool draggable READ draggable WRITE setDraggable)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool center READ center WRITE setCenter)
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(int height READ height WRITE setHeight)

public:
    // With a parent, places itself on it exactly as placeOn does (and may throw).
    explicit SkinnedWindow(QWidget* parent = nullptr);
    ~SkinnedWindow() override;

    // Sets the parent; a parent that is not a window raises SkinPlacementError with the parent
    // already set. A window parent loses its frame. Position becomes 0, 0.
    void placeOn(QWidget* parent);

    // The picture is kept as given and drawn as it is: a palette picture stays a quarter of
    // the size it takes converted.
    const QImage& picture() const { return picture_; }
    // A new picture while placed on a parent forgets the region (the window keeps its shape).
    void setPicture(const QImage& picture);
    void setPicture(const QPixmap& picture) { setPicture(picture.toImage()); }

    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool center() const { return center_; }
    void setCenter(bool on);
    // Stored but optional: false stops dragging the window by the skin.
    bool draggable() const { return draggable_; }
    void setDraggable(bool on) { draggable_ = on; }

    // The position is always 0, 0; width and height pass through.
    int left() const { return x(); }
    int top() const { return y(); }
    void setLeft(int) { move(0, 0); }
    void setTop(int) { move(0, 0); }
    void setWidth(int w) { resize(w, height()); }
    void setHeight(int h) { resize(width(), h); }

    // The plan for sizes other than the picture's; none: the picture stays as it is.
    void setStretchPlan(const StretchPlan* plan);
    // Whether the edges resize the window and a double-click maximises it.
    bool resizable() const { return resizable_; }
    void setResizable(bool on);
    // The window's edges under a point of the skin, within the grip band; none elsewhere.
    Qt::Edges edgesAt(QPoint at) const;

    WindowRegion& windowRegion() { return mask_; }
    const WindowRegion& windowRegion() const { return mask_; }

    // Reads a "Mask2" block. N = 0 leaves the window as it is, without a region. A block that
    // is cut short or malformed is refused the same way and the reason is returned in
    // `error`. Returns whether a region was taken and applied.
    bool readMask2(QByteArrayView block, QString* error = nullptr);
    // The same from a file or Qt resource; a missing file is an error.
    bool readMask2File(const QString& path, QString* error = nullptr);
    // The held region as a "Mask2" block; four zero bytes without one.
    QByteArray writeMask2() const;
    // The outline's rectangle list last read (without the length), kept for the control's
    // lifetime.
    const QByteArray& storedMaskData() const { return maskData_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The tip of a control above the skin that lets the mouse through to it (a caption, a
    // status line): it would show none of its own.
    bool event(QEvent* event) override;

private:
    void followParent();
    void applyAutoSize();
    // Draws the picture anew for the window's size and shapes the window to it.
    void restretch();

    QImage picture_;
    bool autoSize_ = false;
    bool center_ = false;
    bool draggable_ = true;
    WindowRegion mask_;
    QByteArray maskData_;
    // Moving by hand where the platform has no system move.
    std::optional<QPoint> dragOffset_;
    const StretchPlan* plan_ = nullptr;
    bool resizable_ = false;
    QPixmap stretched_;  // the picture at the window's size, when that is not its own
};

}  // namespace quillmar::skin
