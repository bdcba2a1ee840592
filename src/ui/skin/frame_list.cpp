/*
 * Keeps masked button pictures as pixmaps in numbered slots. images_ and used_ grow together, so
 * one index serves both, and a slot number stays valid until its release.
 */
#include "ui/skin/frame_list.h"

#include <algorithm>

namespace quillmar::skin {

int FrameList::takeSlot() {
    const auto freeSlot = std::find(used_.begin(), used_.end(), false);
    if (freeSlot != used_.end()) {
        *freeSlot = true;
        return static_cast<int>(freeSlot - used_.begin());
    }
    images_.emplace_back();
    used_.push_back(true);
    return static_cast<int>(images_.size()) - 1;
}

int FrameList::add(const QImage& image, QColor maskColour) {
    const int slot = takeSlot();
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    // The comparison includes alpha, so an opaque mask colour matches only fully opaque pixels.
    const QRgb key = maskColour.rgba();
    for (int y = 0; y < masked.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if (row[x] == key) row[x] = qRgba(0, 0, 0, 0);
    }
    images_[static_cast<std::size_t>(slot)] = QPixmap::fromImage(masked);
    ++count_;
    return slot;
}

void FrameList::release(int slot) {
    if (slot < 0 || slot >= capacity() || !used_[static_cast<std::size_t>(slot)]) return;
    // The pixmap stays in images_ until add() overwrites the slot.
    used_[static_cast<std::size_t>(slot)] = false;
    --count_;
}

}  // namespace quillmar::skin
