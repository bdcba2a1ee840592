// FrameList: an image list of button frames of one size, with reusable slots. Taking a slot
// reuses the lowest free one before the list grows.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <vector>

namespace quillmar::skin {

class FrameList {
public:
    FrameList(int width, int height) : width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    int count() const { return count_; }                                  // used slots
    int capacity() const { return static_cast<int>(images_.size()); }    // slots made so far

    // Stores the image (pixels of maskColour become transparent) in the lowest free slot.
    int add(const QImage& image, QColor maskColour);
    void release(int slot);
    const QPixmap& image(int slot) const { return images_.at(static_cast<std::size_t>(slot)); }

private:
    int takeSlot();

    int width_;
    int height_;
    std::vector<QPixmap> images_;
    std::vector<bool> used_;
    int count_ = 0;
};

}  // namespace quillmar::skin
