// The frame images of image buttons, shared between buttons of the same frame size.
//
// TButtonGlyph holds one button's picture strip (up to four frames side by side) and
// prepares, once per state, the frame image it paints. Prepared frames live in a TGlyphList
// (an image list of one frame size with reusable slots); TGlyphCache is the process-wide set
// of those lists, so six 70 × 28 buttons share one list. The cache exists while any glyph
// needs it and goes away with the last list.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace quillmar::skin {

// The state number is also the frame number in the strip.
enum class ButtonState { Up = 0, Disabled = 1, Pressed = 2, Hot = 3 };
inline constexpr int kButtonStateCount = 4;

class TGlyphList {
public:
    TGlyphList(int width, int height) : width_(width), height_(height) {}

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

class TGlyphCache {
public:
    // The cache, creating it on first need; current() is null while none exists.
    static TGlyphCache& instance();
    static TGlyphCache* current();

    // The list for a frame size: the most recently added match, or a new list.
    TGlyphList* getList(int width, int height);
    // A list with no used slots is removed and freed.
    void returnList(TGlyphList* list);
    bool empty() const { return lists_.empty(); }
    int listCount() const { return static_cast<int>(lists_.size()); }

    // Called by a glyph's destruction: frees the cache when it holds no list.
    static void releaseIfEmpty();

private:
    std::vector<std::unique_ptr<TGlyphList>> lists_;
};

class TButtonGlyph {
public:
    TButtonGlyph();
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph&) = delete;
    TButtonGlyph& operator=(const TButtonGlyph&) = delete;

    const QImage& glyph() const { return strip_; }
    // Copies the strip, takes its transparent colour (bottom-left pixel) and drops prepared frames.
    void setGlyph(const QImage& strip);
    QColor transparentColour() const { return transparentColour_; }

    int numGlyphs() const { return numGlyphs_; }
    void setNumGlyphs(int n);  // above 4 counts as 4; 0 and below are ignored

    // The colours of the face, highlight and shadow used for the disabled look.
    void setPalette(const QPalette& palette);

    // The prepared frame of a state (preparing it on first use); null without a strip.
    const QPixmap* frame(ButtonState state);
    QSize frameSize() const;
    // Drops every prepared frame and gives the list back to the cache.
    void invalidate();

    TGlyphList* list() const { return list_; }
    int slotOf(ButtonState state) const { return slots_[static_cast<std::size_t>(state)]; }

    // Told whenever the strip or the frame count changes.
    std::function<void()> onChange;

private:
    QImage makeFrame(ButtonState state, QColor* maskColour) const;

    QImage strip_;
    QColor transparentColour_{128, 128, 0};  // olive until a strip says otherwise
    int numGlyphs_ = 1;
    std::array<int, kButtonStateCount> slots_{-1, -1, -1, -1};
    TGlyphList* list_ = nullptr;
    QColor face_;
    QColor highlight_;
    QColor shadow_;
};

}  // namespace quillmar::skin
